/*
 * Prints tax and contact lists of parties, and checks each party's opening balance against an
 * archived year. The TListe1 constructor prepares the LISTE query and lays out two reports over
 * empty memory tables. Its open method then runs the query for a period and copies the result into
 * the first table, which the ETAT 104 prints. The balance check needs two calls in order:
 * openArchive connects the second database, then openBalances compares it with the current one and
 * keeps only the parties that differ. TLISTE21 has no table of its own and prints straight from
 * the shared TIERS dataset.
 */
#include "reports/taxes/liste.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/privacy.h"
#include "core/rules/dueamount.h"
#include "core/schema/columns.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"

#include <QDir>

namespace gc::reports {

using gc::db::Value;

namespace {
// The parties' documents of `kind` over the period, a private user's own sales only (`own`).
// A party's VAT is the sum of its documents' VAT after their settlement discount, each
// rounded to the cent as the document stores and the journals print it (MONT_TVA2); its amount
// with tax is its amount before tax and that VAT.
QString listeSql(gc::core::DocKind kind, const QString &own)
{
    // The same expression goes into the text twice, as MONT_TVA2 and inside Mont_ttc, so that the
    // printed columns agree. Two documents of 100.00 and 50.00 before tax with 19.00 and 9.50 of
    // VAT give 150.00, 28.50 and 178.50.
    const QString vat = gc::core::proratedVatSql(QStringLiteral("d2."));
    // Both period bounds are included, and a party without a matching document gives no row.
    // Documents with reg_id 0 are left out: they hold the opening balances that openBalances
    // reads. The text stops after GROUP BY so that open can append an order line. Every plain
    // column selected must also stand in the GROUP BY, or the engine refuses the statement.
    return QStringLiteral(
               "SELECT DISTINCT COUNT(d1.TIERE_ID), d1.Societe,d1.ADRESSE,d1.RC, d1.NIF, d1.ART,d1.NIS,d1.ACTIVITE,"
               "d1.MOB AS STRUCTURE, Sum(d2.Mont_ht_brut-d2.Mont_remise-d2.Mont_Escom) as Mont_ht, "
               "Sum(d2.Mont_tva) as Mont_tva, Sum(%3) as MONT_TVA2, Sum(d2.MONT_ESCOM) as MONT_ESCOM, "
               "Sum(d2.MONT_REMISE) as MONT_REMISE, Sum(d2.MONT_HT_BRUT) as MONT_HT_BRUT, "
               "Sum(d2.Mont_ht_brut-d2.Mont_remise-d2.Mont_Escom+%3) as Mont_ttc "
               "FROM TIERS d1, BONS d2 WHERE (d2.TIERE_ID = d1.TIERE_ID) AND (d2.TP=%1) and (d2.reg_id<>0) "
               "AND (d2.BON_DATE>=:DT1) AND (d2.BON_DATE<=:DT2)%2 "
               "GROUP BY d1.TIERE_ID, d1.Societe,d1.ADRESSE,d1.RC, d1.NIF, d1.ART,d1.NIS,d1.ACTIVITE,d1.MOB")
        .arg(code(kind))
        .arg(own, vat);
}

// Shortens placedAt for header texts that need no mask: the empty fifth argument is the mask,
// which an amount or a date would need.
Cell at(int left, int width, const QString &t, const QString &expr = {}, const QString &name = {})
{
    return placedAt(left, width, t, expr, {}, name);
}
// A list of parties with the company header on each page, printed only with rows: the row
// number, the name and the address of `data` (both `width` wide), then `more` columns and cells.
ListSpec partyList(const QString &data, int width, const std::vector<Column> &more, std::vector<Cell> cells)
{
    // The name starts at 32 and the address at 34 + width, so the caller's first extra column must
    // start beyond 34 + 2 * width. With a width of 178 the address runs from 212 to 390 and the
    // next column starts at 392; with 220 it ends at 474 and the next starts at 476.
    ListSpec spec;
    spec.headerEveryPage = true;
    spec.printIfEmpty = false;
    spec.columns = {{QStringLiteral("NO"), QStringLiteral("N°"), 0, 30},
                    {QStringLiteral("NOM"), QStringLiteral("NOM ET PRENOM"), 32, width},
                    {QStringLiteral("ADR"), QStringLiteral("ADRESSE"), 34 + width, width}};
    spec.columns.insert(spec.columns.end(), more.begin(), more.end());
    // Cells are tied to their column by its key, so the keys NOM and ADR must match the columns
    // above. The caller supplies cells for its own columns only.
    cells.insert(cells.begin(), {fieldCell(QStringLiteral("NOM"), data, tbl::Tiers::Societe),
                                 fieldCell(QStringLiteral("ADR"), data, tbl::Tiers::Adresse)});
    spec.master = countedRows(data, QStringLiteral("NO"), std::move(cells));
    return spec;
}
} // namespace

// The privacy condition becomes part of the SQL text here, once per form; open binds its value at
// each run. It names the alias d2, the documents, because the restriction is on the sales and not
// on the parties.
TListe1::TListe1(gc::core::TData1 &data, gc::core::DocKind kind)
    : ReportForm(data),
      LISTE(query(QStringLiteral("LISTE"),
                  listeSql(kind, gc::core::SalesPrivacy::of(data).andCondition(QStringLiteral("d2"))))),
      QuickRep1(QStringLiteral("QuickRep1")), QuickRep2(QStringLiteral("QuickRep2")), kind_(kind)
{
    // The table bears the same name as the query, LISTE, since the layout's expressions look up
    // their fields as LISTE.something. A field added to the rows in open must also be declared in
    // this list.
    rows_ = std::make_unique<gc::report::MemoryData>(
        QStringLiteral("LISTE"),
        QStringList {QStringLiteral("NO"), QStringLiteral("CODE"), tbl::Tiers::Societe, tbl::Tiers::Adresse,
                     tbl::Tiers::Activite, QStringLiteral("ADRESSEACTIVITE"), QStringLiteral("STRUCTURE"),
                     tbl::Tiers::Rc, tbl::Tiers::Nif, tbl::Tiers::Art, tbl::Tiers::Nis, QStringLiteral("MONT_HT"),
                     QStringLiteral("MONT_TVA"), QStringLiteral("MONT_TVA2"), QStringLiteral("MONT_ESCOM"),
                     QStringLiteral("MONT_REMISE"), QStringLiteral("MONT_HT_BRUT"), QStringLiteral("MONT_TTC")});
    // Holds the differences that openBalances finds. SOLDE0 is the archived balance, SOLDE1 the
    // opening balance of the current year and ECART the first less the second.
    balances_ = std::make_unique<gc::report::MemoryData>(
        QStringLiteral("LISTE2"),
        QStringList {tbl::Tiers::TiereId, tbl::Tiers::Societe, tbl::Tiers::Adresse, QStringLiteral("SOLDE0"),
                     QStringLiteral("SOLDE1"), QStringLiteral("ECART")});
    // The layouts come after the two tables because each keeps a pointer to its table.
    // buildEtat104 goes first: it empties data_, and buildBalances counts on that.
    buildEtat104();
    buildBalances();
}

// Runs the query for the period, then copies its rows with the computed fields. The order line is
// appended as SQL after the GROUP BY, so it must be a clause that is valid there, or empty to
// leave the order to the engine.
void TListe1::open(const QDate &from, const QDate &to, const QString &orderLine)
{
    LISTE.close();
    LISTE.setParam(QStringLiteral("DT1"), from);
    LISTE.setParam(QStringLiteral("DT2"), to);
    // The condition placed in the text by the constructor needs its value before the query opens.
    gc::core::SalesPrivacy::of(data).bind(LISTE);
    if (!orderLine.isEmpty())
        LISTE.addSql(orderLine);
    LISTE.open();

    totalHT_ = totalTTC_ = gc::Money();
    int n = 0;
    for (LISTE.first(); !LISTE.eof(); LISTE.next()) {
        // Two short readers for the current row: v gives the raw value, m the same value as money
        // for the sums.
        auto v = [this](const char *f) { return LISTE.fieldByName(QString::fromLatin1(f)).value(); };
        auto m = [&](const char *f) { return v(f).toMoney(); };
        ++n;
        // The activity follows the address in brackets, and an empty activity adds no empty
        // brackets. "Centre" with "Transport" gives "Centre (Transport)"; without an activity it
        // stays "Centre".
        const QString adresse = v(tbl::Tiers::Adresse).toString(), activite = v(tbl::Tiers::Activite).toString();
        const QString adresseActivite =
            activite.isEmpty() ? adresse : adresse + QStringLiteral(" (") + activite + QStringLiteral(")");
        // NO and CODE both take the running number, which starts at 1 and follows the query's
        // order, so another order line renumbers the parties.
        rows_->addRow({{QStringLiteral("NO"), n},
                       {QStringLiteral("CODE"), n},
                       {tbl::Tiers::Societe, v(tbl::Tiers::Societe)},
                       {tbl::Tiers::Adresse, v(tbl::Tiers::Adresse)},
                       {tbl::Tiers::Activite, v(tbl::Tiers::Activite)},
                       {QStringLiteral("ADRESSEACTIVITE"), adresseActivite},
                       {QStringLiteral("STRUCTURE"), v("STRUCTURE")},
                       {tbl::Tiers::Rc, v(tbl::Tiers::Rc)},
                       {tbl::Tiers::Nif, v(tbl::Tiers::Nif)},
                       {tbl::Tiers::Art, v(tbl::Tiers::Art)},
                       {tbl::Tiers::Nis, v(tbl::Tiers::Nis)},
                       {QStringLiteral("MONT_HT"), v("MONT_HT")},
                       {QStringLiteral("MONT_TVA"), v("MONT_TVA")},
                       {QStringLiteral("MONT_TVA2"), m("MONT_TVA2")},
                       {QStringLiteral("MONT_ESCOM"), v("MONT_ESCOM")},
                       {QStringLiteral("MONT_REMISE"), v("MONT_REMISE")},
                       {QStringLiteral("MONT_HT_BRUT"), v("MONT_HT_BRUT")},
                       {QStringLiteral("MONT_TTC"), v("MONT_TTC")}});
        // These sums serve the callers of totalHT and totalTTC. The printed total line does not
        // use them: it sums the rows itself.
        totalHT_ += m("MONT_HT");
        totalTTC_ += m("MONT_TTC");
    }
    // The cursor goes back to the first row so that whoever walks the table next starts at the
    // top.
    rows_->first();
}

// Describes the ETAT 104 as a list: columns, two header lines of company identifiers, carried
// sums, one line per party and a total. The columns stand side by side with small gaps (the name
// ends at 232 and the address starts at 234), so widening one means moving all those to its right.
void TListe1::buildEtat104()
{
    ListSpec spec;
    spec.name = QStringLiteral("QuickRep1");
    spec.orientation = gc::report::Orientation::Landscape;
    spec.headerEveryPage = true;
    spec.printIfEmpty = false;
    // The identifiers and amounts whole; the name and the address wrap.
    spec.columns = {{QStringLiteral("NO"), QStringLiteral("N°"), 0, 30},
                    {QStringLiteral("NOM"), QStringLiteral("NOM ET PRENOM"), 32, 200},
                    {QStringLiteral("ADR"), QStringLiteral("ADRESSE"), 234, 250},
                    {QStringLiteral("RC"), QStringLiteral("R.C"), 486, kIdWidth},
                    {QStringLiteral("NIF"), QStringLiteral("N.I.F"), 612, kIdWidth},
                    {QStringLiteral("ART"), QStringLiteral("ART_IMP"), 738, 88},
                    {QStringLiteral("HT"), QStringLiteral("Mont_ht"), 828, kAmountWidth},
                    {QStringLiteral("TVA"), QStringLiteral("Mont_tva"), 942, kAmountWidth}};
    // Left edge of the right-hand identifiers in both header lines. The NIS label and value are
    // placed back from it, from 460 to 520 and from 520 to 720, which leaves 40 units before the
    // NIF label at 760.
    const int right = 760;
    Line ids;
    ids.name = QStringLiteral("Identifiants");
    ids.height = 18;
    ids.cells = {at(right, 60, QStringLiteral("R.C  :")),
                 at(right + 60, 200, gc::core::Company(data).tradeRegister(), {}, QStringLiteral("Rc")),
                 at(0, 300, QStringLiteral("ETAT 104 Exercice :  ") + gc::core::Company(data).fiscalYearText(), {},
                    QStringLiteral("Label2"))};
    Line ids2;
    ids2.name = QStringLiteral("Identifiants2");
    ids2.cells = {at(right, 60, QStringLiteral("NIF  :")),
                  at(right + 60, 200, gc::core::Company(data).taxNumber(), {}, QStringLiteral("NIF")),
                  at(0, 60, QStringLiteral("A.I   :")),
                  at(60, 200, gc::core::Company(data).taxArticle(), {}, QStringLiteral("ART")),
                  at(right - 300, 60, QStringLiteral("NIS :")),
                  at(right - 240, 200, gc::core::Company(data).statisticsNumber(), {}, QStringLiteral("Nis"))};
    spec.headerLines = {ids, ids2};
    // The sums carried over a page break use MONT_HT and MONT_TVA2, the fields of the columns
    // above them. Taking MONT_TVA here would make the carried VAT disagree with the lines and with
    // the final total.
    spec.carried = {exprCell(QStringLiteral("HT"), QStringLiteral("MONT_HT"), kAmount, QStringLiteral("REPORT1")),
                    exprCell(QStringLiteral("TVA"), QStringLiteral("MONT_TVA2"), kAmount, QStringLiteral("REPORT2"))};

    Block master;
    master.name = QStringLiteral("DetailBand1");
    master.data = QStringLiteral("LISTE");
    Line row;
    row.name = QStringLiteral("Ligne");
    // The address cell reads the computed field, which has the activity in it and is therefore
    // longer than the plain address; it wraps instead of being cut.
    Cell adr = exprCell(QStringLiteral("ADR"), QStringLiteral("LISTE.ADRESSEACTIVITE"), {}, QStringLiteral("CH4"));
    adr.wrap = true;
    Cell nom =
        exprCell(QStringLiteral("NOM"), QStringLiteral("LISTE.") + tbl::Tiers::Societe, {}, QStringLiteral("CH2"));
    nom.wrap = true;
    // The row number is counted by the report while it prints, not read from the NO field of the
    // table.
    row.cells = {exprCell(QStringLiteral("NO"), QStringLiteral("COUNT"), kCount, QStringLiteral("CH1")),
                 nom,
                 adr,
                 exprCell(QStringLiteral("RC"), QStringLiteral("LISTE.") + tbl::Tiers::Rc, {}, QStringLiteral("CH5")),
                 exprCell(QStringLiteral("NIF"), QStringLiteral("LISTE.") + tbl::Tiers::Nif, {}, QStringLiteral("CH6")),
                 exprCell(QStringLiteral("ART"), QStringLiteral("LISTE.") + tbl::Tiers::Art, {}, QStringLiteral("CH7")),
                 exprCell(QStringLiteral("HT"), QStringLiteral("LISTE.MONT_HT"), kAmount, QStringLiteral("CH8")),
                 exprCell(QStringLiteral("TVA"), QStringLiteral("LISTE.MONT_TVA2"), kAmount, QStringLiteral("CH9"))};
    master.rows = {row};
    Line total;
    total.name = QStringLiteral("Total");
    total.frame = true;
    // Closes the list over all its rows. With three parties the lines print 1, 2 and 3, and COUNT
    // gives 3 here as their number.
    total.cells = {
        exprCell(QStringLiteral("NO"), QStringLiteral("COUNT"), kCount, QStringLiteral("NB")),
        textCell(QStringLiteral("NOM"), QStringLiteral("TOTAL  :"), true),
        exprCell(QStringLiteral("HT"), QStringLiteral("SUM(LISTE.MONT_HT)"), kAmount, QStringLiteral("T_HT")),
        exprCell(QStringLiteral("TVA"), QStringLiteral("SUM(LISTE.MONT_TVA2)"), kAmount, QStringLiteral("T_TVA"))};
    Line blank;
    blank.name = QStringLiteral("Blanc");
    blank.height = 40;
    master.footer = {total, blank};
    spec.master = master;

    // The layout is built with an empty data_, then tied by hand to the memory table. The table is
    // set twice on purpose: as master it drives the detail lines, as added data it lets the
    // expressions find LISTE.
    data_.clear();
    build(QuickRep1, spec); // LISTE is added below, once its data exists
    QuickRep1.master = rows_.get();
    QuickRep1.addData(rows_.get());
}

// Lays out the check with the shared party list and three amount columns. Every cell reads a field
// of LISTE2, the memory table that openBalances fills.
void TListe1::buildBalances()
{
    const QString d = QStringLiteral("LISTE2");
    ListSpec spec = partyList(d, 178,
                              {{QStringLiteral("S0"), QStringLiteral("Solde Archive"), 392, kAmountWidth},
                               {QStringLiteral("S1"), QStringLiteral("Solde initial"), 506, kAmountWidth},
                               {QStringLiteral("EC"), QStringLiteral("Ecart"), 620, kAmountWidth}},
                              {fieldCell(QStringLiteral("S0"), d, QStringLiteral("SOLDE0"), kAmount),
                               fieldCell(QStringLiteral("S1"), d, QStringLiteral("SOLDE1"), kAmount),
                               fieldCell(QStringLiteral("EC"), d, QStringLiteral("ECART"), kAmount)});
    spec.name = QStringLiteral("QuickRep2");
    spec.title = QStringLiteral("LISTE DES CLIENTS");
    // The check compares two balances and covers no period, so there are no dates to print.
    spec.periodLabels = false;
    build(QuickRep2, spec);
    QuickRep2.master = balances_.get();
    QuickRep2.addData(balances_.get());
}

// The path is made of the root, the year and the folder number padded to two digits: year 2023 and
// folder 7 give 2023/GC07/GESTION.FDB under the root, and folder 123 gives GC123.
void TListe1::openArchive(const QString &root, int year, int folderId)
{
    auto path = [&](int y) {
        return QDir(root).filePath(QStringLiteral("%1/GC%2/GESTION.FDB").arg(y).arg(folderId, 2, 10, QLatin1Char('0')));
    };
    FBConnection1.close();
    // The archive is opened with the settings of the current connection; only the path differs.
    gc::db::ConnectParams params = data.FBConnection1.params();
    params.path = path(year);
    FBConnection1.setParams(params);
    try {
        FBConnection1.connect();
    } catch (const gc::db::Error &) {
        // The fallback follows any database error, not only an absent file. The second attempt
        // stands outside the try, so its failure reaches the caller: for 2023, an error comes out
        // only when 2022 fails too.
        FBConnection1.close();
        params.path = path(year - 1);
        FBConnection1.setParams(params);
        FBConnection1.connect();
    }
}

// The two balances live in different databases, so they are not joined in SQL: each is read into a
// map by party id, then matched while walking the parties of the role. FBConnection1 must already
// be connected by openArchive.
void TListe1::openBalances(gc::core::PartyRole tr)
{
    // The archive's closing balance of each party.
    std::map<std::int64_t, gc::Money> archived;
    {
        // The archive is only consulted, hence a read-only transaction. The block ends its life,
        // and that of its dataset, before the current database is read.
        gc::db::Transaction archiveTx(FBConnection1);
        archiveTx.setReadOnly(true);
        gc::db::Dataset solde0(QStringLiteral("SOLDE0"));
        solde0.setConnection(&FBConnection1);
        solde0.setTransaction(&archiveTx);
        // The sign follows the role, so that what a customer owes and what a supplier is owed both
        // come out positive. With T_CREANCE at 500 and T_DETTE at 200, a customer has 300 and a
        // supplier -300.
        solde0.setSql(tr == gc::core::PartyRole::Customer
                          ? QStringLiteral("SELECT d1.TIERE_ID, (d1.T_CREANCE-d1.T_DETTE) as solde FROM TIERS d1")
                          : QStringLiteral("SELECT d1.TIERE_ID, (d1.T_DETTE-d1.T_CREANCE) as solde FROM TIERS d1"));
        solde0.open();
        for (solde0.first(); !solde0.eof(); solde0.next()) {
            const auto id = solde0.fieldByName(tbl::Tiers::TiereId).value().toInt();
            if (!archived.count(id))
                archived[id] = solde0.fieldByName(QStringLiteral("SOLDE")).asMoney();
        }
        // The dataset is closed before the transaction it reads in is committed.
        solde0.close();
        archiveTx.commit();
    }
    // This year's opening balance: the first document with payment mode 0.
    std::map<std::int64_t, gc::Money> opening;
    // The query is created at the first call and found again by its name at later ones, so that
    // the form holds one dataset called SOLDE1. The balance is the gross amount less Mont_p.
    gc::db::Dataset &solde1 =
        findQuery(QStringLiteral("SOLDE1"))
            ? *findQuery(QStringLiteral("SOLDE1"))
            : query(QStringLiteral("SOLDE1"),
                    QStringLiteral("SELECT d1.TIERE_ID,(d2.Mont_ht_brut-d2.Mont_p) as solde FROM TIERS d1, "
                                   "BONS d2 WHERE (d2.TIERE_ID = d1.TIERE_ID) AND (d2.reg_id=0)"));
    solde1.open();
    for (solde1.first(); !solde1.eof(); solde1.next()) {
        const auto id = solde1.fieldByName(tbl::Tiers::TiereId).value().toInt();
        if (!opening.count(id))
            opening[id] = solde1.fieldByName(QStringLiteral("SOLDE")).asMoney();
    }
    gc::db::Dataset &liste2 =
        findQuery(QStringLiteral("LISTE2"))
            ? *findQuery(QStringLiteral("LISTE2"))
            : query(QStringLiteral("LISTE2"), QStringLiteral("SELECT d1.TIERE_ID, d1.Societe,d1.ADRESSE FROM "
                                                             "TIERS d1 WHERE d1.TR=:TR ORDER BY d1.Societe"));
    // The role may change between two calls, so the query is closed, given its new parameter and
    // opened again. Its sort on Societe gives the printed order.
    liste2.close();
    liste2.setParam(QStringLiteral("TR"), code(tr));
    liste2.open();
    for (liste2.first(); !liste2.eof(); liste2.next()) {
        const auto id = liste2.fieldByName(tbl::Tiers::TiereId).value().toInt();
        // A party the archive does not know closed the year at nothing: it is compared with 0.
        const Value s0 = Value(archived.count(id) ? archived[id] : gc::Money());
        // A party with no opening document keeps a null SOLDE1, unlike SOLDE0, which becomes a
        // zero amount.
        const Value s1 = opening.count(id) ? Value(opening[id]) : Value();
        // The difference keeps its sign: 1200.00 archived against 1000.00 opened gives 200.00, and
        // the reverse gives -200.00. Both are listed; only an exact zero is dropped.
        const gc::Money ecart = s0.toMoney() - s1.toMoney();
        if (ecart.isZero())
            continue; // AC = |SOLDE0 - SOLDE1| > 0 only
        balances_->addRow({{tbl::Tiers::TiereId, Value(std::int64_t(id))},
                           {tbl::Tiers::Societe, liste2.fieldByName(tbl::Tiers::Societe).value()},
                           {tbl::Tiers::Adresse, liste2.fieldByName(tbl::Tiers::Adresse).value()},
                           {QStringLiteral("SOLDE0"), s0},
                           {QStringLiteral("SOLDE1"), s1},
                           {QStringLiteral("ECART"), Value(ecart)}});
    }
    balances_->first();
    // The layout was built with the customers' title before the role was known, so the label is
    // set again for either role.
    setLabel(QuickRep2, QStringLiteral("TIT1"),
             tr == gc::core::PartyRole::Supplier ? QStringLiteral("LISTE DES FOURNISSEURS")
                                                 : QStringLiteral("LISTE DES CLIENTS"));
}

// ---- TLISTE21 ----

TLISTE21::TLISTE21(gc::core::TData1 &data) : ReportForm(data), QuickRep1(QStringLiteral("QuickRep1"))
{
    // The shared dataset is handed over before build, so that the layout's TIERS fields can be
    // found. Nothing is copied: the list prints the rows in the state the dataset has at that
    // time.
    dataOf(data.TIERS);
    const QString d = QStringLiteral("TIERS");
    const ListSpec spec = partyList(
        d, 220,
        {{QStringLiteral("TEL"), QStringLiteral("Tel"), 476, 150},
         {QStringLiteral("FAX"), QStringLiteral("Fax"), 628, 100}},
        {fieldCell(QStringLiteral("TEL"), d, tbl::Tiers::Tel), fieldCell(QStringLiteral("FAX"), d, tbl::Tiers::Fax)});
    build(QuickRep1, spec);
    // "TEL" + three spaces + "MOB": a text the expressions cannot join, set before each line.
    if (auto *detail = QuickRep1.band(gc::report::BandKind::Detail)) {
        // The TEL cell made by build serves only for its position. The new label takes its place
        // and the cell is disabled, or the two texts would print over each other.
        auto *tel = QuickRep1.itemAs<gc::report::ExprText>(QStringLiteral("TEL"));
        auto *telText = &detail->add<gc::report::Label>(QStringLiteral("TELMOB"));
        if (tel) {
            telText->setGeometry(tel->left, tel->top, tel->width, tel->height);
            tel->enabled = false;
        }
        // The hook keeps a plain pointer to the shared dataset, so the data object must outlive
        // this report. It runs before each detail line and reads the party the dataset then stands
        // on.
        gc::db::Dataset *tiers = &data.TIERS;
        detail->beforePrint = [tiers, telText](gc::report::Band &, bool &) {
            telText->caption = tiers->fieldByName(tbl::Tiers::Tel).asString() + QStringLiteral("   ")
                               + tiers->fieldByName(tbl::Tiers::Mob).asString();
        };
    }
}

} // namespace gc::reports
