#pragma once
// "Bons de Commande": the list of purchase orders: new, modify, consult and delete on the order
// entry screen, the order prints, and the conversion of an order into a purchase.

#include "documents/base/sideconversion.h"

namespace gc::documents {

class TBCM_TAB1 : public ConvertingSideList {
    Q_OBJECT
public:
    explicit TBCM_TAB1(QWidget *parent = nullptr);
    ~TBCM_TAB1() override;

    void QuantityPrintClick();     // "Bon de com. Quantité (F5)"
    void ValuedPrintClick();       // "Bon de com. Valeure (F5)"
    void ConsultationPrintClick(); // "Consultation"
    // "Bcm -> Achat": a new purchase made of the current order by the core (after a question
    // when the order was already bought), opened on the purchase entry screen. The new
    // purchase's id, 0 when none was made.
    int BcmToPurchaseClick();
};

} // namespace gc::documents
