#pragma once
// The password dialog: a masked field, emptied at each activation. OK closes with 1, cancel
// with 2; the caller reads Edit1 and compares it with the password that protects its action.

#include "platform/ui/form.h"

#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class Tpasse1;
}

namespace gc::core {

// What the password dialogs share: one field, and OK and Cancel buttons that close with 1 and 2
// and answer Enter and Esc, in a window centred on the screen.
class PasswordForm : public gc::ui::Form {
    Q_OBJECT
public:
    QLineEdit *Edit1() const { return edit_; }
    QPushButton *BitBtn1() const { return ok_; }     // "Ok (Entree)"
    QPushButton *BitBtn2() const { return cancel_; } // "Annuler (Esc)"

protected:
    using gc::ui::Form::Form;
    // Called by the dialog once its widgets are made.
    void setUpPasswordForm(QLineEdit *edit, QPushButton *ok, QPushButton *cancel);

private:
    QLineEdit *edit_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// Shows `notice` ("Verr. Maj activé") exactly while Caps Lock is on, for as long as `edit`
// exists: checked as its window shows, at each key typed in it, and twice a second (the key
// may be pressed while another window has the keyboard).
void watchCapsLock(QLineEdit *edit, QLabel *notice);

class Tpasse1 : public PasswordForm {
    Q_OBJECT
public:
    explicit Tpasse1(QWidget *parent = nullptr);
    ~Tpasse1() override;

    void FormActivate();

private:
    Ui::Tpasse1 *ui;
};

// The instance created at start-up (the first one made); null before.
Tpasse1 *passe1();

// Shows the start-up instance (or a new one when there is none) modally: the typed text on OK,
// nothing on cancel.
std::optional<QString> askPassword(QWidget *parent = nullptr);

// The pause before a password attempt after failures (core/passwords.h), as the program waits
// it: a small window over the active one says "Patientez N s", counting down each second, and
// takes no input meanwhile. The start-up installs it with setSignInWaiter().
void waitWithNotice(int seconds);
// "Patientez N s"
QString waitNoticeText(int seconds);

} // namespace gc::core
