#pragma once
// The printing of a counter ticket: which form the company's settings choose, and the form run.

#include <QString>

class QWidget;

namespace gc::core {
class TData1;
}

namespace gc::printing {

// The counter form that prints a ticket: its class, its report and whether it is previewed
// rather than printed. An empty report: nothing is printed.
struct CounterPrint {
    QString form;
    QString report;
    bool preview = false;
};
// By the company's model (MODEL) and copy (COPIE) settings: `fromList` for "Ticket de caisse
// (F7)", else the print that follows a confirmation.
CounterPrint counterTicketPrint(int model, int copy, bool fromList);
// The counter form `form` (report `report`) created, previewed over `parent` or printed, and
// released.
void runCounterForm(core::TData1 &data, const QString &form, const QString &report, bool preview, QWidget *parent);

} // namespace gc::printing
