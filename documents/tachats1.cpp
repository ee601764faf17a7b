/*
 * Defines the purchase entry screen: the traits tell the EntryScreen base how purchases behave,
 * and the constructor adds the form and adjusts two of the shared controls.
 */
#include "documents/tachats1.h"

#include "ui_tachats1.h"

#include <QCheckBox>

namespace gc::documents {

const EntryTraits &TACHATS1::purchaseTraits()
{
    // The lambda runs once, at the first call, and the result lives until the program ends, so the
    // reference given to the base stays valid.
    static const EntryTraits traits = [] {
        EntryTraits t;
        t.kind = EntryKind::Purchase;
        t.formName = "ACHATS1";
        t.caption = "A C H A T S";
        t.searchCaller = "ACHATS1";
        t.partyRole = 1;
        t.noPartyText = "VOUS DEVEZ D'ABORD SAISIR UN FOURNISSEUR";
        t.balanceWithEscTtc = false;
        t.columnAtCreate = 7;
        t.resetColumnOnShow = false;
        t.priceLevels = false;
        t.benefit = false;
        t.stockAndQuotaAtOk = false;
        t.webOrder = false;
        t.renumberAtOk = false;
        t.calculatorKeys = false;
        t.discountGuard = false;
        t.designWidth = 546;
        t.stockColumn = "STOCK";
        t.administratorByUserRow = true;
        return t;
    }();
    return traits;
}

TACHATS1::TACHATS1(QWidget *parent) : EntryScreen(purchaseTraits(), parent), ui(std::make_unique<Ui::TACHATS1>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ACHATS1"));
    // Needs the mainLayout made by setupUi; the visibility settings below come after it so that
    // they have the last word.
    buildCommonControls(ui->mainLayout);
    // The price-level group is there, empty; "Prix d'Achat" is not.
    RadioGroup2->setVisible(true);
    pmpa->setVisible(false);
}

TACHATS1::~TACHATS1() = default;

} // namespace gc::documents
