#pragma once
// The new-password dialog: under "Nouveau Mot de Passe", a field in clear that the caller fills
// with the current password. OK closes with 1, cancel with 2 (and drops any pending change of
// the company record); the caller stores the field's text on OK.

#include "core/screens/passe.h"

#include <QString>
#include <optional>

namespace Ui { class Tpasse21; }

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
};

// Shows a new dialog pre-filled with `current`: the new password on OK, nothing on cancel.
std::optional<QString> askNewPassword(const QString &current, QWidget *parent = nullptr);

} // namespace gc::core
