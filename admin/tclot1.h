#pragma once
// "CLOTURE DE L'EXERCICE", the year closing dialog: the archive of the year offered first, the
// security password, then the closing of the folder (core/yearend/closing.h).

#include "platform/ui/form.h"

#include <QString>
#include <functional>
#include <optional>

class QDateEdit;
class QProgressBar;
class QPushButton;
namespace Ui {
class TCLOT1;
}

namespace gc::admin {

class Tsave1;

class TCLOT1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TCLOT1(QWidget *parent = nullptr);
    ~TCLOT1() override;

    QDateEdit *ClotDate() const;
    QProgressBar *ProgressBar1() const;
    QPushButton *BitBtn1() const; // "Ok (Entree)"
    QPushButton *BitBtn2() const; // "Annuler (Esc)"

    void FormActivate();
    void BitBtn1Click();

    // Shows the archive dialog; tests answer it. Empty: a Tsave1 shown modally.
    std::function<void(Tsave1 &)> showArchiveDialog;
    // Asks the security password; empty: the password dialog Tpasse1.
    std::function<std::optional<QString>()> passwordDialog;

private:
    void step();
    Ui::TCLOT1 *ui;
};

} // namespace gc::admin
