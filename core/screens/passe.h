#pragma once
// The password dialog: a masked field, emptied at each activation. OK closes with 1, cancel
// with 2; the caller reads Edit1 and compares it with the password that protects its action.

#include "platform/ui/form.h"

#include <QString>
#include <optional>

class QLineEdit;
class QPushButton;
namespace Ui { class Tpasse1; }

namespace gc::core {

class Tpasse1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit Tpasse1(QWidget *parent = nullptr);
    ~Tpasse1() override;

    QLineEdit *Edit1() const;
    QPushButton *BitBtn1() const;   // "Ok (Entree)"
    QPushButton *BitBtn2() const;   // "Annuler (Esc)"

    void FormActivate();

private:
    Ui::Tpasse1 *ui;
};

// The instance created at start-up (the first one made); null before.
Tpasse1 *passe1();

// Shows the start-up instance (or a new one when there is none) modally: the typed text on OK,
// nothing on cancel.
std::optional<QString> askPassword(QWidget *parent = nullptr);

} // namespace gc::core
