#pragma once
// The new-password dialog: under "Nouveau Mot de Passe" (or the caption the caller gives), a
// masked field, empty: the stored password is never shown. OK closes with 1, cancel with 2
// (and drops any pending change of the company record); the caller stores the text on OK.

#include "core/screens/passe.h"

#include <QString>
#include <optional>

namespace Ui {
class Tpasse21;
}

namespace gc::core {

class Tpasse21 : public PasswordForm {
    Q_OBJECT
public:
    explicit Tpasse21(QWidget *parent = nullptr);
    ~Tpasse21() override;

    void FormActivate();
    void BitBtn2Click();

private:
    Ui::Tpasse21 *ui;
    friend std::optional<QString> askNewPassword(const QString &, QWidget *);
};

// Shows a new dialog under `caption` (the dialog's own when empty): the text typed on OK,
// nothing on cancel.
std::optional<QString> askNewPassword(const QString &caption, QWidget *parent = nullptr);

} // namespace gc::core
