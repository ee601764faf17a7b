#include "documents/quotes/tprofs_tab1.h"

#include "core/conversions.h"
#include "core/data.h"
#include "documents/base/entrynames.h"
#include "documents/base/rowreads.h"
#include "core/session/commands.h"
#include "core/session/loginstate.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/handlers.h"
#include "platform/db/statement.h"
#include "platform/ui/datagrid.h"
#include "platform/hooks/prompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QTime>

namespace gc::documents {

using gc::db::Statement;

TPROFS_TAB1::TPROFS_TAB1(QWidget *parent) : ConvertingSideList(Kind{"PROFS_TAB1", 3, false, "PROFS1", 3}, parent)
{
    setUpColumns({{"BON_DATE", 78}, {"HEURE", 55}, {"BON_NUM", 64}, {"SOCIETE", 230}, {"ADRESSE", 200},
                  {"MONT_HT", 100}, {"MONT_REMISE", 80}, {"MODE_REG", 80}, {"MONT_P", 100}, {"LIVRED", 50},
                  {"USER", 100}, {"CONV_NUM", 70}},
                 {{"REFER", 150}, {"DESIGN", 335}, {"TVA", 50}, {"CARTON", 100}, {"QUANTITE", 100}, {"PRIX", 110},
                  {"RMS", 50}, {"PRIX_HT", 110}, {"MONT_HT", 135}});
    // The sale the quote was turned into.
    if (gc::ui::GridColumn *c = MaitreGrid->columnByField(QStringLiteral("CONV_NUM")))
        c->setTitle(QStringLiteral("Vente N°"));
    setWindowTitle(QStringLiteral("Proformas"));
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

void TPROFS_TAB1::PrintClick(int command)
{
    const int model = companyInt("MODEL");
    if (command == 0) {
        printForm(model == 3 ? QStringLiteral("TFProf31") : model == 4 ? QStringLiteral("TFProf41") : QStringLiteral("TFProf11"));
        return;
    }
    if (model == 3 || model == 4)
        return;
    static const char *const forms[] = {"TFProf11", "TFprof_11", "TFprof_21", "TFprof_31"};
    if (command >= 1 && command <= 4)
        printForm(QString::fromLatin1(forms[command - 1]));
}

int TPROFS_TAB1::DuplicateClick()
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return 0;
    const int source = currentId();
    enterInsertMode();
    Statement next(d.FBConnection1, &d.sideTransaction());
    next.setSql(QStringLiteral("SELECT GEN_ID(OTHERS_BON_ID_GEN, 1) FROM RDB$DATABASE"));
    const int copy = int(next.scalar().toInt());

    // The copy: confirmed, dated now, from this workstation, with the source's party, amounts
    // and payment.
    Statement head(d.FBConnection1, &d.sideTransaction());
    head.setSql(QStringLiteral(
        "INSERT INTO OTHERS (BON_ID, TP, RG, AV, OK, BON_DATE, HEURE, PC_NAME, LIVRED, REG_ID, OBS, TIERE_ID,\n"
        " MONT_HT_BRUT, MONT_TVA, MONT_ESCOM, MONT_REMISE, BCM, MONT_P, TIMBRE, N_CHEQUE, USER_ID, CAT_ID)\n"
        "SELECT :COPY, 3, 0, 1, 1, CURRENT_DATE, :HEURE, :PC, 1, S.REG_ID, S.OBS, S.TIERE_ID,\n"
        " S.MONT_HT_BRUT, S.MONT_TVA, S.MONT_ESCOM, S.MONT_REMISE, S.BCM, S.MONT_P, S.TIMBRE, S.N_CHEQUE, S.USER_ID,\n"
        " S.CAT_ID\n"
        "FROM OTHERS S WHERE S.BON_ID = :SOURCE"));
    head.setParam(QStringLiteral("COPY"), copy);
    head.setParam(QStringLiteral("HEURE"), Value(QTime::currentTime()));
    head.setParam(QStringLiteral("PC"), d.pcName());
    head.setParam(QStringLiteral("SOURCE"), source);
    head.execute();
    if (head.rowsAffected() != 1)
        return 0;

    // Its lines, in the source's line order, numbered 1..n, each with the kind of its source
    // line (the article's when the line has none).
    Statement src(d.FBConnection1, &d.sideTransaction());
    src.setSql(QStringLiteral("SELECT L.ART_ID, L.TVA, L.QUANTITE, L.PRIX, L.RMS, COALESCE(L.ST, A.ST, 0)\n"
                              "FROM OTHERS_LIG L LEFT JOIN ARTICLES A ON A.ART_ID = L.ART_ID\n"
                              "WHERE L.BON_ID = :SOURCE ORDER BY L.TRIE, L.LIG_ID"));
    src.setParam(QStringLiteral("SOURCE"), source);
    std::vector<std::vector<Value>> rows;
    src.open();
    while (src.fetch())
        rows.push_back(src.row());
    src.close();
    Statement line(d.FBConnection1, &d.sideTransaction());
    line.setSql(QStringLiteral("INSERT INTO OTHERS_LIG (BON_ID, TP, AV, ART_ID, TVA, QUANTITE, PRIX, RMS, TRIE, ES, ST)\n"
                               "VALUES (:BON, 3, 1, :ART, :TVA, :QTE, :PRIX, :RMS, :TRIE, -1, :ST)"));
    int n = 0;
    for (const std::vector<Value> &r : rows) {
        line.setParam(QStringLiteral("BON"), copy);
        line.setParam(QStringLiteral("ART"), r[0]);
        line.setParam(QStringLiteral("TVA"), r[1]);
        line.setParam(QStringLiteral("QTE"), r[2]);
        line.setParam(QStringLiteral("PRIX"), r[3]);
        line.setParam(QStringLiteral("RMS"), r[4].isNull() ? Value(0) : r[4]);
        line.setParam(QStringLiteral("TRIE"), ++n);
        line.setParam(QStringLiteral("ST"), r[5]);
        line.execute();
    }
    commitSideDocuments();
    h.refresh();
    if (lines().active())
        lines().refresh();
    h.locate(QStringLiteral("BON_ID"), Value(copy));
    return copy;
}

int TPROFS_TAB1::ProformaToSaleClick()
{
    gc::core::TData1 &d = data();
    Dataset &quote = header();
    // A quote already sold is sold again only when the user says so.
    const std::optional<int> quoteId = conversionSource(QStringLiteral("Ce devis a déjà été transformé en vente N° %1 : continuer ?"));
    if (!quoteId)
        return 0;
    const gc::core::SaleFromQuote made = gc::core::saleFromQuote(d, *quoteId, [](const gc::core::ShortLine &l) {
        return gc::ui::askYesNo(QStringLiteral("Quantité En Stock Insufisante\rVoulez vous utiliser la quantité "
                                               "Maximal disponible ")
                                + l.available.toShortString() + QStringLiteral(" ?"));
    });
    quietly([&] { quote.refreshRecord(); });
    if (!made.leftOut.empty()) {
        QStringList lines;
        for (const gc::core::ShortLine &l : made.leftOut)
            lines << QStringLiteral("%1 : %2").arg(l.designation.trimmed(), l.wanted.toShortString());
        gc::ui::showNotice(QStringLiteral("Stock épuisé, lignes non reprises dans la vente :\r") + lines.join(QLatin1Char('\r')));
    }
    if (made.saleId == 0)
        return 0;
    const int sale = made.saleId;

    Dataset &ventes = d.VENTES;
    Dataset &venLig = d.VEN_LIG;
    // The sale is shown outside the user's own view of the sales; the view comes back after.
    const QString userFilter = ventes.sqlFilter();
    struct RestoreFilter {
        Dataset &ventes;
        QString filter;
        ~RestoreFilter()
        {
            if (ventes.sqlFilter() != filter) {
                try {
                    ventes.setSqlFilter(filter);
                } catch (...) {
                }
            }
        }
    } restoreFilter{ventes, userFilter};
    showMade(ventes, venLig, sale);

    d.TIERS.setFilter(QStringLiteral("TR=2 or TR=3"));
    d.TIERS.setFiltered(true);
    gc::core::commands().run(QStringLiteral("TVENTES1"));
    markMadeDocumentKept(*quoteId, sale);
    // Confirmed: the sales list shows the new sale.
    Statement ok(d.FBConnection1);
    ok.setSql(QStringLiteral("SELECT OK FROM BONS WHERE BON_ID = :ID"));
    ok.setParam(QStringLiteral("ID"), sale);
    const Value confirmed = ok.scalar();
    if (!confirmed.isNull() && confirmed.toInt() == 1) {
        gc::core::commands().run(QStringLiteral("FactVente1Click"));
        if (ventes.active())
            ventes.locate(QStringLiteral("BON_ID"), Value(sale));
    }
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
    if (!h.filter().isEmpty())
        h.setFilter(QString());
    Statement cost(d.FBConnection1, &d.sideTransaction());
    cost.setSql(QStringLiteral("UPDATE OTHERS O SET O.MONT_ACH =\n"
                               " (SELECT COALESCE(SUM(L.QUANTITE * L.PMPA * L.AV), 0) FROM OTHERS_LIG L\n"
                               "  WHERE L.BON_ID = O.BON_ID)\n"
                               "WHERE O.TP = 3"));
    cost.execute();
    commitSideDocuments();
    if (h.active()) {
        h.refresh();
        h.last();
    }
}

void TPROFS_TAB1::NumberLinesClick()
{
    gc::core::TData1 &d = data();
    const int order = companyText("TRIE").trimmed().toInt();
    const QString by = order == 1   ? QStringLiteral("COALESCE(NULLIF(L.DESIGN2, ''), A.DESIGN), L.LIG_ID")
                       : order == 2 ? QStringLiteral("A.REFER, L.LIG_ID")
                                    : QStringLiteral("L.LIG_ID");
    Statement walk(d.FBConnection1, &d.sideTransaction());
    walk.setSql(QStringLiteral("SELECT L.BON_ID, L.LIG_ID FROM OTHERS_LIG L LEFT JOIN ARTICLES A ON A.ART_ID = L.ART_ID\n"
                               "WHERE L.TP = 3 ORDER BY L.BON_ID, ") + by);
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
    walk.open();
    while (walk.fetch())
        rows.emplace_back(walk.value(0).toInt(), walk.value(1).toInt());
    walk.close();
    Statement number(d.FBConnection1, &d.sideTransaction());
    number.setSql(QStringLiteral("UPDATE OTHERS_LIG SET TRIE = :N WHERE LIG_ID = :ID"));
    std::int64_t bon = -1;
    int n = 0;
    for (const auto &[b, lig] : rows) {
        n = b == bon ? n + 1 : 1;
        bon = b;
        number.setParam(QStringLiteral("N"), n);
        number.setParam(QStringLiteral("ID"), lig);
        number.execute();
    }
    commitSideDocuments();
    Dataset &l = lines();
    l.setIndexFieldNames(QStringLiteral("TRIE"));
    if (l.active())
        l.refresh();
}

} // namespace gc::documents
