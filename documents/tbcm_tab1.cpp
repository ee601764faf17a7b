/*
 * Lists the purchase orders, prints them in the form that suits the company's model, and turns an
 * order into a purchase. The conversion writes a purchase header, copies the order lines under its
 * id, opens the purchase entry screen on it and then restores the list of confirmed purchases. It
 * works on the data module's shared purchase datasets, so the filter it sets on them outlasts the
 * call.
 */
#include "documents/tbcm_tab1.h"

#include "core/data.h"
#include "documents/rowreads.h"
#include "core/session/commands.h"
#include "core/session/loginstate.h"
#include "platform/db/dataset.h"
#include "platform/db/handlers.h"

#include <QLabel>
#include <QLineEdit>
#include <QTime>

namespace gc::documents {

using gc::db::Dataset;
using gc::db::Field;
using gc::db::HandlerGuard;
using gc::db::Value;
using rowreads::F;

TBCM_TAB1::TBCM_TAB1(QWidget *parent) : SideDocumentList(Kind{"BCM_TAB1", 1, false, "BCM1", 1}, parent)
{
    setUpColumns({{"BON_DATE", 80}, {"HEURE", 55}, {"BON_NUM", 64}, {"SOCIETE", 240}, {"ADRESSE", 220},
                  {"MONT_HT", 100}, {"MONT_REMISE", 80}, {"MODE_REG", 80}, {"MONT_P", 100}, {"USER", 120}},
                 {{"REFER", 124}, {"DESIGN", 356}, {"TVA", 50}, {"CARTON", 100}, {"QUANTITE", 100}, {"PRIX", 110},
                  {"RMS", 50}, {"PRIX_HT", 110}, {"MONT_HT", 140}});
    setWindowTitle(QStringLiteral("Bons de Commande"));
    addButton("ImpQuantiteBtn", QStringLiteral("Bon de com. Quantité (F5)"), [this] { QuantityPrintClick(); });
    addButton("ImpValeurBtn", QStringLiteral("Bon de com. Valeure (F5)"), [this] { ValuedPrintClick(); });
    addButton("ConsultationBtn", QStringLiteral("Consultation"), [this] { ConsultationPrintClick(); });
    addButton("BcmAchatBtn", QStringLiteral("Bcm -> Achat"), [this] { BcmToPurchaseClick(); });
}

TBCM_TAB1::~TBCM_TAB1() = default;

// Model 3 prints TFBcm31, model 4 TFBcm41, and any other value falls back to TFBcm11.
void TBCM_TAB1::QuantityPrintClick()
{
    const int model = companyInt("MODEL");
    printForm(model == 3 ? QStringLiteral("TFBcm31") : model == 4 ? QStringLiteral("TFBcm41") : QStringLiteral("TFBcm11"));
}

void TBCM_TAB1::ValuedPrintClick()
{
    const int model = companyInt("MODEL");
    printForm(model == 3 ? QStringLiteral("TFBcm321") : model == 4 ? QStringLiteral("TFBcm421") : QStringLiteral("TFBcm21"));
}

// Models 3 and 4 have no consultation form here, so the button does nothing for them.
void TBCM_TAB1::ConsultationPrintClick()
{
    const int model = companyInt("MODEL");
    if (model != 3 && model != 4)
        printForm(QStringLiteral("TFBcm11.QuickRep2"));
}

// Returns the id of the new purchase, or 0 when there is no current order or the header could not
// be inserted or posted. No line is written before the header has been posted.
int TBCM_TAB1::BcmToPurchaseClick()
{
    gc::core::TData1 &d = data();
    Dataset &order = header();
    Dataset &orderLines = lines();
    if (!order.active() || order.isEmpty())
        return 0;
    gc::core::loginState().EditMode = QStringLiteral("INSERT");
    if (hooks.setEditMode)
        hooks.setEditMode(QStringLiteral("INSERT"));
    Dataset &achats = d.ACHATS;
    Dataset &achLig = d.ACH_LIG;
    // The purchase is created with OK at 0, and the B.OK=1 filter that this method leaves behind
    // would hide it. The filter is therefore emptied before the insert and put back at the end.
    achats.setSqlFilter(QString());
    if (!achats.active())
        achats.open();

    // The purchase header, kept at once by the purchases' own transaction.
    if (!achats.insert())
        return 0;
    auto setI = [&](const char *c, std::int64_t v) { F(achats, c).setAsInteger(v); };
    setI("OK", 0);
    setI("ES", 0);
    setI("TP", 1);
    setI("AV", 1);
    setI("RG", 0);
    setI("TIERE_ID", F(order, "TIERE_ID").asInteger());
    F(achats, "BON_DATE").setAsDate(QDate::currentDate());
    F(achats, "HEURE").setValue(Value(QTime::currentTime()));
    setI("VALID", 0);
    F(achats, "PC_NAME").setAsString(d.pcName());
    setI("REG_ID", companyText("NUM").toLongLong());
    F(achats, "OBS").setAsString(companyText("OBS"));
    setI("LIVRED", 1);
    F(achats, "BCM").setValue(F(order, "BCM").value());
    F(achats, "N_CHEQUE").setValue(F(order, "N_CHEQUE").value());
    setI("USER_ID", F(order, "USER_ID").asInteger());
    setI("CAT_ID", 0);
    if (!achats.post())
        return 0;
    // The record is read back after the post and before BON_ID is taken, since the lines below are
    // tied to the purchase by that id.
    achats.refreshRecord();
    const int purchase = int(F(achats, "BON_ID").asInteger());
    if (achLig.active())
        achLig.refresh();
    else
        achLig.open();

    // One purchase line per order line, in the order's line order, numbered 1..n; a line keeps
    // the kind it had on the order, else its article's.
    {
        // The guard on the quantity's change handler lives as long as this block: it covers the
        // copying of the lines and has ended when the header is read again.
        HandlerGuard quantityRule(F(achLig, "QUANTITE").onChange);
        Dataset &articles = d.ARTICLES;
        orderLines.first();
        int n = 0;
        while (!orderLines.eof()) {
            const Value article = F(orderLines, "ART_ID").value();
            // The article is looked up only when the order line has no kind. If that gives none
            // either, 0 is stored below.
            Value kind = F(orderLines, "ST").value();
            if (kind.isNull() && articles.locate(QStringLiteral("ART_ID"), article))
                kind = F(articles, "ST").value();
            achLig.insert();
            F(achLig, "BON_ID").setAsInteger(purchase);
            F(achLig, "TP").setAsInteger(1);
            F(achLig, "AV").setAsInteger(1);
            // Numbers come from the counter and not from the order: three order lines become 1, 2
            // and 3 whatever numbers they carried.
            F(achLig, "TRIE").setAsInteger(++n);
            F(achLig, "ES").setAsInteger(1);
            F(achLig, "ART_ID").setValue(article);
            F(achLig, "QUANTITE").setValue(F(orderLines, "QUANTITE").value());
            F(achLig, "PRIX").setValue(F(orderLines, "PRIX").value());
            F(achLig, "RMS").setValue(F(orderLines, "RMS").value());
            F(achLig, "TVA").setValue(F(orderLines, "TVA2").value());
            F(achLig, "ST").setValue(kind.isNull() ? Value(0) : kind);
            achLig.post();
            orderLines.next();
        }
    }
    // Reads the header again now that its lines are stored, before the entry screen shows it.
    achats.refreshRecord();

    gc::core::commands().run(QStringLiteral("TACHATS1"));

    // Unconfirmed purchases are no longer shown.
    achats.setSqlFilter(QStringLiteral("B.OK=1"));
    achats.refresh();
    if (achLig.active())
        achLig.refresh();
    if (d.TIERS.active())
        d.TIERS.refresh();
    return purchase;
}

} // namespace gc::documents
