#pragma once
// The invoices and credit notes of a wholesale sale: eight forms by letterhead model group,
// pricing basis (excluding or including VAT) and discount columns.

#include "printing/frame/documentform.h"

namespace gc::printing {

DocumentFormSpec invoiceSpec(const QString &className); // TFHT11 ... TFHTR41; ReportError when unknown
// Makes the eight forms known to createDocumentForm().
void registerInvoiceForms();

#define GC_DOCUMENT_FORM(Name) GC_FORM_CLASS(Name, DocumentForm, invoiceSpec)

// Models 1, 2 and 5: excluding VAT, with discount columns, including VAT, both.
GC_DOCUMENT_FORM(TFHT11)
GC_DOCUMENT_FORM(TFHTR11)
GC_DOCUMENT_FORM(TFTTC11)
GC_DOCUMENT_FORM(TFTTCR11)
// Model 3 and model 4.
GC_DOCUMENT_FORM(TFHT31)
GC_DOCUMENT_FORM(TFHTR31)
GC_DOCUMENT_FORM(TFHT41)
GC_DOCUMENT_FORM(TFHTR41)

#undef GC_DOCUMENT_FORM

} // namespace gc::printing
