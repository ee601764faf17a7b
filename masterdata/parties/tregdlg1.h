#pragma once
// "Reglements": a payment row or an opening balance of a party, entered on the current row of the
// statement.

#include "platform/ui/dialogform.h"

#include <memory>

namespace Ui {
class TRegDlg1;
}
class QToolButton;

namespace gc::ui {
class DBEdit;
class DBLookupCombo;
class DBRadioGroup;
} // namespace gc::ui

namespace gc::masterdata {

class TRegDlg1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TRegDlg1(QWidget *parent = nullptr);
    ~TRegDlg1() override;

    gc::ui::DBLookupCombo *REG_ID;
    gc::ui::DBEdit *BON_DATE, *HEURE, *MONT_HT_BRUT, *MONT_P, *N_CHEQUE, *OBS;
    gc::ui::DBRadioGroup *TP; // the kind of an opening balance (mode 0 only)
    QToolButton *OKBtn;
    QToolButton *AnnulBtn;

    void FormActivate() override;
    // Mode 0 (opening balance) shows the balance kind and makes the dialog 348 pixels high;
    // any other mode hides it: 298 pixels.
    void applyMode();

private:
    std::unique_ptr<Ui::TRegDlg1> ui;
};

} // namespace gc::masterdata
