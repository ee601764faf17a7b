/*
 * Asks for one of two document types with a pair of radio buttons and gives the choice back as a
 * sign. Each activation selects the ordinary type again, so chosenAv must be read after the form
 * closes and before it is next shown.
 */
#include "documents/dialogs/numf.h"

#include "core/company.h"
#include "core/data.h"
#include "platform/ui/theme.h"
#include "platform/ui/uicontrols.h"
#include "ui_numf.h"

#include <QRadioButton>

namespace gc::documents {

TNumF1::TNumF1(QWidget *parent) : Form(parent), ui(std::make_unique<Ui::TNumF1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, Facture, Avoir, ToolButton1, ToolButton2);
    setButtonResult(ToolButton1, gc::ui::ModalResult::Ok);
    setButtonResult(ToolButton2, gc::ui::ModalResult::Cancel);
    setEnterButton(ToolButton1);
    setEscButton(ToolButton2);
    // The arrows choose the type wherever the focus is; Enter then takes it.
    for (Qt::Key k : {Qt::Key_Up, Qt::Key_Left})
        addKey(QKeyCombination(k), [this] { Facture->setChecked(true); });
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Right})
        addKey(QKeyCombination(k), [this] { Avoir->setChecked(true); });
    gc::ui::hideBorderIcons(this);
    gc::ui::setFixedBorder(this);
    onActivate = [this](gc::ui::Form &) { FormActivate(); };
}

TNumF1::~TNumF1() = default;

int TNumF1::chosenAv() const { return Avoir->isChecked() ? -1 : 1; }

void TNumF1::FormActivate()
{
    gc::ui::applyTheme(this);
    // companyValid, when set, wins over the company record. With neither it nor the data module,
    // valid stays 0 and the first choice reads BON.
    int valid = 0;
    if (companyValid) {
        valid = companyValid();
    } else if (gc::core::hasData1()) {
        valid = gc::core::Company(gc::core::Data1()).priceMode();
    }
    Facture->setText(valid == 1 ? QStringLiteral("Facture") : QStringLiteral("BON"));
    Facture->setChecked(true);
    ToolButton1->setFocus();
}

} // namespace gc::documents
