#pragma once
// The locks of the user's rights on an entry screen: the line grid's columns and the header's
// boxes of the values a right locks (core/session/rights.h, UserRights::mayChange), each set
// from the rights given so that a later administrator finds them unlocked. An entry screen
// applies the signed-in user's rights itself whenever it is shown or activated; its keys, panels
// and calculator ask the same lock before they write. The locks of the side's values
// (UserRights::locksOf) are noted on the screen at each application (gc::core::noteLockApplied).

#include "core/session/rights.h"
#include "documents/base/entryscreen.h"

class QWidget;

namespace gc::ui {
class DataGrid;
}

namespace gc::documents {

// The side of an entry screen's values; nothing for a screen no right locks (the production).
std::optional<gc::core::LineGrid> rightsSideOf(EntryKind kind);

// The line grid's columns of the locked fields read-only, the others a right governs editable.
void applyLineGridRights(gc::ui::DataGrid *grid, gc::core::LineGrid side, const gc::core::UserRights &rights);

// The line grid LignesGrid of `screen`, when it has one, and its header boxes bound to a locked
// field read-only (a box read-only by design stays so).
void applyEntryRights(QWidget *screen, gc::core::LineGrid side, const gc::core::UserRights &rights);

} // namespace gc::documents
