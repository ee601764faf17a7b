/*
 * Turns the user's rights into read-only columns and boxes on an entry screen. The screen's kind
 * gives a side, and the side gives two lists: the fields a right governs and those locked for this
 * user. The grid and the header boxes are both set from these lists. A property marks the widgets
 * locked here, so a later call with wider rights lifts those locks and leaves other restrictions
 * alone.
 */
#include "documents/base/entryrights.h"

#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"

#include <QCheckBox>
#include <QVariant>
#include <QWidget>

namespace gc::documents {

namespace {

// Set on a header box the rights made read-only, so that lifting the lock leaves a box read-only
// by design as it was.
constexpr const char *kLockedByRights = "gcLockedByRights";

} // namespace

std::optional<gc::core::LineGrid> rightsSideOf(EntryKind kind)
{
    using gc::core::LineGrid;
    switch (kind) {
    case EntryKind::Purchase:
    case EntryKind::Order: return LineGrid::Purchase;
    case EntryKind::Sale:
    case EntryKind::Annex:
    case EntryKind::DeliveryNote:
    case EntryKind::Quote: return LineGrid::Sale;
    case EntryKind::Counter: return LineGrid::Counter;
    case EntryKind::Production: return std::nullopt;
    }
    // Reached by a value outside the enumeration, which then counts as a screen without locks,
    // like the production.
    return std::nullopt;
}

void applyLineGridRights(gc::ui::DataGrid *grid, gc::core::LineGrid side, const gc::core::UserRights &rights)
{
    if (!grid)
        return;
    const QStringList locked = rights.lockedLineFields(side);
    // Walks the governed fields rather than the locked ones, so one call both locks and unlocks. A
    // column no right governs keeps the state the screen gave it.
    for (const QString &field : gc::core::UserRights::governedLineFields(side)) {
        if (gc::ui::GridColumn *column = grid->columnByField(field))
            column->setReadOnly(locked.contains(field));
    }
}

void applyEntryRights(QWidget *screen, gc::core::LineGrid side, const gc::core::UserRights &rights)
{
    if (!screen)
        return;
    for (gc::core::Lock lock : gc::core::UserRights::locksOf(side))
        gc::core::noteLockApplied(screen, lock);
    applyLineGridRights(screen->findChild<gc::ui::DataGrid *>(QStringLiteral("LignesGrid")), side, rights);
    // Without "Colisage" the scan's "Colis" box is off: a scan counts units.
    if (auto *colis = screen->findChild<QCheckBox *>(QStringLiteral("Colis"))) {
        if (!rights.mayChange(gc::core::EntryValue::Packages, side)) {
            colis->setChecked(false);
            // A box already disabled for another reason gets no mark, so the branch below will not
            // enable it.
            if (colis->isEnabled()) {
                colis->setEnabled(false);
                colis->setProperty(kLockedByRights, true);
            }
        } else if (colis->property(kLockedByRights).toBool()) {
            colis->setEnabled(true);
            // An invalid QVariant removes the dynamic property, so the next call finds no mark.
            colis->setProperty(kLockedByRights, QVariant());
        }
    }
    const QStringList governed = gc::core::UserRights::governedHeaderFields(side);
    if (governed.isEmpty())
        return;
    const QStringList locked = rights.lockedHeaderFields(side);
    for (gc::ui::DBEdit *box : screen->findChildren<gc::ui::DBEdit *>()) {
        const QString bound = box->link().fieldName();
        // A box whose link names no field can still give one in its "field" property.
        const QString field = bound.isEmpty() ? box->property("field").toString() : bound;
        if (!governed.contains(field))
            continue;
        if (locked.contains(field)) {
            if (!box->isReadOnly()) {
                box->setReadOnly(true);
                box->setProperty(kLockedByRights, true);
            }
        } else if (box->property(kLockedByRights).toBool()) {
            box->setReadOnly(false);
            box->setProperty(kLockedByRights, QVariant());
        }
    }
}

} // namespace gc::documents
