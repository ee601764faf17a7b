#pragma once
// The counter notes of a wholesale sale (A4, A5 upright and A5 across, plain or with discount
// columns), the 80 mm ticket of a sale, the counter sale's receipt and tickets, and the sales slip
// valued at cost with the customer's balance.
//
// Forms that hold several reports are made by report name (createDocumentForm(class, data, report)):
//   TCAIS51: "QuickRep80A" (ticket A, the default), "QuickRep80B" (short ticket B);
//   TDet11:  "QuickRep1" (A4 receipt, the default), "QuickRep80A", "QuickRep80B";
//   TDet31, TDet41: "QuickRep1" (A4 receipt with the letterhead, the default), "QuickRep2" (ticket).
// Tickets go to the ticket printer (PARAMS.TICKET_PRINTER, an index in the one printer list).

#include "printing/frame/documentform.h"

namespace gc::printing {

DocumentFormSpec counterSpec(const QString &className, const QString &reportName = {}); // ReportError when unknown
void registerCounterForms();

// The ticket printer's index in the installed printers: PARAMS.TICKET_PRINTER, -1 (the default
// printer) when the settings hold none.
int ticketPrinterIndex(core::TData1 &data);

// A counter note or ticket: a described form that, for tickets, goes to the ticket printer and,
// for the short ticket B, is cut to 360 pixels plus the height of the rows printed.
class CounterForm : public DocumentForm {
public:
    CounterForm(core::TData1 &data, DocumentFormSpec spec, bool ticketPrinter, bool fitted);
    int runningHeight() const { return running_; }

private:
    int running_ = 0;
    bool stop_ = false;
};

#define GC_COUNTER_FORM(Name) GC_FORM_CLASS(Name, CounterForm, counterSpec, false, false)
GC_COUNTER_FORM(TCAIS11)
GC_COUNTER_FORM(TCAISR11)
GC_COUNTER_FORM(TCAIS5A1)
GC_COUNTER_FORM(TCAISR5A1)
GC_COUNTER_FORM(TCAIS5B1)
GC_COUNTER_FORM(TCAISR5B1)
#undef GC_COUNTER_FORM

// The 80 mm ticket of a wholesale sale, with the customer's balance whatever the print dialog's choice.
class TCAIS51 : public CounterForm {
public:
    explicit TCAIS51(core::TData1 &data, const QString &report = QStringLiteral("QuickRep80A"));
};

// The counter sale (DETAILS): A4 receipt and tickets A and B.
class TDet11 : public CounterForm {
public:
    explicit TDet11(core::TData1 &data, const QString &report = QStringLiteral("QuickRep1"));
};
// Models 3 and 4: A4 receipt with the letterhead, and the ticket; both on the ticket printer.
class TDet31 : public CounterForm {
public:
    explicit TDet31(core::TData1 &data, const QString &report = QStringLiteral("QuickRep1"));
};
class TDet41 : public CounterForm {
public:
    explicit TDet41(core::TData1 &data, const QString &report = QStringLiteral("QuickRep1"));
};

// The sales slip valued at cost, with the customer's balance; the empty page footer is 107 pixels
// high on the pages that are followed by more lines (44 lines to a page).
class TCAISW1 : public DocumentForm {
public:
    explicit TCAISW1(core::TData1 &data);
    static int footerHeight(int lines, int page);
};

} // namespace gc::printing
