/*
 * Computes the margin statements from two queries each and lays them out in a shared base form.
 * The constructors prepare the SQL, the columns and the footers; open() then runs the queries for
 * a period and copies the results into memory datasets, adding margins and rates. rows_ drives the
 * printed lines while other_ holds one extra row of remaining sales, which the footers combine
 * with the sums over rows_. The memory datasets carry the same names as the queries, so a report
 * expression such as ETAT2.MARGE reads the computed rows. A form must therefore be opened before
 * its QuickRep1 is shown.
 */
#include "reports/statements/profits.h"

#include "core/data.h"
#include "core/privacy.h"
#include "core/schema/columns.h"
#include "platform/db/field.h"

namespace gc::reports {

using gc::Money;
using gc::db::Dataset;
using gc::db::Value;

namespace {
// Both masks keep two decimals and at least one digit before the point, so a zero prints as a
// number and only a null value leaves its cell empty.
const QString kRate = QStringLiteral("0.00");
const QString kBig = QStringLiteral("###,###,###,###,##0.00");

// Mask and name are optional, but they are positional: a cell that needs a name and no mask still
// has to pass an empty mask first.
Cell c(const QString &col, const QString &expr, const QString &mask = {}, const QString &name = {})
{
    return exprCell(col, expr, mask, name);
}
// A caption, bold.
Cell t(const QString &col, const QString &text) { return textCell(col, text, true); }
// Names the block whose rows a SUM in this cell runs over. Footer cells that sum the master rows
// need it; a cell that only reads the single row of other_ can do without.
Cell over(Cell x, const QString &block)
{
    x.over = block;
    return x;
}
} // namespace

// A percentage, not a fraction: a margin of 25 on a base of 100 gives 25. A zero or negative base
// gives null, so there is no division by zero and no rate with a reversed sign.
Value rate(Money margin, Money base)
{
    if (base <= Money())
        return {};
    // The division is done in long double and turned back into Money only at the end, so that the
    // ratio is not rounded before it is multiplied by 100.
    return Money::fromLongDouble(margin.toLongDouble() / base.toLongDouble() * 100);
}

// ---- What both statements share ----

ProfitStatement::ProfitStatement(gc::core::TData1 &data, const QString &rows, const QString &other,
                                 const QStringList &fields)
    : ReportForm(data), QuickRep1(QStringLiteral("QuickRep1")),
      rows_(std::make_unique<gc::report::MemoryData>(rows, fields)),
      other_(std::make_unique<gc::report::MemoryData>(other, fields))
{ }

ListSpec ProfitStatement::titledSpec()
{
    ListSpec spec;
    spec.title = QStringLiteral("Relevé des bénéfices");
    return spec;
}

// The memory rows are attached after build has laid the report out. rows_ becomes the master that
// is walked line by line; other_ is only registered as data, which is what lets footer expressions
// name it. The report keeps plain pointers, and the datasets stay owned by this form.
void ProfitStatement::buildOverRows(const ListSpec &spec)
{
    build(QuickRep1, spec);
    QuickRep1.master = rows_.get();
    QuickRep1.addData(rows_.get());
    QuickRep1.addData(other_.get());
}

// Closing first makes the following open run the query again with the new dates. Only DT1 and DT2
// are set here; the parameters of the privacy condition were bound in the constructor and are left
// as they are.
void ProfitStatement::openForPeriod(Dataset &query, const QDate &from, const QDate &to)
{
    query.close();
    query.setParam(QStringLiteral("DT1"), from);
    query.setParam(QStringLiteral("DT2"), to);
    query.open();
}

Money ProfitStatement::money(Dataset &d, const char *field)
{
    return d.fieldByName(QString::fromLatin1(field)).asMoney();
}

// ---- TEtat601 ----

TEtat601::TEtat601(gc::core::TData1 &data)
    : ProfitStatement(data, QStringLiteral("ETAT2"), QStringLiteral("ETAT2D"),
                      {QStringLiteral("SOCIETE"), QStringLiteral("ADRESSE"), QStringLiteral("VENTE"),
                       QStringLiteral("ACHAT"), QStringLiteral("MARGE"), QStringLiteral("TAUX"),
                       QStringLiteral("Taux1")}),
      ETAT2(query(
          QStringLiteral("ETAT2"),
          QStringLiteral(
              "select T.SOCIETE, T.ADRESSE, SUM(D.MONT_HT_BRUT-D.MONT_REMISE-D.MONT_ESCOM) as Vente, "
              "SUM(COALESCE(D.MONT_ACH, 0)) as Achat, SUM(D.MONT_HT_BRUT-D.MONT_REMISE-D.MONT_ESCOM-COALESCE(D.MONT_ACH, 0)) as Marge "
              "from TIERS T, BONS D WHERE T.TIERE_ID=D.TIERE_ID AND T.TR>=2 and D.TP=2 and D.RG=0 "
              "AND D.BON_DATE>=:DT1 AND D.BON_DATE<=:DT2%1 Group by T.SOCIETE, T.ADRESSE")
              .arg(gc::core::SalesPrivacy::of(data).andCondition(QStringLiteral("D"))))),
      ETAT2D(query(
          QStringLiteral("ETAT2D"),
          QStringLiteral(
              "select SUM(D.MONT_HT_BRUT-D.MONT_REMISE-D.MONT_ESCOM) as Vente, SUM(COALESCE(D.MONT_ACH, 0)) as Achat "
              "from BONS D WHERE D.TP>2 and D.TP<>10 and D.RG=0 AND D.BON_DATE>=:DT1 AND D.BON_DATE<=:DT2%1")
              .arg(gc::core::SalesPrivacy::of(data).andCondition(QStringLiteral("D")))))
{
    // The privacy condition was inserted in the SQL text through %1, so each of the two queries
    // needs its own bind before it is opened. A query added to this statement needs both steps
    // too.
    gc::core::SalesPrivacy::of(data).bind(ETAT2);
    gc::core::SalesPrivacy::of(data).bind(ETAT2D);
    ListSpec spec = titledSpec();
    spec.periodCaption = QStringLiteral("Periode Du :");
    spec.columns = {{QStringLiteral("N"), QStringLiteral("N°"), 0, 30},
                    {QStringLiteral("CLI"), QStringLiteral("Client"), 32, 170},
                    {QStringLiteral("ADR"), QStringLiteral("Adresse"), 204, 150},
                    {QStringLiteral("V"), QStringLiteral("Mont Vente"), 356, 115},
                    {QStringLiteral("M"), QStringLiteral("Marge"), 473, 110},
                    {QStringLiteral("T1"), QStringLiteral("% 1"), 585, 70},
                    {QStringLiteral("T2"), QStringLiteral("% 2"), 657, 70}};
    // This is the name of the memory rows as well as of the query. The cells below read the memory
    // rows, the only ones that have TAUX and Taux1, both filled by open().
    const QString d = QStringLiteral("ETAT2");
    // The N column gets no cell of its own here because countedRows receives its key. "% 1" is the
    // margin on the purchase amount and "% 2" the customer's share of the total margin.
    Block master = countedRows(d, QStringLiteral("N"),
                               {wrapping(fieldCell(QStringLiteral("CLI"), d, QStringLiteral("SOCIETE"))),
                                wrapping(fieldCell(QStringLiteral("ADR"), d, QStringLiteral("ADRESSE"))),
                                fieldCell(QStringLiteral("V"), d, QStringLiteral("VENTE"), kAmountWide),
                                fieldCell(QStringLiteral("M"), d, QStringLiteral("MARGE"), kAmountWide),
                                fieldCell(QStringLiteral("T1"), d, QStringLiteral("Taux1"), kRate),
                                fieldCell(QStringLiteral("T2"), d, QStringLiteral("TAUX"), kRate)});
    // The block name is kept before the footers are written because their SUM cells must refer to
    // exactly this block.
    const QString m = master.name;
    Line total;
    total.name = QStringLiteral("Total");
    total.frame = true;
    // The total rate is worked out from the sums, not averaged over the lines. Margins of 20 on
    // 100 and 30 on 300 give 50 / 400 * 100 = 12.5, whereas the mean of the two line rates would
    // be 15.
    total.cells = {
        t(QStringLiteral("CLI"), QStringLiteral("TOTAL")),
        over(c(QStringLiteral("V"), QStringLiteral("SUM(ETAT2.VENTE)"), kAmountWide, QStringLiteral("T_VENTE")), m),
        over(c(QStringLiteral("M"), QStringLiteral("SUM(ETAT2.MARGE)"), kAmountWide, QStringLiteral("T_MARGE")), m),
        over(c(QStringLiteral("T1"), QStringLiteral("SUM(ETAT2.MARGE)/SUM(ETAT2.ACHAT)*100"), kRate,
               QStringLiteral("T_T1")),
             m),
        over(c(QStringLiteral("T2"), QStringLiteral("SUM(ETAT2.TAUX)"), QStringLiteral("000"), QStringLiteral("T_T2")),
             m)};
    // The VENTE, MARGE and T1 cells read the one row of ETAT2D directly and so are not tied to the
    // master block.
    Line other;
    other.name = QStringLiteral("Details");
    other.frame = true;
    other.cells = {
        t(QStringLiteral("CLI"), QStringLiteral("Sorties Détails")),
        c(QStringLiteral("V"), QStringLiteral("ETAT2D.VENTE"), kAmountWide, QStringLiteral("D_VENTE")),
        c(QStringLiteral("M"), QStringLiteral("ETAT2D.MARGE"), kAmountWide, QStringLiteral("D_MARGE")),
        c(QStringLiteral("T1"), QStringLiteral("ETAT2D.MARGE/ETAT2D.ACHAT*100"), kRate, QStringLiteral("D_T1")),
        over(c(QStringLiteral("T2"), QStringLiteral("SUM(ETAT2.TAUX)"), QStringLiteral("000"), QStringLiteral("D_T2")),
             m)};
    // Adds the extra row to the customer sums before dividing. With customer margins of 50 on
    // purchases of 400, and 10 on 200 for the other sales, the rate is 60 / 600 * 100 = 10.
    Line general;
    general.name = QStringLiteral("General");
    general.frame = true;
    general.cells = {
        t(QStringLiteral("CLI"), QStringLiteral("TOTAL GENERAL")),
        over(c(QStringLiteral("V"), QStringLiteral("SUM(ETAT2.VENTE)+ETAT2D.VENTE"), kAmountWide,
               QStringLiteral("G_VENTE")),
             m),
        over(c(QStringLiteral("M"), QStringLiteral("SUM(ETAT2.MARGE)+ETAT2D.MARGE"), kAmountWide,
               QStringLiteral("G_MARGE")),
             m),
        over(c(QStringLiteral("T1"),
               QStringLiteral("(SUM(ETAT2.MARGE)+ETAT2D.MARGE)/(SUM(ETAT2.ACHAT)+ETAT2D.ACHAT)*100"), kRate,
               QStringLiteral("G_T1")),
             m),
        over(c(QStringLiteral("T2"), QStringLiteral("SUM(ETAT2.TAUX)"), QStringLiteral("000"), QStringLiteral("G_T2")),
             m)};
    // The order matters to the reader: customer total, then the other sales, then the general
    // total that adds the two.
    master.footer = {total, other, general};
    spec.master = master;
    buildOverRows(spec);
}

// Works in two passes over ETAT2, since a customer's share can't be computed until the total
// margin of all customers is known. Rows are appended to rows_ and other_, so one form object
// serves one opening.
void TEtat601::open(const QDate &from, const QDate &to)
{
    for (Dataset *q : {&ETAT2, &ETAT2D})
        openForPeriod(*q, from, to);
    // Only the customer rows of ETAT2 enter this total. The margin of ETAT2D is left out, although
    // its own TAUX is later measured against the same total.
    totalMargin_ = 0;
    for (ETAT2.first(); !ETAT2.eof(); ETAT2.next())
        totalMargin_ += (money(ETAT2, "VENTE") - money(ETAT2, "ACHAT")).toDouble();
    // The parameter `to` is the dataset that receives the row and hides the end date `to` of the
    // method inside this lambda.
    auto add = [this](gc::report::MemoryData &to, const Value &societe, const Value &adresse, Money vente,
                      Money achat) {
        const Money marge = vente - achat;
        // With customer margins of 30 and 70 the total is 100 and the shares are 30 and 70. When
        // the total is zero or negative, shares would have no meaning, so TAUX stays null for
        // every row.
        const Value taux =
            totalMargin_ > 0 ? Value(Money::fromLongDouble(marge.toLongDouble() / totalMargin_ * 100)) : Value();
        to.addRow({{QStringLiteral("SOCIETE"), societe},
                   {QStringLiteral("ADRESSE"), adresse},
                   {QStringLiteral("VENTE"), vente},
                   {QStringLiteral("ACHAT"), achat},
                   {QStringLiteral("MARGE"), marge},
                   {QStringLiteral("TAUX"), taux},
                   {QStringLiteral("Taux1"), rate(marge, achat)}});
    };
    // The second pass starts again from the first record because the first pass left the query at
    // its end.
    for (ETAT2.first(); !ETAT2.eof(); ETAT2.next())
        add(*rows_, ETAT2.fieldByName(tbl::Tiers::Societe).value(), ETAT2.fieldByName(tbl::Tiers::Adresse).value(),
            money(ETAT2, "VENTE"), money(ETAT2, "ACHAT"));
    // An aggregate query without GROUP BY returns exactly one row, even when no sale matches, so
    // there is no eof test here. Its customer columns have nothing to show and stay null.
    ETAT2D.first();
    add(*other_, Value(), Value(), money(ETAT2D, "VENTE"), money(ETAT2D, "ACHAT"));
    // Adding rows may leave the datasets elsewhere, so both are put on their first row before the
    // report reads them.
    rows_->first();
    other_->first();
}

// ---- TEtatCons1 ----

TEtatCons1::TEtatCons1(gc::core::TData1 &data)
    : ProfitStatement(data, QStringLiteral("ETAT"), QStringLiteral("ETATD"),
                      {QStringLiteral("BON_NUM"), QStringLiteral("BON_DATE"), QStringLiteral("TIERE_ID"),
                       QStringLiteral("SOCIETE"), QStringLiteral("VENTE"), QStringLiteral("ACHAT"),
                       QStringLiteral("MARGE"), QStringLiteral("TAUX")}),
      ETAT(query(
          QStringLiteral("ETAT"),
          QStringLiteral("select (d.MONT_HT_BRUT-MONT_REMISE-MONT_ESCOM) as Vente, (d.MONT_ACH) as achat, d.BON_NUM, "
                         "d.BON_DATE, T.Tiere_id, T.Societe from BONS d , TIERS T where d.rg=0 and d.tp=2 and "
                         "d.TIERE_ID=T.TIERE_ID AND D.BON_DATE>=:DT1 AND D.BON_DATE<=:DT2%1 "
                         "Order by d.BON_NUM, d.BON_DATE, T.Societe")
              .arg(gc::core::SalesPrivacy::of(data).andCondition(QStringLiteral("d"))))),
      ETATD(
          query(QStringLiteral("ETATD"),
                QStringLiteral(
                    "select sum(d.MONT_HT_BRUT-MONT_REMISE-MONT_ESCOM) as Vente, sum(d.MONT_ACH) as achat from BONS d "
                    "where d.rg=0 and d.tp=3 AND D.BON_DATE>=:DT1 AND D.BON_DATE<=:DT2%1")
                    .arg(gc::core::SalesPrivacy::of(data).andCondition(QStringLiteral("d")))))
{
    // The two statements do not count the same other sales: ETATD takes TP 3 alone, while ETAT2D
    // of TEtat601 takes the values of TP above 2 except 10. Their general totals can therefore
    // differ for the same period.
    gc::core::SalesPrivacy::of(data).bind(ETAT);
    gc::core::SalesPrivacy::of(data).bind(ETATD);
    ListSpec spec = titledSpec();
    spec.columns = {{QStringLiteral("N"), QStringLiteral("N° Fact"), 0, 50},
                    {QStringLiteral("D"), QStringLiteral("Date"), 52, 70},
                    {QStringLiteral("C"), QStringLiteral("Client"), 124, 170},
                    {QStringLiteral("V"), QStringLiteral("Mont Vente"), 296, 110},
                    {QStringLiteral("A"), QStringLiteral("Mont Achat"), 408, 110},
                    {QStringLiteral("M"), QStringLiteral("Marge"), 520, 110},
                    {QStringLiteral("T"), QStringLiteral("%"), 632, 90}};
    // What the "%" column is a rate of, said on the page.
    spec.headerLines = {listLine(
        QStringLiteral("Taux"),
        {placed(0, 722,
                QStringLiteral("% : marge rapportée au montant d'achat (Marge ÷ Mont Achat × 100) ; 100 quand la vente "
                               "n'a pas de montant d'achat"),
                QStringLiteral("NOTE_TAUX"))})};
    const QString d = QStringLiteral("ETAT");
    // The N column prints the document's own BON_NUM here, where TEtat601 counts its lines.
    Block master = detailRows(d, {fieldCell(QStringLiteral("N"), d, QStringLiteral("BON_NUM")),
                                  fieldCell(QStringLiteral("D"), d, QStringLiteral("BON_DATE"), kDate),
                                  fieldCell(QStringLiteral("C"), d, QStringLiteral("SOCIETE")),
                                  fieldCell(QStringLiteral("V"), d, QStringLiteral("VENTE"), kBig),
                                  fieldCell(QStringLiteral("A"), d, QStringLiteral("ACHAT"), kBig),
                                  fieldCell(QStringLiteral("M"), d, QStringLiteral("MARGE"), kBig),
                                  fieldCell(QStringLiteral("T"), d, QStringLiteral("TAUX"), kRate)});
    const QString m = master.name;
    // Builds one footer line from the expressions for sales and purchases and derives the margin
    // from them. The parentheses around both are needed: for the general total the purchases are a
    // sum of two terms, and without them the minus would apply to the first term only. The rate
    // comes as a separate expression, and the cell names are prefixed with the line name, as in
    // Total_VENTE.
    auto line = [&](const char *name, const char *caption, const QString &v, const QString &a,
                    const QString &rateExpr) {
        Line l;
        l.name = QString::fromLatin1(name);
        l.frame = true;
        const QString n = QString::fromLatin1(name);
        l.cells = {
            t(QStringLiteral("C"), QString::fromUtf8(caption)),
            over(c(QStringLiteral("V"), v, kBig, n + QStringLiteral("_VENTE")), m),
            over(c(QStringLiteral("A"), a, kBig, n + QStringLiteral("_ACHAT")), m),
            over(c(QStringLiteral("M"), QStringLiteral("(%1)-(%2)").arg(v, a), kBig, n + QStringLiteral("_MARGE")), m),
            over(c(QStringLiteral("T"), rateExpr, kRate, n + QStringLiteral("_TAUX")), m)};
        return l;
    };
    // Each rate divides summed margins by summed purchases, as in TEtat601, so it is weighted by
    // amount. The caption with an accent is why the helper decodes captions as UTF-8.
    master.footer = {line("Total", "TOTAL", QStringLiteral("SUM(ETAT.VENTE)"), QStringLiteral("SUM(ETAT.ACHAT)"),
                          QStringLiteral("SUM(ETAT.MARGE)/SUM(ETAT.ACHAT)*100")),
                     line("Details", "Sorties Détails", QStringLiteral("ETATD.VENTE"), QStringLiteral("ETATD.ACHAT"),
                          QStringLiteral("ETATD.MARGE/ETATD.ACHAT*100")),
                     line("General", "TOTAL GENERAL", QStringLiteral("SUM(ETAT.VENTE)+ETATD.VENTE"),
                          QStringLiteral("SUM(ETAT.ACHAT)+ETATD.ACHAT"),
                          QStringLiteral("(SUM(ETAT.MARGE)+ETATD.MARGE)/(SUM(ETAT.ACHAT)+ETATD.ACHAT)*100"))};
    spec.master = master;
    buildOverRows(spec);
}

// The query is copied in a single pass because each rate depends on its own row only. With
// oneCustomer set, ETATD is not opened and other_ gets no row. Rows are appended, so one form
// object serves one opening.
void TEtatCons1::open(const QDate &from, const QDate &to, bool oneCustomer)
{
    openForPeriod(ETAT, from, to);
    for (ETAT.first(); !ETAT.eof(); ETAT.next()) {
        const Money v = money(ETAT, "VENTE"), a = money(ETAT, "ACHAT");
        // A sale of 150 bought for 120 has a margin of 30 and a rate of 30 / 120 * 100 = 25. A
        // zero purchase amount can't be divided by and gets the fixed rate 100, which the note in
        // the page header announces; keep the two in step.
        rows_->addRow({{QStringLiteral("BON_NUM"), ETAT.fieldByName(tbl::Bons::BonNum).value()},
                       {QStringLiteral("BON_DATE"), ETAT.fieldByName(tbl::Bons::BonDate).value()},
                       {QStringLiteral("TIERE_ID"), ETAT.fieldByName(tbl::Tiers::TiereId).value()},
                       {QStringLiteral("SOCIETE"), ETAT.fieldByName(tbl::Tiers::Societe).value()},
                       {QStringLiteral("VENTE"), v},
                       {QStringLiteral("ACHAT"), a},
                       {QStringLiteral("MARGE"), v - a},
                       {QStringLiteral("TAUX"),
                        a.isZero() ? Value(Money::fromInt(100))
                                   : Value(Money::fromLongDouble((v - a).toLongDouble() / a.toLongDouble() * 100))}});
    }
    rows_->first();
    if (!oneCustomer) {
        openForPeriod(ETATD, from, to);
        const Money v = money(ETATD, "VENTE"), a = money(ETATD, "ACHAT");
        // Sales and purchases are stored as the query's own values, so a null sum stays null in
        // the row, while the margin is computed from Money. TAUX is left null because the
        // "Details" footer works out its rate from MARGE and ACHAT.
        other_->addRow({{QStringLiteral("BON_NUM"), Value()},
                        {QStringLiteral("BON_DATE"), Value()},
                        {QStringLiteral("TIERE_ID"), Value()},
                        {QStringLiteral("SOCIETE"), Value()},
                        {QStringLiteral("VENTE"), ETATD.fieldByName(QStringLiteral("VENTE")).value()},
                        {QStringLiteral("ACHAT"), ETATD.fieldByName(QStringLiteral("ACHAT")).value()},
                        {QStringLiteral("MARGE"), v - a},
                        {QStringLiteral("TAUX"), Value()}});
        other_->first();
    }
}

} // namespace gc::reports
