#pragma once
// "Impression": the purchase print dialog. It asks how to print a purchase (or a production note).
// Made once and kept for the whole run; callers show it modally and read its result: "Aperçu" 1
// (preview), "Imprimer" 6 (print), "Annuler" 2 (nothing).
//
// Its own print operation (Button1Click) prints the current purchase (ACHATS filtered by the
// caller) as the valued receipt of the letterhead model, previewed or printed by the result.

#include "platform/ui/form.h"

#include <memory>

namespace Ui {
class TPrnDlg11;
}
#include <QPushButton>

namespace gc::core {
class TData1;
}

namespace gc::printing {

class TPrnDlg11 : public gc::ui::Form {
    Q_OBJECT
public:
    // `data`: the data module (the global one when null).
    explicit TPrnDlg11(QWidget *parent = nullptr, core::TData1 *data = nullptr);
    ~TPrnDlg11() override;

    QPushButton *PrButton;     // "Aperçu", default button, result 1
    QPushButton *PrintButton;  // "Imprimer", result 6
    QPushButton *CancelButton; // "Annuler", Esc, result 2

    // The valued receipt of the letterhead model (TFACH11, TFACH31 or TFACH41) of the current
    // purchase, previewed when the dialog's result is 1 and printed when it is 6.
    void Button1Click();
    // The form Button1Click uses for a letterhead model.
    static QString receiptForm(int model);

private:
    void FormActivate();
    core::TData1 &data() const;

    std::unique_ptr<Ui::TPrnDlg11> ui;
    core::TData1 *data_;
};

} // namespace gc::printing
