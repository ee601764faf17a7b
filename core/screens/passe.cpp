#include "core/screens/passe.h"

#include "platform/ui/theme.h"

#include "ui_passe.h"

#include <QPointer>
#include <memory>

namespace gc::core {

namespace {
QPointer<Tpasse1> firstInstance;
}

Tpasse1::Tpasse1(QWidget *parent) : gc::ui::Form(parent), ui(new Ui::Tpasse1)
{
    ui->setupUi(this);
    gc::ui::centerOnScreen(this);
    setButtonResult(ui->BitBtn1, gc::ui::ModalResult::Ok);
    setButtonResult(ui->BitBtn2, gc::ui::ModalResult::Cancel);
    setEnterButton(ui->BitBtn1);
    setEscButton(ui->BitBtn2);
    onActivate = [this](gc::ui::Form &) { FormActivate(); };
    if (!firstInstance)
        firstInstance = this;
}

Tpasse1::~Tpasse1() { delete ui; }

QLineEdit *Tpasse1::Edit1() const { return ui->Edit1; }
QPushButton *Tpasse1::BitBtn1() const { return ui->BitBtn1; }
QPushButton *Tpasse1::BitBtn2() const { return ui->BitBtn2; }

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
