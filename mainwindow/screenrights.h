#pragma once
// The locks of the user's rights on the screens that show costs, initial stock, movements,
// packaging quantities, prices and discounts. The screens apply the signed-in user's rights
// themselves whenever their state changes (masterdata/articles/articlerights.h,
// documents/base/entryrights.h); the main window applies them again to the screens that exist each
// time it opens a folder (the entry screens through EntryScreen::applyUserRights()). Each call
// sets every lock from the rights given, so a later administrator finds everything unlocked.

#include "core/session/rights.h"

class QWidget;

namespace gc::mainwindow {

// The article file and the article search: Panel_INI enabled and shown, Panel_PMP and
// MARGE1..MARGE4 shown, the movements button SMVM enabled, as the rights say. Controls the
// screen does not have are left out.
void applyArticleScreenRights(QWidget *screen, const gc::core::UserRights &rights);

} // namespace gc::mainwindow
