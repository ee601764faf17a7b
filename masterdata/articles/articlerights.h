#pragma once
// The locks of the user's rights on the article file and the article search: "   STOCK INITIAL  "
// (Panel_INI) enabled with STOCK_INI and shown with the costs, the costs (Panel_PMP) and margins
// (MARGE1..MARGE4) shown with PMPA, the movements button SMVM usable with BANQUECAISE. Each call
// sets every lock from the rights given, so that a later administrator finds them lifted. The
// screens apply the signed-in user's rights whenever their state changes (activation, an edit
// begun or ended, prices shown again); controls a screen does not have are left out. Each lock
// read for a control is noted on the screen (gc::core::noteLockApplied).

#include "core/session/rights.h"

class QWidget;

namespace gc::masterdata {

// `browsing`: no article is being edited (SMVM stays off during an edit, whatever the rights);
// `pricesShown`: the screen does not hide its prices ("Cacher Prix"), which hides the panels too.
void applyArticleRights(QWidget *screen, const gc::core::UserRights &rights, bool browsing = true,
                        bool pricesShown = true);

} // namespace gc::masterdata
