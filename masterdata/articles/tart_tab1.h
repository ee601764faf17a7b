#pragma once
// "Liste des Articles": the article file, the article search's list, card and movements as a
// child window of the main window, with the maintenance actions on the whole catalogue and a
// second movement tab of its own period.

#include "masterdata/articles/tart_find1.h"

namespace Ui {
class TArt_Tab1;
}
class QRadioButton;

namespace gc::masterdata {

class TArt_Tab1 : public Tart_find1 {
    Q_OBJECT
public:
    explicit TArt_Tab1(QWidget *parent = nullptr);
    ~TArt_Tab1() override;

    QRadioButton *MR1, *MR2; // second movement tab: "Tous" / "Period"
    gc::ui::DatePicker *TR2, *TR4;
    QToolButton *FermerBtn, *SCSpeedButton3, *SCSpeedButton15;

    // Run by the main window's "Articles" command.
    Q_INVOKABLE void SLISTEClick() { Tart_find1::SLISTEClick(); }
    Q_INVOKABLE void ARTICLESAfterScroll();

    void FormActivate() override;
    void FormDeactivate();
    void FermerClick();
    void MR1Click();
    void MR2Click();
    void recalculateCosts(); // Ctrl+Shift+P
    void clearExpiryDates(); // F7
    void capitals();         // F9
    void resetDiscounts();   // Ctrl+Alt+W
    void printMovements(bool all);

    // The sheet-label dialog of F8 (replaceable by a test).
    std::function<void()> openSheetLabels;

private:
    void openSecondMovements(const QDate &from, const QDate &to);
    void closeMovements();
    std::unique_ptr<Ui::TArt_Tab1> parts;
    bool printing_ = false;
};

} // namespace gc::masterdata
