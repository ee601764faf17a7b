/*
 * Lists the quotes with their lines, and prints, duplicates, costs, numbers or turns them into
 * sales. The work on the data is done by functions of gc::core; the methods here choose the quote,
 * ask the user, and then refresh the datasets so that the grids show the result. The conversion is
 * the longest path: it makes the sale, opens it in the sales entry, then reads whether it was
 * confirmed to decide what to show next. Methods that make a document return its id, or 0 when
 * none was made.
 */
#include "documents/quotes/tprofs_tab1.h"

#include "core/codes.h"
#include "core/conversions.h"
#include "core/data.h"
#include "core/documentops.h"
#include "core/schema/columns.h"
#include "core/session/commands.h"
#include "core/session/loginstate.h"
#include "documents/base/entrynames.h"
#include "documents/base/rowreads.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/handlers.h"
#include "platform/db/statement.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"

#include <QLabel>
#include <QLineEdit>

namespace gc::documents {

using gc::db::Statement;

TPROFS_TAB1::TPROFS_TAB1(QWidget *parent)
    : ConvertingSideList(Kind {"PROFS_TAB1", std::nullopt, false, "PROFS1", gc::core::SideKind::Quote}, parent)
{
    // The first list is for the quotes grid, the second for the lines grid, each field with its
    // width.
    setUpColumns({{tbl::Others::BonDate, 78},
                  {tbl::Others::Heure, 55},
                  {tbl::Others::BonNum, 64},
                  {"SOCIETE", 230},
                  {tbl::Tiers::Adresse, 200},
                  {"MONT_HT", 100},
                  {tbl::Others::MontRemise, 80},
                  {tbl::Others::MontEscom, 90},
                  {"MONT_TTC", 100},
                  {"MODE_REG", 80},
                  {tbl::Others::MontP, 100},
                  {tbl::Others::Livred, 50},
                  {"USER", 100},
                  {"CONV_NUM", 70}},
                 {{tbl::Articles::Refer, 150},
                  {tbl::Articles::Design, 335},
                  {"TVA", 50},
                  {"CARTON", 100},
                  {tbl::OthersLig::Quantite, 100},
                  {tbl::OthersLig::Prix, 110},
                  {tbl::OthersLig::Rms, 50},
                  {"PRIX_HT", 110},
                  {"MONT_HT", 135}});
    // The sale the quote was turned into.
    if (gc::ui::GridColumn *c = MaitreGrid->columnByField(QStringLiteral("CONV_NUM")))
        c->setTitle(QStringLiteral("Vente N°"));
    // The quote's own discount, and what it comes to with taxes after it.
    if (gc::ui::GridColumn *c = MaitreGrid->columnByField(tbl::Others::MontEscom))
        c->setTitle(QStringLiteral("Remise Globale"));
    if (gc::ui::GridColumn *c = MaitreGrid->columnByField(QStringLiteral("MONT_TTC")))
        c->setTitle(QStringLiteral("Montant TTC"));
    setWindowTitle(QStringLiteral("Proformas"));
    // The number passed to PrintClick tells the button (0) from the four company items of the
    // popup menu (1 to 4).
    addButton("ImprimerBtn", QStringLiteral("Imprimer (F5)"), [this] { PrintClick(0); });
    addButton("DupliquerBtn", QStringLiteral("Dupliquer"), [this] { DuplicateClick(); });
    addButton("ProformaVenteBtn", QStringLiteral("Proforma -> Vente"), [this] { ProformaToSaleClick(); });
    addPopupItem("SocietePrincipale1", QStringLiteral("SOCIETE PRINCIPALE"), [this] { PrintClick(1); });
    addPopupItem("Societe11", QStringLiteral("SOCIETE 1"), [this] { PrintClick(2); });
    addPopupItem("Societe21", QStringLiteral("SOCIETE 2"), [this] { PrintClick(3); });
    addPopupItem("Societe31", QStringLiteral("SOCIETE 3"), [this] { PrintClick(4); });
    addKeyAction("ActCout", Qt::Key_F9, [this] { CostClick(); });
    addKeyAction("ActNumeroter", Qt::ControlModifier | Qt::Key_F9, [this] { NumberLinesClick(); });
}

TPROFS_TAB1::~TPROFS_TAB1() = default;

// Command 0 follows the print model: 3 gives TFProf31, 4 gives TFProf41, any other TFProf11.
void TPROFS_TAB1::PrintClick(int command)
{
    const int model = company().printModel();
    if (command == 0) {
        printForm(model == 3   ? QStringLiteral("TFProf31")
                  : model == 4 ? QStringLiteral("TFProf41")
                               : QStringLiteral("TFProf11"));
        return;
    }
    // The company forms are not used with models 3 and 4, so the popup items do nothing there.
    if (model == 3 || model == 4)
        return;
    static const char *const forms[] = {"TFProf11", "TFprof_11", "TFprof_21", "TFprof_31"};
    // Command 3 prints forms[2], "TFprof_21"; a number outside 1 to 4 prints nothing.
    if (command >= 1 && command <= 4)
        printForm(QString::fromLatin1(forms[command - 1]));
}

int TPROFS_TAB1::DuplicateClick()
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return 0;
    // The id is read first, while the cursor is still on the quote the user chose.
    const int source = currentId();
    enterInsertMode();
    const int copy = gc::core::duplicateQuote(d, source);
    if (copy == 0)
        return 0;
    commitSideDocuments();
    h.refresh();
    if (lines().active())
        lines().refresh();
    // After the refresh the cursor is put on the copy, so the user can go on with it.
    h.locate(tbl::Others::BonId, Value(copy));
    return copy;
}

