#pragma once
// The side documents' prints: invoices and delivery notes printed from a delivery note,
// purchase orders and their consultation, quotes (also under the alternative letterheads), and
// the transfer note of an annex outlet. They print only: nothing is logged or changed.
//
// Delivery notes, orders and quotes being entered pend in the side documents' transaction; the
// forms read BLV, BCM and DEVIS (and the VAT table its lines) through it, so they print what is
// on the screen.

#include "printing/frame/documentform.h"

namespace gc::printing {

DocumentFormSpec sideDocumentSpec(const QString &className); // ReportError when unknown
void registerSideDocumentForms();

#define GC_SIDE_FORM(Name) GC_FORM_CLASS(Name, DocumentForm, sideDocumentSpec)

// Invoices printed from a delivery note.
GC_SIDE_FORM(TFBLV11)
GC_SIDE_FORM(TFBLVTTC11)
GC_SIDE_FORM(TFBLV31)
GC_SIDE_FORM(TFBLV41)
// Delivery notes printed from a delivery note.
GC_SIDE_FORM(TBLIV11)
GC_SIDE_FORM(TBLIVTTC11)
GC_SIDE_FORM(TBLIV31)
GC_SIDE_FORM(TBLIV41)
GC_SIDE_FORM(TBLIVQT11)
// Purchase orders (the consultation is the second report of TFBcm11).
GC_SIDE_FORM(TFBcm21)
GC_SIDE_FORM(TFBcm31)
GC_SIDE_FORM(TFBcm321)
GC_SIDE_FORM(TFBcm41)
GC_SIDE_FORM(TFBcm421)
// Quotes.
GC_SIDE_FORM(TFProf11)
GC_SIDE_FORM(TFProf31)
GC_SIDE_FORM(TFProf41)
GC_SIDE_FORM(TFprof_11)
GC_SIDE_FORM(TFprof_21)
GC_SIDE_FORM(TFprof_31)
// Transfer note.
GC_SIDE_FORM(TTRANSF11)

#undef GC_SIDE_FORM

// The purchase order with quantities (QuickRep1) and the consultation that repeats its lines
// with an empty price column (QuickRep2). Callers by name create "TFBcm11" for the order and
// "TFBcm11.QuickRep2" for the consultation.
class TFBcm11 : public DocumentForm {
public:
    explicit TFBcm11(core::TData1 &data);
    ~TFBcm11() override;
    DocumentForm &consultation() { return *consultation_; }
    report::Report &QuickRep2() { return consultation_->QuickRep1(); }

private:
    std::unique_ptr<DocumentForm> consultation_;
};

} // namespace gc::printing
