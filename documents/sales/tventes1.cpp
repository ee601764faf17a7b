/*
 * Defines the sales entry screen as a set of traits given to the EntryScreen base, plus its own
 * form layout.
 */
#include "documents/sales/tventes1.h"

#include "ui_tventes1.h"

namespace gc::documents {

// Fields not named here keep their defaults, and those named must follow the order in which
// EntryTraits declares them.
const EntryTraits &TVENTES1::salesTraits()
{
    // What differs from the entry screens' defaults.
    static const EntryTraits traits {.formName = "VENTES1",
                                     .caption = "V E N T E S",
                                     .searchCaller = "VENTES1",
                                     .noPartyText = "VOUS DEVEZ D'ABORD SAISIR UN CLIENT",
                                     .benefit = true,
                                     .stockAndQuotaAtOk = true,
                                     .webOrder = true,
                                     .stockColumn = "STOCK2"};
    return traits;
}

TVENTES1::TVENTES1(QWidget *parent) : EntryScreen(salesTraits(), parent), ui(std::make_unique<Ui::TVENTES1>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("VENTES1"));
    // Has to come after setupUi, which creates the mainLayout passed here.
    buildCommonControls(ui->mainLayout);
}

TVENTES1::~TVENTES1() = default;

} // namespace gc::documents
