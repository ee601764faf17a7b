/*
 * Offers three radio buttons for the kind of a new account entry; each activation relabels the
 * first from the company's setting and selects the payment again.
 */
#include "masterdata/parties/tnumt1.h"

#include "masterdata/masterdata_p.h"
#include "platform/ui/uicontrols.h"
#include "ui_tnumt1.h"

namespace gc::masterdata {

TNumT1::TNumT1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TNumT1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, Facture, Avoir, Versement, ToolButton1, ToolButton2);
    setOkButton(ToolButton1);
    setCancelButton(ToolButton2);
    gc::ui::hideBorderIcons(this);
    gc::ui::setFixedBorder(this);
}

TNumT1::~TNumT1() = default;

void TNumT1::FormActivate()
{
    // companyValid wins when set, then the company record. With neither, 0 gives "BON", as does
    // any value but 1.
    const int valid = companyValid           ? companyValid()
                      : gc::core::hasData1() ? gc::core::Company(gc::core::Data1()).priceMode()
                                             : 0;
    Facture->setText(valid == 1 ? QStringLiteral("Facture") : QStringLiteral("BON"));
    Versement->setChecked(true);
}

} // namespace gc::masterdata
