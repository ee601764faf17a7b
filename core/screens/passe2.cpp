#include "core/screens/passe2.h"

#include "core/data.h"
#include "platform/ui/theme.h"

#include "ui_passe2.h"

#include <QLineEdit>
#include <QPushButton>

namespace gc::core {

Tpasse21::Tpasse21(QWidget *parent) : PasswordForm(parent), ui(new Ui::Tpasse21)
{
    ui->setupUi(this);
    setUpPasswordForm(ui->Edit1, ui->BitBtn1, ui->BitBtn2);
    connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    onActivate = [this](gc::ui::Form &) { FormActivate(); };
}

Tpasse21::~Tpasse21() { delete ui; }

void Tpasse21::FormActivate()
{
    gc::ui::applyTheme(this);
    ui->Edit1->setFocus();
    // The current password is shown selected: what is typed replaces it.
    ui->Edit1->selectAll();
}

// A change of the company record typed meanwhile (the security passwords live there) is dropped.
void Tpasse21::BitBtn2Click()
{
    if (hasData1() && Data1().SOCIETE.isEditing())
        Data1().SOCIETE.cancel();
}

std::optional<QString> askNewPassword(const QString &caption, QWidget *parent)
{
    Tpasse21 dialog(parent);
    if (!caption.isEmpty())
        dialog.ui->Label1->setText(caption);
    // Typed masked, never shown: the stored password is not known.
    dialog.Edit1()->setEchoMode(QLineEdit::Password);
    if (dialog.showModal() != gc::ui::ModalResult::Ok)
        return std::nullopt;
    return dialog.Edit1()->text();
}

} // namespace gc::core