int TPROFS_TAB1::ProformaToSaleClick()
{
    gc::core::TData1 &d = data();
    Dataset &quote = header();
    // A quote already sold is sold again only when the user says so.
    const std::optional<int> quoteId =
        conversionSource(QStringLiteral("Ce devis a déjà été transformé en vente N° %1 : continuer ?"));
    if (!quoteId)
        return 0;
    // The callback is asked about a line short of stock; its answer says whether the available
    // quantity should be used instead.
    const gc::core::SaleFromQuote made = gc::core::saleFromQuote(d, *quoteId, [](const gc::core::ShortLine &l) {
        return gc::hooks::askOverwrite(QStringLiteral("Quantité En Stock Insufisante\rVoulez vous utiliser la quantité "
                                                      "Maximal disponible ")
                                       + l.available.toShortString() + QStringLiteral(" ?"));
    });
    // The quote is reread before the test on saleId, so its row is up to date even when no sale
    // came out.
    quietly([&] { quote.refreshRecord(); });
    if (!made.leftOut.empty()) {
        QStringList lines;
        // Each line left out is named with the quantity wanted, for example "Designation : 5".
        for (const gc::core::ShortLine &l : made.leftOut)
            lines << QStringLiteral("%1 : %2").arg(l.designation.trimmed(), l.wanted.toShortString());
        gc::hooks::showNotice(QStringLiteral("Stock épuisé, lignes non reprises dans la vente :\r")
                              + lines.join(QLatin1Char('\r')));
    }
    if (made.saleId == 0)
        return 0;
    const int sale = made.saleId;

    Dataset &ventes = d.VENTES;
    Dataset &venLig = d.VEN_LIG;
    // The sale is shown outside the user's own view of the sales; the view comes back after.
    const QString userFilter = ventes.sqlFilter();
    // Declared before the sale is shown, so the user's filter comes back on every way out of the
    // function, an exception included. It is set again only if it has changed.
    const gc::db::RestoreOnExit restoreFilter([&ventes, userFilter] {
        if (ventes.sqlFilter() != userFilter) {
            // An error is swallowed here because this can run while another exception is
            // unwinding, when a second one would end the program.
            try {
                ventes.setSqlFilter(userFilter);
            } catch (...) { }
        }
    });
    showMade(ventes, venLig, sale);

    d.TIERS.setFilter(QStringLiteral("TR=2 or TR=3")); // customers (PartyRole::Customer, Both)
    d.TIERS.setFiltered(true);
    gc::core::commands().run(QStringLiteral("TVENTES1"));
    markMadeDocumentKept(*quoteId, sale);
    // Confirmed: the sales list shows the new sale.
    Statement ok(d.FBConnection1);
    ok.setSql(QStringLiteral("SELECT OK FROM BONS WHERE BON_ID = :ID"));
    ok.setParam(QStringLiteral("ID"), sale);
    // OK is read from the table itself once the entry command has returned, not from the VENTES
    // dataset. No row or a null counts as not confirmed.
    const Value confirmed = ok.scalar();
    if (!confirmed.isNull() && confirmed.toInt() == 1) {
        gc::core::commands().run(QStringLiteral("FactVente1Click"));
        if (ventes.active())
            ventes.locate(tbl::Others::BonId, Value(sale));
    }
    // Each dataset may have been closed in the meantime, hence the test before each refresh.
    if (ventes.active())
        ventes.refresh();
    if (venLig.active())
        venLig.refresh();
    if (d.TIERS.active())
        d.TIERS.refresh();
    quietly([&] { quote.refreshRecord(); });
    return sale;
}

void TPROFS_TAB1::CostClick()
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    // With the filter gone, the refresh and the move to the last row below work on the whole list.
    if (!h.filter().isEmpty())
        h.setFilter(QString());
    gc::core::costQuotes(d);
    commitSideDocuments();
    if (h.active()) {
        h.refresh();
        h.last();
    }
}

void TPROFS_TAB1::NumberLinesClick()
{
    gc::core::TData1 &d = data();
    gc::core::numberQuoteLines(d);
    commitSideDocuments();
    Dataset &l = lines();
    // Sorting by the number just given shows the lines in their new order. It is set even on a
    // closed dataset, and only the refresh needs it open.
    l.setIndexFieldNames(tbl::OthersLig::Trie);
    if (l.active())
        l.refresh();
}

} // namespace gc::documents
