#pragma once
// "BLV_LISTE": the import picker of the delivery-note entry: the customer's documents (its
// statement TR_BONS) above, the lines of the selected one (TR_LIG) below; OK imports that document.

#include "platform/ui/form.h"

class QPushButton;

namespace gc::ui {
class DataGrid;
}

namespace gc::documents {

class TBLV_LISTE1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TBLV_LISTE1(QWidget *parent = nullptr);
    ~TBLV_LISTE1() override;

    gc::ui::DataGrid *MaitreGrid = nullptr;
    gc::ui::DataGrid *LignesGrid = nullptr;
    QPushButton *ToolButton1 = nullptr; // "Ok (Entree)"
    QPushButton *ToolButton2 = nullptr; // "Annuler (Esc)"

    void FormActivate();
    void ToolButton1Click();
    void ToolButton2Click();
};

} // namespace gc::documents
