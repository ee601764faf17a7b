#pragma once
// The dashboard's alert lists on paper: one layout per alert page, each over the alert dataset
// the dashboard has open (expiry, stock alert, customer and supplier dues, reminders, overstock).

#include "reports/base/listreport.h"

namespace gc::core {
class TData21;
}

namespace gc::reports {

class TRECAPES1 : public ReportForm {
public:
    TRECAPES1(gc::core::TData1 &data, gc::core::TData21 &data21);
    Report QuickRep1; // expiry
    Report QuickRep2; // stock alert
    Report QuickRep3; // customer dues
    Report QuickRep4; // supplier dues
    Report QuickRep5; // reminders
    Report QuickRep6; // overstock
    // The layout of dashboard page `page` (1 expiry ... 6 overstock), or null.
    Report *layout(int page);
};

// Previews the layout of the dashboard page `page` (1 to 6); the home page (0) prints nothing.
void printAlertPage(gc::core::TData1 &data, gc::core::TData21 &data21, int page);

} // namespace gc::reports
