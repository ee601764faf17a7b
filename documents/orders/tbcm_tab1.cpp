/*
 * Fills the purchase-order list with its two column sets, its print buttons and the conversion of
 * the current order into a purchase. The print handlers turn the company's print model into a form
 * name and leave the printing to the shared list. The conversion settles which order is the
 * source, has the core make the purchase, opens it on the purchase entry screen, then rereads the
 * datasets that the entry may have changed.
 */
#include "documents/orders/tbcm_tab1.h"

#include "core/conversions.h"
#include "core/data.h"
#include "core/schema/columns.h"
#include "core/session/commands.h"
#include "core/session/loginstate.h"
#include "documents/base/entrynames.h"
#include "documents/base/rowreads.h"
#include "platform/db/dataset.h"
#include "platform/db/handlers.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QTime>

namespace gc::documents {

TBCM_TAB1::TBCM_TAB1(QWidget *parent)
    : ConvertingSideList(Kind {"BCM_TAB1", std::nullopt, false, "BCM1", gc::core::SideKind::Order}, parent)
{
    setUpColumns({{tbl::Others::BonDate, 80},
                  {tbl::Others::Heure, 55},
                  {tbl::Others::BonNum, 64},
                  {"SOCIETE", 240},
                  {tbl::Tiers::Adresse, 220},
                  {"MONT_HT", 100},
                  {tbl::Others::MontRemise, 80},
                  {"MODE_REG", 80},
                  {tbl::Others::MontP, 100},
                  {"USER", 120},
                  {"CONV_NUM", 70}},
                 {{tbl::Articles::Refer, 124},
                  {tbl::Articles::Design, 356},
                  {"TVA", 50},
                  {"CARTON", 100},
                  {tbl::OthersLig::Quantite, 100},
                  {tbl::OthersLig::Prix, 110},
                  {tbl::OthersLig::Rms, 50},
                  {"PRIX_HT", 110},
                  {"MONT_HT", 140}});
    // The purchase the order was turned into.
    if (gc::ui::GridColumn *c = MaitreGrid->columnByField(QStringLiteral("CONV_NUM")))
        c->setTitle(QStringLiteral("Achat N°"));
    setWindowTitle(QStringLiteral("Bons de Commande"));
    addButton("ImpQuantiteBtn", QStringLiteral("Bon de com. Quantité (F5)"), [this] { QuantityPrintClick(); });
    addButton("ImpValeurBtn", QStringLiteral("Bon de com. Valeure (F5)"), [this] { ValuedPrintClick(); });
    addButton("ConsultationBtn", QStringLiteral("Consultation"), [this] { ConsultationPrintClick(); });
    addButton("BcmAchatBtn", QStringLiteral("Bcm -> Achat"), [this] { BcmToPurchaseClick(); });
}

TBCM_TAB1::~TBCM_TAB1() = default;

void TBCM_TAB1::QuantityPrintClick()
{
    // Models 3 and 4 have forms of their own; every other value falls to TFBcm11. Model 4
    // therefore prints TFBcm41 and model 1 prints TFBcm11.
    const int model = company().printModel();
    printForm(model == 3   ? QStringLiteral("TFBcm31")
              : model == 4 ? QStringLiteral("TFBcm41")
                           : QStringLiteral("TFBcm11"));
}

void TBCM_TAB1::ValuedPrintClick()
{
    const int model = company().printModel();
    printForm(model == 3   ? QStringLiteral("TFBcm321")
              : model == 4 ? QStringLiteral("TFBcm421")
                           : QStringLiteral("TFBcm21"));
}

void TBCM_TAB1::ConsultationPrintClick()
{
    const int model = company().printModel();
    if (model != 3 && model != 4)
        printForm(QStringLiteral("TFBcm11.QuickRep2"));
}

int TBCM_TAB1::BcmToPurchaseClick()
{
    gc::core::TData1 &d = data();
    Dataset &order = header();
    // An order already bought is bought again only when the user says so.
    const std::optional<int> orderId =
        conversionSource(QStringLiteral("Ce bon de commande a déjà été transformé en achat N° %1 : continuer ?"));
    // No source order, or a refused question, ends here before anything is created.
    if (!orderId)
        return 0;
    const int purchase = gc::core::purchaseFromOrder(d, *orderId);
    quietly([&] { order.refreshRecord(); });

    Dataset &achats = d.ACHATS;
    Dataset &achLig = d.ACH_LIG;
    // The new purchase is set up in ACHATS and ACH_LIG before the screen opens, because the
    // command below is run without any id.
    showMade(achats, achLig, purchase);

    gc::core::commands().run(QStringLiteral("TACHATS1"));
    markMadeDocumentKept(*orderId, purchase);

    // Unconfirmed purchases are no longer shown.
    achats.setSqlFilter(QStringLiteral("B.OK=1"));
    // The header is refreshed first, as the new filter can change the current purchase and with it
    // the lines to show.
    achats.refresh();
    if (achLig.active())
        achLig.refresh();
    if (d.TIERS.active())
        d.TIERS.refresh();
    // Read a second time because the entry screen ran since the first reread and may have changed
    // what the order's row shows.
    quietly([&] { order.refreshRecord(); });
    // The id comes back whatever the user did on the entry screen, so a nonzero result means made,
    // not confirmed.
    return purchase;
}

} // namespace gc::documents
