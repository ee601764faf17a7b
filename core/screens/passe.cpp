#include "core/screens/passe.h"

#include "platform/ui/theme.h"

#include "ui_passe.h"

#include <QPointer>
#include <memory>

namespace gc::core {

namespace {
QPointer<Tpasse1> firstInstance;
}

void PasswordForm::setUpPasswordForm(QLineEdit *edit, QPushButton *ok, QPushButton *cancel)
{
    edit_ = edit;
    ok_ = ok;
    cancel_ = cancel;
    gc::ui::centerOnScreen(this);
    setButtonResult(ok, gc::ui::ModalResult::Ok);
    setButtonResult(cancel, gc::ui::ModalResult::Cancel);
    setEnterButton(ok);
    setEscButton(cancel);
}

Tpasse1::Tpasse1(QWidget *parent) : PasswordForm(parent), ui(new Ui::Tpasse1)
{
    ui->setupUi(this);
    setUpPasswordForm(ui->Edit1, ui->BitBtn1, ui->BitBtn2);
    onActivate = [this](gc::ui::Form &) { FormActivate(); };
    if (!firstInstance)
        firstInstance = this;
}

Tpasse1::~Tpasse1() { delete ui; }

void Tpasse1::FormActivate()
{
    gc::ui::applyTheme(this);
    ui->Edit1->clear();
    ui->Edit1->setFocus();
}

Tpasse1 *passe1() { return firstInstance; }

std::optional<QString> askPassword(QWidget *parent)
{
    std::unique_ptr<Tpasse1> own;
    Tpasse1 *dialog = passe1();
    if (!dialog) {
        own = std::make_unique<Tpasse1>(parent);
        dialog = own.get();
    }
    if (dialog->showModal() != gc::ui::ModalResult::Ok)
        return std::nullopt;
    return dialog->Edit1()->text();
}

} // namespace gc::core
