/*
 * Lays out three tax statements: the VAT by rate split by payment mode, the stamp duty on
 * purchases and sales, and the VAT to recover on purchases and expenses. In each constructor the
 * queries are written first, then handed to the form with dataOf, and only then is the layout
 * built, since its expressions name the datasets. Tetva1::open and TTvaFour1::open later set the
 * period and open the queries. The sums of a period are made partly in SQL and partly by SUM
 * expressions in the layouts, so a field renamed in a query must be renamed in the layout too.
 */
#include "reports/taxes/taxes.h"

#include "core/company.h"
#include "core/data.h"
#include "core/privacy.h"
#include "core/rules/dueamount.h"
#include "core/schema/columns.h"
#include "platform/db/field.h"

namespace gc::reports {

using gc::db::Dataset;

namespace {
// The lines' amounts and VAT by rate over the period, of the documents `payment` keeps and, for a
// private user, of their own sales only (`own`). Each document's lines of a rate are counted as the
// document stores them (each line's amount and discount rounded to the cent, its VAT rounded once
// on the rate's sum), then the documents are added: every figure stays exact and within the
// engine's scaled integers, and the global block's VAT is the sum of the documents' VAT.
QString vatSql(const char *payment, const QString &own)
{
    // The inner query groups by document and rate, the outer one adds the documents. A line of 3
    // at 33.34 with a discount of 10 gives 100.02 less 10.00, so 90.02, and at 19 a VAT of 17.10
    // when it is the document's only line. AV multiplies both parts, so -1 subtracts a line. A
    // rate absent from the TVA table is dropped; EXISTS tests this without multiplying rows as a
    // join could. Both inserted conditions must start with AND or be empty, and can use the alias
    // B.
    return QStringLiteral(
               "SELECT G.TVA, SUM(G.B - G.R) AS MONTANT_HT, SUM(ROUND((G.B - G.R) * G.TVA / 100, 2)) AS MONTANT_TVA "
               "FROM (SELECT BL.BON_ID, BL.TVA AS TVA, SUM(ROUND(BL.QUANTITE * BL.PRIX, 2) * BL.AV) AS B, "
               "SUM(ROUND(CAST(ROUND(BL.QUANTITE * BL.PRIX, 2) AS NUMERIC(18,2)) * BL.RMS / 100, 2) * BL.AV) AS R "
               "FROM BONS_LIG BL, BONS B WHERE (B.TP=:TP1 OR B.TP=:TP2) AND (BL.BON_ID = B.BON_ID) "
               "AND (B.BON_DATE>=:dt1 AND B.BON_DATE<=:dt2) %1%2 GROUP BY BL.BON_ID, BL.TVA) G "
               "WHERE EXISTS (SELECT 1 FROM TVA T WHERE T.TVA = G.TVA) GROUP BY G.TVA ORDER BY G.TVA")
        .arg(QLatin1String(payment), own);
}

// The stamp statement's sums over the documents of kind `tp` of the period, each document's
// figures as it stores and owes them: what it owes less its stamp (every discount taken off, the
// VAT after the settlement discount), that VAT, and its stamp.
QString stampSql(int tp)
{
    // A null TIMBRE counts as zero in the subtraction; otherwise the difference would be null and
    // SUM would skip the whole document. A document owing 1200.00 with a stamp of 10.00 adds
    // 1190.00. Mont_P carries the VAT. Without a GROUP BY the query returns exactly one row, with
    // null sums when no document matches, and it ends in its WHERE clause so that a caller can
    // append a condition.
    return QStringLiteral("SELECT SUM(%1 - COALESCE(TIMBRE, 0)) as mont_ttc, SUM(%2) as Mont_P, SUM(TIMBRE) as TIMBRE "
                          "From BONS WHERE (TP=%3) AND (BON_DATE>=:dt1 AND BON_DATE<=:dt2)")
        .arg(gc::core::dueSql(), gc::core::proratedVatSql())
        .arg(tp);
}

// An expression cell with a choice of bold, which exprCell does not take; the total lines use it.
Cell col(const QString &column, const QString &expr, const QString &mask = {}, const QString &name = {},
         bool bold = false)
{
    Cell c = exprCell(column, expr, mask, name);
    c.bold = bold;
    return c;
}
} // namespace

// ---- Tetva1 ----

// By REG_ID: 3 PaymentMode::Cheque or 4 Transfer (the bank), 2 Cash or 5 Deposit (the till), 1 OnCredit.

Tetva1::Tetva1(gc::core::TData1 &data)
    : ReportForm(data), Query1(query(QStringLiteral("Query1"),
                                     vatSql("AND (B.REG_ID=3 OR B.REG_ID=4)",
                                            gc::core::SalesPrivacy::of(data).andCondition(QStringLiteral("B"))))),
      Query2(
          query(QStringLiteral("Query2"), vatSql("AND (B.REG_ID=2 OR B.REG_ID=5)",
                                                 gc::core::SalesPrivacy::of(data).andCondition(QStringLiteral("B"))))),
      Query3(query(QStringLiteral("Query3"),
                   vatSql("AND (B.REG_ID=1)", gc::core::SalesPrivacy::of(data).andCondition(QStringLiteral("B"))))),
      Query4(query(QStringLiteral("Query4"),
                   vatSql("", gc::core::SalesPrivacy::of(data).andCondition(QStringLiteral("B"))))),
      QuickRep1(QStringLiteral("QuickRep1"))
{
    // The columns serve for positions here. Their own header is turned off because each of the
    // four blocks prints its heads under its subtitle.
    ListSpec spec;
    spec.headerEveryPage = true;
    spec.columnHeader = false;
    spec.columns = {{QStringLiteral("TVA"), QStringLiteral("TVA"), 60, 80},
                    {QStringLiteral("HT"), QStringLiteral("Montant_HT"), 150, 180},
                    {QStringLiteral("MTVA"), QStringLiteral("Montant_TVA"), 340, 170},
                    {QStringLiteral("TTC"), QStringLiteral("Montant_TTC"), 520, 180}};
    // The global block has its own query without a payment condition; it is not the sum of the
    // other three. A document whose REG_ID is none of 1 to 5 therefore counts there and nowhere
    // else.
    const std::pair<Dataset *, const char *> blocks[] = {{&Query1, "(Reçu par Cheque)"},
                                                         {&Query2, "(Reçu en Espesse )"},
                                                         {&Query3, "(Non Reglée)"},
                                                         {&Query4, "(Globale)"}};
    int n = 0;
    for (const auto &[q, subtitle] : blocks) {
        ++n;
        // The amount with tax is not in the SQL, so the field is added to the dataset before it
        // opens and computed for each row: 90.02 and 17.10 give 107.12.
        q->addField(QStringLiteral("MONTANT_TTC"), gc::db::FieldKind::Calculated, gc::db::ValueType::Money);
        // The handler works on the dataset it receives and captures nothing, so the same code
        // serves the four queries.
        q->onCalcFields = [](Dataset &d) {
            d.fieldByName(QStringLiteral("MONTANT_TTC"))
                .setAsMoney(d.fieldByName(QStringLiteral("MONTANT_HT")).asMoney()
                            + d.fieldByName(QStringLiteral("MONTANT_TVA")).asMoney());
        };
        dataOf(*q);
        // The query's name does two jobs: it is the dataset the expressions read, and the prefix
        // that keeps item names apart, as in Query1_TVA and Query2_TVA.
        const QString name = q->name();
        Block b;
        b.name = QStringLiteral("QRSubDetail%1").arg(n);
        b.data = name;
        // A payment mode without any row in the period prints nothing, neither its heading nor its
        // total.
        b.onlyWithRows = true;
        Line head;
        head.name = name + QStringLiteral("_Titre");
        head.frame = true;
        head.height = 22;
        head.cells = {placedAt(150, 200, QStringLiteral("ETAT de la TVA")),
                      placedAt(350, 250, QString::fromUtf8(subtitle), {}, {}, name + QStringLiteral("_SousTitre"))};
        Line heads;
        heads.name = name + QStringLiteral("_Entetes");
        heads.color = QColor(211, 211, 211);
        // The heads are copied from the column list, so that a column added or renamed above
        // follows in all four blocks.
        for (const Column &c : spec.columns)
            heads.cells.push_back(textCell(c.key, c.header, true));
        b.heading = {head, heads};
        Line row;
        row.name = name + QStringLiteral("_Ligne");
        row.cells = {
            col(QStringLiteral("TVA"), name + QLatin1Char('.') + tbl::Tva::Tva, kCount, name + QStringLiteral("_TVA")),
            col(QStringLiteral("HT"), name + QStringLiteral(".MONTANT_HT"), kAmountWide, name + QStringLiteral("_HT")),
            col(QStringLiteral("MTVA"), name + QStringLiteral(".MONTANT_TVA"), kAmountWide,
                name + QStringLiteral("_MTVA")),
            col(QStringLiteral("TTC"), name + QStringLiteral(".MONTANT_TTC"), kAmountWide,
                name + QStringLiteral("_TTC"))};
        b.rows = {row};
        Line total;
        total.name = name + QStringLiteral("_Total");
        total.frame = true;
        // Each total adds the rows of its own block. They are rates already rounded document by
        // document, so the printed lines add up to the printed total.
        total.cells = {textCell(QStringLiteral("TVA"), QStringLiteral("TOTAL :"), true),
                       col(QStringLiteral("HT"), QStringLiteral("SUM(%1.MONTANT_HT)").arg(name), kAmountWide,
                           name + QStringLiteral("_SHT"), true),
                       col(QStringLiteral("MTVA"), QStringLiteral("SUM(%1.MONTANT_TVA)").arg(name), kAmountWide,
                           name + QStringLiteral("_STVA"), true),
                       col(QStringLiteral("TTC"), QStringLiteral("SUM(%1.MONTANT_TTC)").arg(name), kAmountWide,
                           name + QStringLiteral("_STTC"), true)};
        Line gap;
        gap.name = name + QStringLiteral("_Blanc");
        gap.height = 12;
        b.footer = {total, gap};
        spec.blocks.push_back(b);
    }
    build(QuickRep1, spec);
}

// Runs the four queries over the same period and document kinds. The conditions on TP1 and TP2 are
// joined by OR, so passing the same kind twice selects that one kind.
void Tetva1::open(int tp1, int tp2, const QDate &from, const QDate &to)
{
    for (Dataset *q : {&Query1, &Query2, &Query3, &Query4}) {
        // Closing first lets the form be run again with other dates; the queries must not open
        // before all parameters, the private user's included, have their values.
        q->close();
        q->setParam(QStringLiteral("TP1"), tp1);
        q->setParam(QStringLiteral("TP2"), tp2);
        q->setParam(QStringLiteral("dt1"), from);
        q->setParam(QStringLiteral("dt2"), to);
        gc::core::SalesPrivacy::of(data).bind(*q);
        q->open();
    }
}

// ---- TTMBA1 ----

TTMBA1::TTMBA1(gc::core::TData1 &data)
    : ReportForm(data), TMBAch(query(QStringLiteral("TMBAch"), stampSql(1))),
      TMBVen(query(QStringLiteral("TMBVen"), stampSql(2) + gc::core::SalesPrivacy::of(data).andCondition())),
      QuickRep1(QStringLiteral("QuickRep1"))
{
    // Only the sales query has the privacy condition in its text, so only it has a value to bind.
    // The period, dt1 and dt2, is set by whoever opens the two queries.
    gc::core::SalesPrivacy::of(data).bind(TMBVen);
    dataOf(TMBAch);
    dataOf(TMBVen);
    ListSpec spec;
    spec.leaveTitleInPlace = true;
    spec.periodCaption = QStringLiteral("Periode Du :");
    spec.columnHeader = false;
    // Makes the four lines of one statement: title, heads, values and a gap. The query's name
    // again serves as the dataset in the expressions and as the prefix of the item names, which
    // keeps the two statements apart.
    auto block = [](const QString &q, const QString &title, int left) {
        std::vector<Line> lines;
        Line t;
        t.name = q + QStringLiteral("_Titre");
        t.frame = true;
        t.height = 22;
        // The title is 330 wide, the width of the three value columns of 110 below it; changing
        // one means changing the others.
        t.cells = {placedAt(left, 330, title)};
        t.cells.front().bold = true;
        Line h;
        h.name = q + QStringLiteral("_Entetes");
        h.color = QColor(211, 211, 211);
        // The heads say what the values are: the amount with its VAT (stamp left out), the VAT, the stamp.
        h.cells = {placedAt(left, 110, QStringLiteral("Mont_TTC"), {}, {}, q + QStringLiteral("_H_TTC")),
                   placedAt(left + 110, 110, QStringLiteral("Mont_TVA"), {}, {}, q + QStringLiteral("_H_TVA")),
                   placedAt(left + 220, 110, QStringLiteral("Timbre"), {}, {}, q + QStringLiteral("_H_TIMBRE"))};
        Line v;
        v.name = q + QStringLiteral("_Valeurs");
        v.frame = true;
        // The VAT column reads MONT_P, the name stampSql gives to the sum of the VAT.
        v.cells = {
            placedAt(left, 110, {}, q + QStringLiteral(".MONT_TTC"), kAmount, q + QStringLiteral("_TTC")),
            placedAt(left + 110, 110, {}, q + QStringLiteral(".MONT_P"), kAmount, q + QStringLiteral("_TVA")),
            placedAt(left + 220, 110, {}, q + QStringLiteral(".TIMBRE"), kAmount, q + QStringLiteral("_TIMBRE"))};
        Line gap;
        gap.name = q + QStringLiteral("_Blanc");
        gap.height = 20;
        return std::vector<Line> {t, h, v, gap};
    };
    // The lines go into the detail and not into blocks: each query returns a single row of sums,
    // so there are no rows to walk. Both statements start at the left edge, and the purchases
    // stand above the sales.
    for (const Line &l : block(QStringLiteral("TMBAch"), QStringLiteral("ETAT DU TIMBRE ACHATS"), 0))
        spec.detail.push_back(l);
    for (const Line &l : block(QStringLiteral("TMBVen"), QStringLiteral("ETAT DU TIMBRE VENTES"), 0))
        spec.detail.push_back(l);
    build(QuickRep1, spec);
    QuickRep1.title = QStringLiteral("ETAT DU TIMBRE"); // no printed title: the two blocks carry theirs
}

// ---- TTvaFour1 ----

TTvaFour1::TTvaFour1(gc::core::TData1 &data)
    : ReportForm(data),
      ACHATS(query(QStringLiteral("ACHATS"),
                   QStringLiteral("SELECT B.*, T.SOCIETE, T.ADRESSE, T.RC, T.NIS FROM BONS B "
                                  "LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID "
                                  "WHERE B.TP=1 AND B.RG=0 AND B.BON_DATE>=:JDT1 AND B.BON_DATE<=:JDT2 "
                                  "ORDER BY B.TIERE_ID, B.BON_DATE, B.BON_NUM"))),
      FRAIS(query(QStringLiteral("FRAIS"),
                  QStringLiteral("SELECT F.* FROM FRAIS F WHERE F.TP=0 AND F.FRAIS_DATE>=:JDT1 AND F.FRAIS_DATE<=:JDT2 "
                                 "ORDER BY F.FRAIS_DATE"))),
      // Expenses only in the grand total (FRAIS.TP = 0), as in the expense list above it.
      Query1(query(
          QStringLiteral("Query1"),
          QStringLiteral("Select SUM(D1.Mont_ht_brut-Mont_remise-Mont_escom) as Mont_ht1,SUM(D1.Mont_tva) as Mont_tva1 "
                         "from BONS D1 WHERE (D1.TP=1) AND (D1.BON_DATE>=:dt1)AND (D1.BON_DATE<=:dt2) UNION ALL "
                         "Select SUM(D2.mont_ht) as Mont_ht1,SUM(D2.Mont_tva) as Mont_tva1 from FRAIS D2 WHERE "
                         "(D2.TP=0) AND (D2.FRAIS_DATE>=:dt1)AND (D2.FRAIS_DATE<=:dt2)"))),
      QuickRep1(QStringLiteral("QuickRep1")), QuickRep2(QStringLiteral("QuickRep2")),
      QuickRep3(QStringLiteral("QuickRep3"))
{
    // The amount before VAT as the purchases' screen computes it.
    ACHATS.addField(QStringLiteral("MONT_HT"), gc::db::FieldKind::Calculated, gc::db::ValueType::Money);
    // Gross amount less discount and less settlement discount: 1000.00 with 50.00 and 19.00 gives
    // 931.00. Query1 has the same formula in SQL for its purchases, so a change here must be made
    // there as well.
    ACHATS.onCalcFields = [](Dataset &d) {
        const auto money = [&d](const char *f) { return d.fieldByName(QString::fromLatin1(f)).asMoney(); };
        d.fieldByName(QStringLiteral("MONT_HT"))
            .setAsMoney(money(tbl::Bons::MontHtBrut) - money(tbl::Bons::MontRemise) - money(tbl::Bons::MontEscom));
    };
    // Each of the three reports below reads one of these datasets, so they are handed over before
    // the first build.
    dataOf(ACHATS);
    dataOf(FRAIS);
    // Query1 returns two rows, one for the purchases and one for the expenses, which the last
    // report adds. UNION ALL matters: a plain UNION would merge the two rows if their amounts were
    // equal, and half the total would be lost.
    dataOf(Query1);
    // The identifiers and amounts whole; the supplier's name and address wrap.
    const std::vector<Column> columns = {{QStringLiteral("SOC"), QStringLiteral("SOCIETE"), 0, 200},
                                         {QStringLiteral("ADR"), QStringLiteral("Adresse"), 202, 216},
                                         {QStringLiteral("RC"), QStringLiteral("RC"), 420, kIdWidth},
                                         {QStringLiteral("NIS"), QStringLiteral("NIS"), 546, kIdWidth},
                                         {QStringLiteral("DATE"), QStringLiteral("DATE"), 672, 72},
                                         {QStringLiteral("NUM"), QStringLiteral("N° Fact"), 746, 84},
                                         {QStringLiteral("HT"), QStringLiteral("Mont_HT"), 832, kAmountWidth},
                                         {QStringLiteral("TVA"), QStringLiteral("Mont_TVA"), 946, kAmountWidth}};
    // The fields each list reads: the party's name and address, the document's date and number, its
    // amounts before VAT and of VAT.
    struct Fields {
        // The calls below fill these members by position, so their order must stay in step with
        // the two lists of field names.
        const char *company, *address, *date, *num, *ht, *vat;
    };
    // Builds one list with its total, for the purchases and then for the expenses. Both use the
    // same columns, so that the amounts stand under each other from one list to the next.
    auto list = [&](Report &report, const QString &ds, const std::vector<Line> &title, const Fields &f, bool ids,
                    const QString &totalCaption) {
        ListSpec spec;
        spec.name = report.name;
        spec.orientation = gc::report::Orientation::Landscape;
        // The company block is left out because the title lines of the first list already carry
        // the company's name and tax article.
        spec.companyHeader = false;
        spec.headerLines = title;
        spec.columns = columns;
        Block master;
        master.name = QStringLiteral("DetailBand1");
        master.data = ds;
        Line row;
        row.name = QStringLiteral("Ligne");
        row.cells = {
            col(QStringLiteral("SOC"), ds + QLatin1Char('.') + QLatin1String(f.company), {}, QStringLiteral("SOCIETE")),
            col(QStringLiteral("ADR"), ds + QLatin1Char('.') + QLatin1String(f.address), {}, QStringLiteral("ADRESSE")),
            col(QStringLiteral("DATE"), ds + QLatin1Char('.') + QLatin1String(f.date), kDate, QStringLiteral("DATE")),
            col(QStringLiteral("NUM"), ds + QLatin1Char('.') + QLatin1String(f.num), {}, QStringLiteral("NUM")),
            col(QStringLiteral("HT"), ds + QLatin1Char('.') + QLatin1String(f.ht), kAmount, QStringLiteral("MONT_HT")),
            col(QStringLiteral("TVA"), ds + QLatin1Char('.') + QLatin1String(f.vat), kAmount,
                QStringLiteral("MONT_TVA"))};
        // The indexes 0 and 1 are the company and the address, so these two cells must stay first
        // in the row.
        row.cells[0].wrap = row.cells[1].wrap = true;
        // Only the purchases have RC and NIS, which their query joins from TIERS. The expenses
        // leave the two columns blank. The cells can be added last because each finds its column
        // by key, not by its place in the row.
        if (ids) {
            row.cells.push_back(
                col(QStringLiteral("RC"), ds + QLatin1Char('.') + tbl::Tiers::Rc, {}, QStringLiteral("RC")));
            row.cells.push_back(
                col(QStringLiteral("NIS"), ds + QLatin1Char('.') + tbl::Tiers::Nis, {}, QStringLiteral("NIS")));
        }
        master.rows = {row};
        Line total;
        total.name = QStringLiteral("Total");
        total.frame = true;
        // The sums name MONT_HT and MONT_TVA directly, whereas the row cells take their field
        // names from f, so a dataset listed here must have fields with those two names. The count
        // and the word after it read together, as in "12 Factures".
        total.cells = {
            textCell(QStringLiteral("SOC"), totalCaption, true),
            col(QStringLiteral("DATE"), QStringLiteral("COUNT"), kCount, QStringLiteral("NB")),
            textCell(QStringLiteral("NUM"), QStringLiteral("Factures")),
            col(QStringLiteral("HT"), QStringLiteral("SUM(%1.MONT_HT)").arg(ds), kAmount, QStringLiteral("T_HT"), true),
            col(QStringLiteral("TVA"), QStringLiteral("SUM(%1.MONT_TVA)").arg(ds), kAmount, QStringLiteral("T_TVA"),
                true)};
        master.footer = {total};
        spec.master = master;
        build(report, spec);
    };
    // Wraps a few cells into a named header line, 20 high unless told otherwise.
    auto line = [](const QString &name, std::vector<Cell> cells, int height = 20) {
        Line l;
        l.name = name;
        l.height = height;
        l.cells = std::move(cells);
        return l;
    };
    Cell title = placedAt(300, 460, QStringLiteral("ETAT DE RECUPERATION DE LA TVA"), {}, {}, QStringLiteral("TIT1"));
    title.bold = true;
    // Heads the whole statement, as it belongs to the first list printed. The dt1 cell is left
    // empty and named, so that the month can be written into it once the period is known.
    std::vector<Line> head1 {
        line(QStringLiteral("Titre"), {title}, 26),
        line(QStringLiteral("Mois"), {placedAt(300, 90, QStringLiteral("Mois de :")),
                                      placedAt(392, 300, QString(), {}, {}, QStringLiteral("dt1"))}),
        line(QStringLiteral("Nom"),
             {placedAt(0, 170, QStringLiteral("Nom / Raison Sociale :")),
              placedAt(172, 400, gc::core::Company(data).companyName(), {}, {}, QStringLiteral("Nom1"))}),
        line(QStringLiteral("Art"),
             {placedAt(0, 170, QStringLiteral("Article d'Imposition :")),
              placedAt(172, 400, gc::core::Company(data).taxArticle(), {}, {}, QStringLiteral("Ar"))}),
        line(QStringLiteral("Sous"), {placedAt(0, 300, QStringLiteral("TVA des Achats"))})};
    // The purchases' amount before VAT is their calculated MONT_HT; an expense stores its own.
    list(QuickRep1, QStringLiteral("ACHATS"), head1,
         {tbl::Tiers::Societe, tbl::Tiers::Adresse, tbl::Bons::BonDate, tbl::Bons::BonNum, "MONT_HT",
          tbl::Bons::MontTva},
         true, QStringLiteral("TOTAL  (1) :"));
    // The expenses carry their own party name and address in FRAIS, with no join to TIERS, hence
    // no identifiers. Their heading is a single line because they follow the purchases in the same
    // document.
    list(QuickRep2, QStringLiteral("FRAIS"),
         {line(QStringLiteral("Sous"), {placedAt(0, 300, QStringLiteral("TVA des Frais"))})},
         {tbl::Frais::Societe, tbl::Frais::Adresse, tbl::Frais::FraisDate, tbl::Frais::NFact, tbl::Frais::MontHt,
          tbl::Frais::MontTva},
         false, QStringLiteral("TOTAL  (2) :"));

    // The last part prints nothing but the grand total. It keeps the columns of the two lists,
    // with their header off, so that its sums fall under the same amount columns.
    ListSpec grand;
    grand.name = QStringLiteral("QuickRep3");
    grand.orientation = gc::report::Orientation::Landscape;
    grand.companyHeader = false;
    grand.columns = columns;
    grand.columnHeader = false;
    Block rows;
    rows.name = QStringLiteral("QRSubDetail1");
    rows.data = QStringLiteral("Query1");
    // A line one unit high without cells: the block has to walk the two rows of Query1 for the
    // sums to be made, but the rows themselves are not meant to be seen.
    Line none;
    none.name = QStringLiteral("Ligne");
    none.height = 1;
    rows.rows = {none};
    grand.blocks = {rows};
    Line total;
    total.name = QStringLiteral("TotalGeneral");
    total.frame = true;
    Cell caption = textCell(QStringLiteral("SOC"), QStringLiteral("TOTAL  GENERAL  (1+2) :"), true);
    // The caption is wider than its column of 200 and runs over the address column, up to 400; the
    // first amount of this line starts at 832.
    caption.width = 400;
    Cell ht = col(QStringLiteral("HT"), QStringLiteral("SUM(Query1.MONT_HT1)"), kAmount, QStringLiteral("G_HT"), true);
    // The total line stands in the closing part, outside the block, so each sum has to say which
    // block's rows it adds.
    ht.over = rows.name;
    Cell tva =
        col(QStringLiteral("TVA"), QStringLiteral("SUM(Query1.MONT_TVA1)"), kAmount, QStringLiteral("G_TVA"), true);
    tva.over = rows.name;
    total.cells = {caption, ht, tva};
    grand.closing = {total};
    build(QuickRep3, grand);
    // The three reports print as one statement, in the order of their captions: total (1), total
    // (2), then (1+2). The composite is given the addresses of the form's own members, so it must
    // not be used after the form is gone.
    QRCompositeReport1.title = QStringLiteral("ETAT DE RECUPERATION DE LA TVA");
    QRCompositeReport1.add(&QuickRep1);
    QRCompositeReport1.add(&QuickRep2);
    QRCompositeReport1.add(&QuickRep3);
}

// Sets every parameter before anything opens. An empty user filter leaves the purchases
// unrestricted.
void TTvaFour1::open(const QDate &from, const QDate &to, const QString &userFilter, const gc::db::Value &userId)
{
    if (!userFilter.isEmpty()) {
        // CUR_USER_ID is set only along with the filter, because the parameter comes from the
        // filter's text and the query has none of that name without it.
        ACHATS.setSqlFilter(userFilter);
        ACHATS.setParam(QStringLiteral("CUR_USER_ID"), userId);
    }
    for (Dataset *q : {&ACHATS, &FRAIS}) {
        q->setParam(QStringLiteral("JDT1"), from);
        q->setParam(QStringLiteral("JDT2"), to);
        q->setFetchAll(true);
    }
    // Each date appears in both halves of the union, and setting the name once serves both. This
    // query calls its dates dt1 and dt2, unlike JDT1 and JDT2 in the two lists, so it cannot share
    // the loop above.
    Query1.setParam(QStringLiteral("dt1"), from);
    Query1.setParam(QStringLiteral("dt2"), to);
    for (Dataset *q : {&ACHATS, &FRAIS, &Query1})
        q->open();
}

} // namespace gc::reports
