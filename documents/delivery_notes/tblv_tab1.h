#pragma once
// "Bons de Livraison": the list of delivery notes: the document-list base on BLV and BLV_LIG with
// its own commands: new note (blank or copied from a sales invoice), consult, modify, delete one or
// all, renumber, line order, purchase cost and the delivery-note and invoice prints. Notes pend in
// the side-document transaction: the entry screen commits or rolls back, the list commits after its
// own deletes and renumbering.

#include "documents/base/doclist.h"
#include "platform/ui/datagrid.h"

#include <QString>
#include <functional>
#include <optional>

class QPushButton;

namespace gc::documents {

// The colours of a cell of the note grid, the column named by its field.
gc::ui::CellStyle deliveryNoteCellStyle(int av, int regId, const QString &field);
// The form a print button of the list opens for the letterhead model; buttons 0 to 4 are
// "BL Quantité", "BL Valeur (HT)", "BL Valeur (ttc)", "Facture  (HT)", "Facture  (ttc)".
QString deliveryNotePrintForm(int button, int model);

class TBLV_TAB1 : public DocumentList {
    Q_OBJECT
public:
    explicit TBLV_TAB1(QWidget *parent = nullptr);
    ~TBLV_TAB1() override;

    // The number dialog TNumB1: the typed text on OK, nothing otherwise.
    std::function<std::optional<QString>()> askNumber;
    // The password dialog Tpasse1: the typed text on OK, nothing otherwise.
    std::function<std::optional<QString>()> askPassword;

    QPushButton *PrintButtons[5] = {};

    // The id of the note last given to the entry screen.
    int enteredId() const { return enteredId_; }

    void NouvBtnClick();      // F1
    void BtnConsClick();      // F2
    void modifbtnClick();     // F3
    void SupprimerClick();    // F4
    void DeleteAllClick();    // F8
    void RenumberNotes();     // Ctrl+N
    void LineOrderClick();    // Ctrl+F9
    void PurchaseCostClick(); // F9
    void PrintClick(int button);
    Q_INVOKABLE void SCSpeedButton2Click(); // "Actualiser"

protected:
    void alignColumns() override;

private:
    void drawCell(const gc::ui::CellInfo &cell, gc::ui::CellStyle &style);
    int enteredId_ = 0;
};

} // namespace gc::documents
