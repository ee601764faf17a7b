#pragma once
// The payment receipts: one settlement with a customer or a supplier (the statement row of the data
// module's TR_BONS, filtered by the caller to the payment) with the party's balance before and after
// it, in the letterhead of the company's model. They change nothing and record nothing.
//   TB_VERS11: models other than 3, 4 and 5, balances in a "Créance" / "Dette" table;
//   TB_VERS31, TB_VERS41: models 3 and 4, the balance at the end of the payment's day;
//   TB_VERS51: model 5, an 80 mm receipt with the balance at the end of the payment's day too.
// The caller also keeps the party (TIERS) on the payment's third party.

#include "printing/frame/documentform.h"

namespace gc::printing {

DocumentFormSpec receiptSpec(const QString &className); // ReportError when unknown
void registerReceiptForms();

// The receipt class of a letterhead model.
QString receiptFormFor(int model);

class ReceiptForm : public DocumentForm {
public:
    ReceiptForm(core::TData1 &data, DocumentFormSpec spec);

    // The two columns of the model-1 receipt, each amount as printed ("" for an empty cell).
    struct Table {
        QString oldCreance, oldDette, paidCreance, paidDette, newCreance, newDette;
    };
    // `balance` the party's balance right after the payment, `paid` its amount, `role` the party's
    // TR, `kind` the payment's TP.
    static Table table(gc::Money balance, gc::Money paid, int role, int kind);

private:
    void fill();
};

#define GC_RECEIPT_FORM(Name) GC_FORM_CLASS(Name, ReceiptForm, receiptSpec)
GC_RECEIPT_FORM(TB_VERS11)
GC_RECEIPT_FORM(TB_VERS31)
GC_RECEIPT_FORM(TB_VERS41)
GC_RECEIPT_FORM(TB_VERS51)
#undef GC_RECEIPT_FORM

} // namespace gc::printing
