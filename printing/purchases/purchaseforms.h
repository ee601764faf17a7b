#pragma once
// Goods-received notes of a purchase (valued by letterhead model, or quantities only) and the
// production note.

#include "printing/frame/documentform.h"

namespace gc::printing {

DocumentFormSpec purchaseSpec(const QString &className); // TFACH11 ... TFPROD11; ReportError when unknown
void registerPurchaseForms();

#define GC_PURCHASE_FORM(Name) GC_FORM_CLASS(Name, DocumentForm, purchaseSpec)

GC_PURCHASE_FORM(TFACH11)
GC_PURCHASE_FORM(TFACH31)
GC_PURCHASE_FORM(TFACH41)
GC_PURCHASE_FORM(TBACH11)
GC_PURCHASE_FORM(TFPROD11)

#undef GC_PURCHASE_FORM

} // namespace gc::printing
