#pragma once
// "Frais": the expenses, dated expense rows listed for a period with their totals, added, changed
// and deleted in place, and the expense statement.

#include "platform/ui/dialogform.h"

#include <memory>

namespace Ui {
class TFRAIS1;
}
class QComboBox;
class QRadioButton;
class QToolButton;
namespace gc::ui {
class DataGrid;
class DatePicker;
} // namespace gc::ui

namespace gc::masterdata {

// The months of the period lists, "JANVIER" to "DECEMBRE".
QStringList monthNames();
// The first and last day of month `month` (1 to 12) of `year`.
std::pair<QDate, QDate> monthPeriod(int year, int month);

class TFRAIS1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFRAIS1(QWidget *parent = nullptr);
    ~TFRAIS1() override;

    QRadioButton *cmt;             // "TOUT :"
    gc::ui::DatePicker *DT1, *DT2; // "Du :", "Au : "
    QComboBox *MoisBox;
    QToolButton *NouvBtn, *ModifBtn, *SupprBtn, *OkBtn, *AnnulBtn, *ImprimerBtn, *FermerBtn;
    gc::ui::DataGrid *DBGrid1, *DBGrid2;

    void FormActivate() override;
    void cmtClick();
    void periodChange();
    void monthChosen(int index);
    void NouvBtnClick();
    void ModifBtnClick();
    void OkBtnClick();
    void AnnulBtnClick();
    void SupprBtnClick();
    void ImprimerBtnClick();
    void stateChange();

    // The menu command: the period of the fiscal year, the expenses opened, all dates.
    // `show` replaces the modal showing (tests).
    static void run(QWidget *parent, const std::function<void(TFRAIS1 &)> &show = {});

private:
    void onClosing();
    std::unique_ptr<Ui::TFRAIS1> ui;
    bool newRow_ = false;
};

} // namespace gc::masterdata
