#pragma once
// "Montant Tva :": the VAT amount dialog: an amount typed by the user, "OK" or "Annuler". Created
// at sign-in with the other long-lived screens and kept for the whole run.

#include "platform/ui/dialogform.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class TTvaDlg1;
}

namespace gc::reports {

class TTvaDlg1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TTvaDlg1(QWidget *parent = nullptr);
    ~TTvaDlg1() override;

    QLabel *Label1;
    QLineEdit *Edit1;     // the amount, "0.00" until typed
    QPushButton *BitBtn1; // "OK"
    QPushButton *BitBtn2; // "Annuler"

private:
    std::unique_ptr<Ui::TTvaDlg1> ui;
};

} // namespace gc::reports
