/*
 * Defines the sales entry screen by passing sales traits to the EntryScreen base and adding its
 * form and common controls.
 */
#include "documents/tventes1.h"

#include "ui_tventes1.h"

namespace gc::documents {

const EntryTraits &TVENTES1::salesTraits()
{
    // Built once at the first call; a field of EntryTraits not assigned here keeps its default.
    static const EntryTraits traits = [] {
        EntryTraits t;
        t.kind = EntryKind::Sale;
        t.formName = "VENTES1";
        t.caption = "V E N T E S";
        t.searchCaller = "VENTES1";
        t.partyRole = 2;
        t.noPartyText = "VOUS DEVEZ D'ABORD SAISIR UN CLIENT";
        t.balanceWithEscTtc = true;
        t.columnAtCreate = 5;
        t.resetColumnOnShow = true;
        t.priceLevels = true;
        t.benefit = true;
        t.stockAndQuotaAtOk = true;
        t.webOrder = true;
        t.designWidth = 540;
        t.stockColumn = "STOCK2";
        return t;
    }();
    return traits;
}

TVENTES1::TVENTES1(QWidget *parent) : EntryScreen(salesTraits(), parent), ui(std::make_unique<Ui::TVENTES1>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("VENTES1"));
    // The layout passed here exists only once setupUi has run.
    buildCommonControls(ui->mainLayout);
}

TVENTES1::~TVENTES1() = default;

} // namespace gc::documents
