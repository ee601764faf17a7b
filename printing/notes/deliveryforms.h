#pragma once
// The delivery notes of a wholesale sale: valued notes by letterhead model (with or without VAT
// and discount columns), quantity notes, the preparation note and the sale printed as an order form.

#include "printing/frame/documentform.h"

namespace gc::printing {

DocumentFormSpec deliverySpec(const QString &className); // ReportError when unknown
void registerDeliveryForms();

#define GC_DELIVERY_FORM(Name) GC_FORM_CLASS(Name, DocumentForm, deliverySpec)

// Valued notes of models 3 and 4.
GC_DELIVERY_FORM(TBVAL31)
GC_DELIVERY_FORM(TBVAL321)
GC_DELIVERY_FORM(TBVALR31)
GC_DELIVERY_FORM(TBVAL41)
GC_DELIVERY_FORM(TBVAL421)
// Valued notes of model 1, and the note with a VAT table.
GC_DELIVERY_FORM(TBVAL_HT11)
GC_DELIVERY_FORM(TBVAL_HTR11)
GC_DELIVERY_FORM(TBVAL_TVA11)
// Quantity notes and the preparation note.
GC_DELIVERY_FORM(TBQT11)
GC_DELIVERY_FORM(TBQT31)
GC_DELIVERY_FORM(TBQT41)
// The sale as an order form.
GC_DELIVERY_FORM(TCBcm11)

#undef GC_DELIVERY_FORM

// The discount note of model 4 sets its filler again before each run, from the number of lines and
// the designation lines the previous run measured.
class TBVALR41 : public DocumentForm {
public:
    explicit TBVALR41(core::TData1 &data);
    // The filler of a run: `lines` the document's lines, `measured` the designation lines of the
    // previous run (0 before the first); `room` the page less its header, footer and child band.
    static int fillerFor(int lines, int measured, int room, bool *topEdge = nullptr);
};

// The quantity note under the full letterhead: fax and mail lines instead of fax-mail and bank.
class TBQS11 : public DocumentForm {
public:
    explicit TBQS11(core::TData1 &data);
};

} // namespace gc::printing
