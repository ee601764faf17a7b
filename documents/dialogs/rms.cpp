/*
 * Asks for a quantity and a free quantity and gives both back as text. ask fills the controls,
 * shows the form modally and copies the texts out only on OK.
 */
#include "documents/dialogs/rms.h"

#include "platform/base/money.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/theme.h"
#include "platform/ui/uicontrols.h"
#include "ui_rms.h"

#include <QPointer>

namespace gc::documents {

namespace {
// A QPointer turns null when its form is destroyed, so no dangling pointer is handed out, and the
// next form made takes the place.
QPointer<TRMS1> firstInstance;
}

TRMS1 *RMS1() { return firstInstance; }

TRMS1::TRMS1(QWidget *parent) : Form(parent), ui(std::make_unique<Ui::TRMS1>())
{
    if (!firstInstance)
        firstInstance = this;
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, QT, TUG, UG, ToolButton1, ToolButton2);
    // OK has a handler and no modal result of its own, since a fixed result would not wait for the
    // check of the texts.
    gc::ui::setClickHandler(ToolButton1, [this] { ToolButton1Click(); });
    setButtonResult(ToolButton2, gc::ui::ModalResult::Cancel);
    setEnterButton(ToolButton1);
    setEscButton(ToolButton2);
    gc::ui::hideBorderIcons(this);
    onActivate = [this](gc::ui::Form &) { gc::ui::applyTheme(this); };
}

TRMS1::~TRMS1() = default;

void TRMS1::ToolButton1Click()
{
    for (QLineEdit *e : {QT, UG}) {
        if (!gc::Money::parse(e->text())) {
            gc::hooks::showError(QStringLiteral("Valeur numérique incorrecte : ") + e->text());
            e->setFocus();
            e->selectAll();
            return;
        }
    }
    setModalResult(gc::ui::ModalResult::Ok);
}

bool TRMS1::ask(gc::core::TData1::FreeUnitsTexts &texts)
{
    QT->setText(texts.QT);
    TUG->setText(texts.TUG);
    UG->setText(texts.UG);
    if (showModal() != gc::ui::ModalResult::Ok)
        return false;
    // TUG is only displayed, so it is not copied back; on Cancel texts keeps all its values.
    texts.QT = QT->text().trimmed();
    texts.UG = UG->text().trimmed();
    return true;
}

} // namespace gc::documents
