#pragma once
// The recomputation dialog. Opened from the main window, its OK runs the full recomputation
// (cost, balances, line dates, cost of documents). Offered by the update run, its OK only
// accepts: the run then recomputes the balances itself. "Plus tard (Esc)" closes without it.

#include "platform/ui/form.h"

class QPushButton;
namespace Ui {
class TINDEX21;
}

namespace gc::core {

class TINDEX21 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TINDEX21(QWidget *parent = nullptr);
    ~TINDEX21() override;

    QPushButton *BitBtn1() const; // "OK (Entree)"
    QPushButton *BitBtn2() const; // "Plus tard (Esc)"

    void FormActivate();
    // The full recomputation on the open folder, then the dialog closes with OK. A failure
    // stops it with the data layer's message and the dialog stays.
    void ToolButton1Click();

    // The update run's offer: a new dialog whose OK accepts; true when accepted.
    static bool offerRecompute(QWidget *parent = nullptr);

private:
    Ui::TINDEX21 *ui;
};

} // namespace gc::core
