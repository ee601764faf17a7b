#pragma once
// "Proformas": the list of quotes.
//
// New, modify, consult, duplicate and delete on the quote entry screen, the
// quote prints under the main or an alternative letterhead, the purchase cost and the line
// numbering of every quote, and the conversion of a quote into a sale.

#include "documents/base/sideconversion.h"

namespace gc::documents {

class TPROFS_TAB1 : public ConvertingSideList {
    Q_OBJECT
public:
    explicit TPROFS_TAB1(QWidget *parent = nullptr);
    ~TPROFS_TAB1() override;

    // Prints: 0 "Imprimer (F5)"; 1 "SOCIETE PRINCIPALE"; 2 to 4 "SOCIETE 1" to "SOCIETE 3".
    void PrintClick(int command);
    // "Dupliquer": the copy's id, 0 when none was made.
    int DuplicateClick();
    // "Proforma -> Vente": asks before selling a quote already sold and for each line the
    // stock covers in part, has the core make the sale, lists the lines left out for want of
    // stock, and opens the sales entry screen. The new sale's id, 0 when none was made.
    int ProformaToSaleClick();
    void CostClick();        // F9
    void NumberLinesClick(); // Ctrl+F9

protected:
    bool resetArticlesBeforeEntry() const override { return true; }
};

} // namespace gc::documents
