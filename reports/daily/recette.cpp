/*
 * Computes the takings of a day or a period, shows them in a grid beside listings per document
 * kind, and prints both. DailyFigures::read sums BONS and FRAIS into named figures,
 * DailyTotals::compute adds these up with the opening cash, and TRecette1::SpeedButton3Click
 * writes the results to the labels. The figure names are the link: kGroups makes most of them,
 * recapRows places them, and recapCellName turns them into label and report item names. The
 * screen's five datasets follow the selected page; TRAPORT1 prints from them, while TRecetteE1
 * copies the labels and has its own query for the profit per user.
 */
#include "reports/daily/recette.h"

#include "core/passwords.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/rules/dueamount.h"
#include "core/rules/treasury.h"
#include "core/schema/columns.h"
#include "platform/db/field.h"
#include "platform/db/statement.h"
#include "platform/hooks/prompt.h"
#include "platform/report/items.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/theme.h"
#include "platform/ui/uicontrols.h"

#include "ui_recette.h"


namespace gc::reports {

using gc::Money;
using gc::core::DocKind;
using gc::db::Dataset;
using gc::db::Value;

namespace {
// TP: 1 purchase, 2 wholesale sale, 3 counter ticket (DocKind); RG: 0 a document, 1 a payment;
// REG_ID (PaymentMode): 1 on credit, 2 cash and 5 deposit (the till), 3 cheque and 4 transfer (the bank).
// A document counts what it owes as its account does (dueSql: the VAT after the settlement
// discount, less ESCTTC, with the stamp): MONT_FACT what it owes, MONT_IP what remains owed,
// MONT_P what was paid. The wholesale sales count without their stamp, which the "Timbre :" row
// shows on its own: so every row adds up to its Total and every column to its "TOTAL".
enum class Modes { Any, Till, Bank, Credit, NotBalance };
// The name is the first half of the group's keys in DailyFigures::values, and fact, ip, p and
// stampApart decide which keys exist. Renaming a group therefore means changing compute, recapRows
// and the labels of the screen with it.
struct Group {
    const char *name;
    int tp;
    int rg; // -1: documents and payments
    Modes modes;
    bool fact, ip, p;
    bool stampApart; // MONT_FACT and MONT_P without the stamp, TIMBRE beside them
};
// The groups overlap: a cash wholesale sale (TP 2, RG 0, REG_ID 2) counts in both Ven_Esp and
// Ventes. The overall groups are counted from the rows themselves and not from the narrower
// groups, so a sale with a REG_ID outside 0 to 5 appears in Ventes alone.
const Group kGroups[] = {
    {"Ven_Esp", 2, 0, Modes::Till, true, true, true, true},
    {"Ven_Chq", 2, 0, Modes::Bank, true, true, true, true},
    {"Ven_TERM", 2, 0, Modes::Credit, true, true, true, true},
    // The opening balances (REG_ID 0) are no sales or purchases of the day.
    {"Ventes", 2, 0, Modes::NotBalance, true, true, true, true},
    {"Ach_Esp", 1, 0, Modes::Till, true, true, true, false},
    {"Ach_Chq", 1, 0, Modes::Bank, true, true, true, false},
    {"Ach_Term", 1, 0, Modes::Credit, true, true, true, false},
    {"Achats", 1, 0, Modes::NotBalance, true, true, true, false},
    {"Reg_VenE", 2, 1, Modes::Till, false, false, true, false},
    {"Reg_VenC", 2, 1, Modes::Bank, false, false, true, false},
    {"Reg_Ven", 2, 1, Modes::Any, false, false, true, false},
    {"Reg_achE", 1, 1, Modes::Till, false, false, true, false},
    {"Reg_achC", 1, 1, Modes::Bank, false, false, true, false},
    {"Reg_ach", 1, 1, Modes::Any, false, false, true, false},
    {"Details", 3, -1, Modes::Any, true, false, true, false},
};

// Whether the documents of one (TP, RG, REG_ID) count in a group; a null code counts nowhere
// a condition names it, as in SQL.
bool counts(const Group &g, const Value &tp, const Value &rg, const Value &reg)
{
    if (tp.isNull() || tp.toInt() != g.tp)
        return false;
    // A group with rg -1 skips this test, so Details takes the tickets whatever their RG, null
    // included.
    if (g.rg >= 0 && (rg.isNull() || rg.toInt() != g.rg))
        return false;
    // Any is settled before the null test: a payment without a REG_ID still counts in Reg_Ven or
    // Reg_ach, but in no group that looks at the means of payment.
    if (g.modes == Modes::Any)
        return true;
    if (reg.isNull())
        return false;
    const auto r = reg.toInt();
    switch (g.modes) {
    case Modes::Till: return r == 2 || r == 5;
    case Modes::Bank: return r == 3 || r == 4;
    case Modes::Credit: return r == 1;
    case Modes::NotBalance: return r != 0;
    case Modes::Any: break;
    }
    return true;
}

// A sum over several rows of sums: null when every part is null, as SUM over no counted row.
void add(Value &total, const Value &part)
{
    // Null is left out and not taken as zero, which keeps "no row" apart from "rows that come to
    // 0.00". Null plus 5.00 gives 5.00, and null plus null stays null.
    if (part.isNull())
        return;
    total = total.isNull() ? Value(part.toMoney()) : Value(total.toMoney() + part.toMoney());
}

// A figure without rows prints as an empty cell. The Money overload below has no null, so a
// computed total of nothing prints as a zero.
QString fmt(const Value &v) { return v.isNull() ? QString() : v.toMoney().format(kAmountWide); }
QString fmt(Money m) { return m.format(kAmountWide); }

// Adds the calculated columns that the listings and their totals share. With rows set, the dataset
// has one document per record and also gets MODE_REG and PIECE; without it, the dataset is a
// single line of sums that has no RG and no number. In both cases the query must supply DUE and
// the amounts under their BONS names.
void listingFields(Dataset &ds, bool rows)
{
    for (const char *f : {"MONT_HT", "MONT_TTC", "MONT_IP"})
        ds.addField(QString::fromLatin1(f), gc::db::FieldKind::Calculated, gc::db::ValueType::Money)
            .setDisplayFormat(kAmount);
    if (rows) {
        ds.addField(QStringLiteral("MODE_REG"), gc::db::FieldKind::Calculated, gc::db::ValueType::String, 30);
        ds.addField(QStringLiteral("PIECE"), gc::db::FieldKind::Calculated, gc::db::ValueType::String, 30);
    }
    // rows is captured by value, because the handler runs after this function has returned.
    ds.onCalcFields = [rows](Dataset &d) {
        auto m = [&d](const char *f) { return d.fieldByName(QString::fromLatin1(f)).asMoney(); };
        // The gross amount less both discounts: 1000.00, 50.00 and 20.00 give 930.00.
        const Money ht = m(tbl::Bons::MontHtBrut) - m(tbl::Bons::MontRemise) - m(tbl::Bons::MontEscom);
        d.fieldByName(QStringLiteral("MONT_HT")).setAsMoney(ht);
        // What the document owes, stamp included, as its account counts it (the query's DUE).
        d.fieldByName(QStringLiteral("MONT_TTC")).setAsMoney(m("DUE"));
        // A payment line leaves MONT_IP unset, since what remains owed is asked of documents. The
        // test on rows comes first because the sums queries do not select RG, so the field must
        // not be looked up there.
        if (!rows || d.fieldByName(tbl::Bons::Rg).value().toInt() == 0)
            d.fieldByName(QStringLiteral("MONT_IP")).setAsMoney(m("DUE") - m(tbl::Bons::MontP));
        if (rows) {
            // A payment's number meets a sale's: each says what it is.
            auto i = [&d](const char *f) { return int(d.fieldByName(QString::fromLatin1(f)).value().toInt()); };
            d.fieldByName(QStringLiteral("PIECE"))
                .setAsString(gc::core::pieceNumber(i(tbl::Bons::Tp), i(tbl::Bons::Rg),
                                                   d.fieldByName(tbl::Bons::BonNum).asString()));
        }
        if (rows && gc::core::hasData1()) {
            // The label is searched record by record in the shared MODE_REG dataset. It stays
            // empty when that dataset is closed or holds no such REG_ID.
            Dataset &modes = gc::core::Data1().MODE_REG;
            QString name;
            const Value id = d.fieldByName(tbl::Bons::RegId).value();
            if (modes.active())
                for (int i = 0; i < modes.recordCount(); ++i)
                    if (modes.valueAt(i, modes.fieldByName(tbl::ModeReg::RegId)).toInt() == id.toInt())
                        name = modes.valueAt(i, modes.fieldByName(tbl::ModeReg::Libelet)).toString();
            d.fieldByName(QStringLiteral("MODE_REG")).setAsString(name);
        }
    };
}
} // namespace

// ---- Figures ----

DailyFigures DailyFigures::read(gc::db::Connection &connection, gc::db::Transaction *transaction, const QDate &from,
                                const QDate &to, const gc::core::SalesPrivacy &privacy)
{
    DailyFigures f;
    // One pass sums the documents by kind, state and means of payment: a few sums a row rather
    // than a conditional sum per figure. The groups then add up the lines they count.
    const QString due = gc::core::dueSql(), owed = gc::core::owedSql();
    // This text has no parentheses, so it may only stand first in an expression, as in
    // %3-COALESCE(...). Behind a minus sign its own two subtractions would change sign.
    const QString ht = QStringLiteral("MONT_HT_BRUT-MONT_REMISE-MONT_ESCOM");
    gc::db::Statement docs(connection, transaction);
    // A wholesale sale enters net of its stamp: one that owes 1010.00 with a stamp of 10.00 adds
    // 1000.00 to the first sum and 10.00 to SUM(TIMBRE). COALESCE keeps a sale without a stamp in
    // the sums, because a null operand makes the whole term null and SUM passes over it. The
    // privacy clause is appended after arg has run and has to stand before GROUP BY.
    docs.setSql(QStringLiteral("SELECT TP, RG, REG_ID, "
                               "SUM(CASE WHEN TP=2 AND RG=0 THEN %1-COALESCE(TIMBRE,0) ELSE %1 END), SUM(%2), "
                               "SUM(CASE WHEN TP=2 AND RG=0 THEN MONT_P-COALESCE(TIMBRE,0) ELSE MONT_P END), "
                               "SUM(TIMBRE), SUM(%3), SUM(COALESCE(MONT_ACH, 0)), SUM(%3-COALESCE(MONT_ACH, 0)) "
                               "FROM BONS WHERE BON_DATE>=:DT1 AND BON_DATE<=:DT2")
                    .arg(due, owed, ht)
                + privacy.andCondition() + QStringLiteral(" GROUP BY TP, RG, REG_ID"));
    docs.setParam(QStringLiteral("DT1"), from);
    docs.setParam(QStringLiteral("DT2"), to);
    // The privacy clause can bring parameters of its own, so they are bound before the query
    // opens.
    privacy.bind(docs);
    docs.open();
    // Values are read by position, so this order has to follow the SELECT list: a column added in
    // the middle of the query needs its name at the same place here.
    enum { Tp, Rg, RegId, Fact, Ip, Paid, Stamp, Ht, Cost, Margin };
    // Each figure is entered as null before a row is read. Its key then exists even for a day
    // without documents, and the screen blanks the cell.
    for (const Group &g : kGroups) {
        const QString n = QString::fromLatin1(g.name);
        if (g.fact)
            f.values[n + QStringLiteral(".MONT_FACT")] = Value();
        if (g.ip)
            f.values[n + QStringLiteral(".MONT_IP")] = Value();
        if (g.p)
            f.values[n + QStringLiteral(".MONT_P")] = Value();
        if (g.stampApart)
            f.values[n + QStringLiteral(".TIMBRE")] = Value();
    }
    // stamp takes the TP 2 rows whatever their RG, while the other three take documents only.
    Value stamp, salesHt, salesCost, counterMargin;
    while (docs.fetch()) {
        const Value tp = docs.value(Tp), rg = docs.value(Rg), reg = docs.value(RegId);
        for (const Group &g : kGroups) {
            // The query gives one row per (TP, RG, REG_ID), so a figure may gather several of
            // them: Ven_Esp adds the row of REG_ID 2 and the row of REG_ID 5.
            if (!counts(g, tp, rg, reg))
                continue;
            const QString n = QString::fromLatin1(g.name);
            if (g.fact)
                add(f.values[n + QStringLiteral(".MONT_FACT")], docs.value(Fact));
            if (g.ip)
                add(f.values[n + QStringLiteral(".MONT_IP")], docs.value(Ip));
            if (g.p)
                add(f.values[n + QStringLiteral(".MONT_P")], docs.value(Paid));
            if (g.stampApart)
                add(f.values[n + QStringLiteral(".TIMBRE")], docs.value(Stamp));
        }
        if (tp.isNull())
            continue;
        const bool document = !rg.isNull() && rg.toInt() == 0;
        if (tp.toInt() == 2) {
            add(stamp, docs.value(Stamp));
            if (document) {
                add(salesHt, docs.value(Ht));
                add(salesCost, docs.value(Cost));
            }
        } else if (tp.toInt() == 3 && document) {
            // The counter's margin is summed in SQL, document by document, whereas the wholesale
            // margin is the difference of two sums, taken after the loop.
            add(counterMargin, docs.value(Margin));
        }
    }
    docs.close();
    f.values[QStringLiteral("Timbre.TIMBRE")] = stamp;
    // A sale without a cost (older or imported rows) is all margin, as in the profit statements.
    f.values[QStringLiteral("Benif1.BENIF")] =
        salesHt.isNull() || salesCost.isNull() ? Value() : Value(salesHt.toMoney() - salesCost.toMoney());
    f.values[QStringLiteral("Benif2.BENIF")] = counterMargin;

    gc::db::Statement frais(connection, transaction);
    // REG_ID: 2 PaymentMode::Cash and 5 Deposit (the till), 3 Cheque and 4 Transfer (the bank).
    frais.setSql(QStringLiteral("SELECT SUM(CASE WHEN REG_ID IN (2,5) THEN MONT_HT+MONT_TVA END), "
                                "SUM(CASE WHEN REG_ID IN (3,4) THEN MONT_HT+MONT_TVA END), SUM(MONT_HT+MONT_TVA) "
                                "FROM FRAIS WHERE FRAIS_DATE>=:DT1 AND FRAIS_DATE<=:DT2"));
    frais.setParam(QStringLiteral("DT1"), from);
    frais.setParam(QStringLiteral("DT2"), to);
    frais.open();
    // A SUM without GROUP BY gives one row even when no expense matches, with nulls that print as
    // blanks. CASE without ELSE yields null as well, so an expense with a REG_ID outside the two
    // lists counts in the third sum alone.
    const bool fraisRow = frais.fetch();
    // The names follow the order of the three sums in the query.
    const char *fk[] = {"FraisE.FRAIS", "FraisC.FRAIS", "Frais.FRAIS"};
    for (int i = 0; i < 3; ++i)
        f.values[QString::fromLatin1(fk[i])] = fraisRow ? frais.value(i) : Value();
    frais.close();
    return f;
}

Value DailyFigures::value(const QString &key) const
{
    // A name that was never entered gives null, just like a figure without rows, so a misspelt key
    // shows up as a blank and not as an error.
    auto it = values.find(key);
    return it == values.end() ? Value() : it->second;
}

// The suffixes 1 to 4 stand for cash, bank, credit and overall. Take an opening cash of 100.00, a
// cash sale of 1000.00 paid in full with its stamp of 10.00, and a cash purchase of 400.00, also
// paid. Entree1 is then 1110.00, Sortie1 400.00 and Caisse_FIN 710.00, while Caisse4, which leaves
// out the opening cash, is 610.00.
DailyTotals DailyTotals::compute(const DailyFigures &f, Money s)
{
    auto m = [&f](const char *k) { return f.money(QString::fromLatin1(k)); };
    DailyTotals t;
    // Each total is the sum of the cells of its column (the opening balance in the cash column
    // only). The wholesale sales' cells are without their stamp, which the "Timbre :" row adds:
    // the cash column holds what the drawer received.
    t.Entree1 = s + m("Ven_Esp.MONT_P") + m("Reg_VenE.MONT_P") + m("Details.MONT_P") + m("Timbre.TIMBRE");
    t.Sortie1 = m("Ach_Esp.MONT_P") + m("Reg_achE.MONT_P") + m("FraisE.FRAIS");
    t.Caisse_FIN = t.Entree1 - t.Sortie1;
    t.Entree2 = m("Ven_Chq.MONT_P") + m("Reg_VenC.MONT_P");
    t.Sortie2 = m("Ach_Chq.MONT_P") + m("Reg_achC.MONT_P") + m("FraisC.FRAIS");
    t.Caisse2 = t.Entree2 - t.Sortie2;
    // The credit column takes MONT_FACT, what the documents owe, where the cash and bank columns
    // take MONT_P, what was paid.
    t.Entree3 = m("Ven_TERM.MONT_FACT");
    t.Sortie3 = m("Ach_Term.MONT_FACT");
    t.Caisse3 = t.Entree3 - t.Sortie3;
    t.Entree4 = m("Ventes.MONT_FACT") + m("Reg_Ven.MONT_P") + m("Details.MONT_FACT") + m("Timbre.TIMBRE");
    t.Sortie4 = m("Achats.MONT_FACT") + m("Reg_ach.MONT_P") + m("Frais.FRAIS");
    t.Caisse4 = t.Entree4 - t.Sortie4;
    // Both margins less all the expenses, whatever their means of payment.
    t.b3 = m("Benif1.BENIF") + m("Benif2.BENIF") - m("Frais.FRAIS");
    return t;
}

// The grid as data: two captions, the second being the journal's, then the cells for cash, bank,
// credit and total. TRecette1 finds its labels through these rows, and TRecetteE1 lays out and
// fills the journal from them. A new row thus reaches the journal by itself but needs labels of
// matching names on the screen. Users of the table skip an empty cell.
const std::vector<RecapRow> &recapRows()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<RecapRow> rows {
        {QStringLiteral("Solde DEBUT de journée :"),
         QStringLiteral("SOLDE DEBUT DE CAISSE ;"),
         {QStringLiteral("Solde00"), {}, {}, {}}},
        {QStringLiteral("Ventes en Gros  :"),
         QStringLiteral("Ventes en Gros  :"),
         {QStringLiteral("Ven_Esp.MONT_P"), QStringLiteral("Ven_Chq.MONT_P"), QStringLiteral("Ven_TERM.MONT_FACT"),
          QStringLiteral("Ventes.MONT_FACT")}},
        {QStringLiteral("Reglements Clients :"),
         QStringLiteral("Reglements Clients :"),
         {QStringLiteral("Reg_VenE.MONT_P"), QStringLiteral("Reg_VenC.MONT_P"), {}, QStringLiteral("Reg_Ven.MONT_P")}},
        {QStringLiteral("Ventes en Détails"),
         QStringLiteral("Ventes en Détails"),
         {QStringLiteral("Details.MONT_P"), {}, {}, QStringLiteral("Details.MONT_FACT")}},
        // The stamp of the wholesale sales, paid in cash.
        {QStringLiteral("Timbre :"),
         QStringLiteral("Timbre :"),
         {QStringLiteral("Timbre.TIMBRE"), {}, {}, QStringLiteral("Timbre.TIMBRE")}},
        {QStringLiteral("TOTAL Entrées :"),
         QStringLiteral("TOTAL Entrées :"),
         {QStringLiteral("Entree1"), QStringLiteral("Entree2"), QStringLiteral("Entree3"), QStringLiteral("Entree4")}},
        {QStringLiteral("Achats"),
         QStringLiteral("Achats"),
         {QStringLiteral("Ach_Esp.MONT_P"), QStringLiteral("Ach_Chq.MONT_P"), QStringLiteral("Ach_Term.MONT_FACT"),
          QStringLiteral("Achats.MONT_FACT")}},
        {QStringLiteral("Reglements Fournisseurs :"),
         QStringLiteral("Reglements Fournisseurs :"),
         {QStringLiteral("Reg_achE.MONT_P"), QStringLiteral("Reg_achC.MONT_P"), {}, QStringLiteral("Reg_ach.MONT_P")}},
        {QStringLiteral("Frais et Dépenses"),
         QStringLiteral("Frais et Dépenses"),
         {QStringLiteral("FraisE.FRAIS"), QStringLiteral("FraisC.FRAIS"), {}, QStringLiteral("Frais.FRAIS")}},
        {QStringLiteral("TOTAL Sorties :"),
         QStringLiteral("TOTAL Sorties :"),
         {QStringLiteral("Sortie1"), QStringLiteral("Sortie2"), QStringLiteral("Sortie3"), QStringLiteral("Sortie4")}},
        {QStringLiteral("Recette du jour :"),
         QStringLiteral("NET CAISSE ;"),
         {QStringLiteral("Caisse_FIN"), QStringLiteral("Caisse2"), QStringLiteral("Caisse3"),
          QStringLiteral("Caisse4")}},
    };
    return rows;
}

// A widget declared by name in C++ cannot have a dot in it, hence "Ven_Esp.MONT_P" becomes
// "Ven_Esp_MONT_P". Timbre.TIMBRE is the one figure that stands in two columns, so its cell in the
// last column is "Timbre_TIMBRE_4"; without the suffix both cells would answer to the same name.
QString recapCellName(const QString &key, int column)
{
    QString n = key;
    n.replace(QLatin1Char('.'), QLatin1Char('_'));
    if (column == 3 && (key == QLatin1String("Timbre.TIMBRE")))
        n += QStringLiteral("_4");
    return n;
}

// ---- TRecette1 ----

TRecette1::TRecette1(ReportContext &ctx, QWidget *parent)
    : gc::ui::Form(parent), ui(std::make_unique<Ui::TRecette1>()), ctx_(ctx),
      tx_(std::make_unique<gc::db::Transaction>(ctx.data->FBConnection1))
{
    tx_->setReadOnly(true);
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, cmt, mt, cdt, dt1, dt2, SpeedButton3, SpeedButton2, SCSpeedButton1, Solde00, GroupBox1, a11, b11,
                   a12, b12, a2, b2, a3, b3, PageControl1);
    // The profit labels start hidden, and Action1Execute shows them once the password is accepted.
    for (QLabel *l : {a11, b11, a12, b12, a2, b2, a3, b3})
        l->hide();

    // "Récape": the cells of the grid of panels, by the figure or total they show.
    for (const RecapRow &row : recapRows())
        for (int c = 0; c < 4; ++c)
            if (!row.cells[c].isEmpty() && row.cells[c] != QLatin1String("Solde00"))
                if (auto *l = findChild<QLabel *>(recapCellName(row.cells[c], c)))
                    cells_[l->objectName()] = l;

    // The document pages: documents, their totals, payments, their total, the overall line.
    setUpQueries();
    const QStringList documents {tbl::Bons::BonDate,         tbl::Bons::BonNum,          tbl::Tiers::Societe,
                                 QStringLiteral("MODE_REG"), QStringLiteral("MONT_TTC"), tbl::Bons::MontP,
                                 QStringLiteral("MONT_IP")};
    const QStringList sums {QStringLiteral("MONT_TTC"), QStringLiteral("MONT_P"), QStringLiteral("MONT_IP")};
    const QStringList payments {tbl::Bons::BonDate, tbl::Tiers::Societe, QStringLiteral("MODE_REG"), tbl::Bons::MontP};
    const QStringList paid {QStringLiteral("MONT_P")};
    // columns is a reference to one of the lists above, which is enough because the table is used
    // up in the loop that follows. Several grids share a source: DBGrid1, DBGrid6 and DBGrid8 are
    // all on S_GROS0, so they show the same rows and change together.
    const struct {
        gc::ui::DataGrid *grid;
        gc::db::DataSource *source;
        const QStringList &columns;
        bool total; // a one-line totals grid
    } grids[] = {{ui->DBGrid1, &S_GROS0, documents, false}, {ui->DBGrid2, &S_SUMS0, sums, true},
                 {ui->DBGrid3, &S_GROS1, payments, false},  {ui->DBGrid4, &S_SUMS1, paid, true},
                 {ui->DBGrid5, &S_SUMS, sums, true},        {ui->DBGrid6, &S_GROS0, documents, false},
                 {ui->DBGrid7, &S_SUMS, sums, true},        {ui->DBGrid8, &S_GROS0, documents, false},
                 {ui->DBGrid9, &S_SUMS0, sums, true},       {ui->DBGrid10, &S_GROS1, payments, false},
                 {ui->DBGrid11, &S_SUMS1, paid, true},      {ui->DBGrid12, &S_SUMS, sums, true}};
    for (const auto &g : grids) {
        g.grid->setDataSource(g.source);
        g.grid->setColumns(g.columns);
        g.grid->setReadOnly(true);
        if (g.total)
            g.grid->setMaximumHeight(50);
    }

    setEnterButton(SpeedButton3);
    setEscButton(SCSpeedButton1);
    setButtonResult(SCSpeedButton1, gc::ui::ModalResult::Cancel);
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(cmt, &QRadioButton::clicked, this, [this] {
        mt->setEnabled(true);
        dt1->setEnabled(false);
        dt2->setEnabled(false);
    });
    connect(cdt, &QRadioButton::clicked, this, [this] {
        mt->setEnabled(false);
        dt1->setEnabled(true);
        dt2->setEnabled(true);
    });
    // The queries read dt1 and dt2 even in day mode, so both must follow mt before the computation
    // starts. A change made in dt1 or dt2 themselves has no handler here and waits for the button.
    connect(mt, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        dt1->setDate(d);
        dt2->setDate(d);
        SpeedButton3Click();
    });
    connect(Solde00, &QDoubleSpinBox::valueChanged, this, [this] { SpeedButton3Click(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    addKey(QKeyCombination(Qt::Key_F12), [this] { Action1Execute(); });
    onActivate.attach([this](gc::ui::Form &) { activate(); });

    // Creation: the first page, today, day mode, computed.
    const QDate now = ctx.today ? ctx.today() : QDate::currentDate();
    {
        // Without the blocker, setting the date would fire dateChanged and run SpeedButton3Click
        // before the mode is set, and the call at the end would compute everything a second time.
        const QSignalBlocker quiet(mt);
        mt->setDate(now);
    }
    dt1->setDate(now);
    dt2->setDate(now);
    cmt->setChecked(true);
    mt->setEnabled(true);
    dt1->setEnabled(false);
    dt2->setEnabled(false);
    activate();
    SpeedButton3Click();
}

TRecette1::~TRecette1()
{
    // The body of a destructor runs before the members are destroyed, so tx_ still exists while
    // the datasets that use it are closed.
    for (Dataset *d : {&GROS0, &GROS1, &SUMS0, &SUMS1, &SUMS})
        d->close();
}

void TRecette1::setUpQueries()
{
    // Two templates give the five queries: %1 is the condition on RG, %2 the privacy clause and %3
    // the amount owed. One arg call with all three fills them in a single pass, so a percent sign
    // inside an inserted text is not taken for another place.
    const QString rows = QStringLiteral(
        "select B.*, T.Societe, %3 AS DUE from BONS B INNER JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID Where %1 and B.TP=:TP "
        "AND (B.BON_DATE>=:dt1) And (B.BON_DATE<=:dt2)%2 ORDER BY B.BON_DATE, B.TP, B.BON_NUM");
    const gc::core::SalesPrivacy privacy = gc::core::SalesPrivacy::of(*ctx_.data);
    const QString own = privacy.andCondition(QStringLiteral("B"));
    const QString due = gc::core::dueSql(QStringLiteral("B."));
    GROS0.setSql(rows.arg(QStringLiteral("B.RG=0"), own, due));
    GROS1.setSql(rows.arg(QStringLiteral("B.RG=1"), QStringLiteral(" AND B.REG_ID<>0") + own,
                          due)); // 0: PaymentMode::Balance
    // The aliases repeat the BONS column names because the handler set by listingFields reads the
    // same names from a listing and from a line of sums. SUMS is given an empty %1 and so covers
    // documents and payments together.
    const QString sums = QStringLiteral(
        "select SUM(B.MONT_HT_BRUT) AS MONT_HT_BRUT, SUM(B.MONT_TVA) AS MONT_TVA, SUM(B.MONT_REMISE) AS MONT_REMISE, "
        "SUM(B.MONT_ESCOM) AS MONT_ESCOM, SUM(B.MONT_P) AS MONT_P, SUM(%3) AS DUE from BONS B Where %1B.TP=:TP "
        "AND (B.BON_DATE>=:dt1) And (B.BON_DATE<=:dt2)%2");
    SUMS0.setSql(sums.arg(QStringLiteral("B.RG=0 AND "), own, due));
    SUMS1.setSql(sums.arg(QStringLiteral("B.RG=1 AND "), own, due));
    SUMS.setSql(sums.arg(QString(), own, due));
    // GROS0 and GROS1 have one document per record and get the extra row fields; the three sums do
    // not. The privacy clause is already in each text, so bind is needed on each dataset before
    // PageControl1Change opens it.
    for (Dataset *d : {&GROS0, &GROS1, &SUMS0, &SUMS1, &SUMS}) {
        d->setConnection(&ctx_.data->FBConnection1);
        d->setTransaction(tx_.get());
        privacy.bind(*d);
        listingFields(*d, d == &GROS0 || d == &GROS1);
    }
}

void TRecette1::activate()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, gc::ui::themeColor());
    setPalette(p);
    // Without a userType callback the screen behaves as for an administrator. Another user loses
    // the period fields and keeps the single day of mt.
    const bool admin = !ctx_.userType || ctx_.userType() == gc::core::UserType::Administrator;
    cdt->setVisible(admin);
    dt1->setVisible(admin);
    dt2->setVisible(admin);
}

// Callers have to test for null, because some figures have no cell in the grid, such as
// Ven_Esp.MONT_IP.
QLabel *TRecette1::cell(const QString &name) const
{
    auto it = cells_.find(name);
    return it == cells_.end() ? nullptr : it->second;
}

// A new value fires valueChanged and so recomputes the screen; setting the value it already holds
// does not.
void TRecette1::setOpeningCash(double value) { Solde00->setValue(value); }

// Recomputes the whole screen from dt1, dt2 and Solde00. The order matters: the totals need the
// figures, the labels need both, and PageControl1Change comes last to reopen the listings for the
// same dates.
void TRecette1::SpeedButton3Click()
{
    figures_ = DailyFigures::read(ctx_.data->FBConnection1, tx_.get(), dt1->date(), dt2->date(),
                                  gc::core::SalesPrivacy::of(*ctx_.data));
    tx_->commit(); // a fresh view at the next computation
    const Money opening = Money::fromLongDouble(Solde00->value());
    totals_ = DailyTotals::compute(figures_, opening);
    // Blanking comes first, so that no cell keeps an amount from the previous dates when nothing
    // below writes to it.
    for (const auto &[name, label] : cells_) {
        Q_UNUSED(name);
        label->clear();
    }
    // The name depends on the column for Timbre.TIMBRE alone, whose last pass reaches its second
    // label. For the other keys the four passes find the same label and write the same text again.
    for (const auto &[key, value] : figures_.values)
        for (int c = 0; c < 4; ++c)
            if (QLabel *l = cell(recapCellName(key, c)))
                l->setText(fmt(value));
    const std::pair<const char *, Money> computed[] = {
        {"Entree1", totals_.Entree1}, {"Entree2", totals_.Entree2}, {"Entree3", totals_.Entree3},
        {"Entree4", totals_.Entree4}, {"Sortie1", totals_.Sortie1}, {"Sortie2", totals_.Sortie2},
        {"Sortie3", totals_.Sortie3}, {"Sortie4", totals_.Sortie4}, {"Caisse_FIN", totals_.Caisse_FIN},
        {"Caisse2", totals_.Caisse2}, {"Caisse3", totals_.Caisse3}, {"Caisse4", totals_.Caisse4}};
    // The four net cells and the two cash totals are coloured. A net of exactly zero is not below
    // zero and shows blue; the other totals get an empty style sheet, which leaves them the
    // default colour.
    for (const auto &[name, value] : computed)
        if (QLabel *l = cell(QString::fromLatin1(name))) {
            l->setText(fmt(value));
            QString colour;
            if (QLatin1String(name).startsWith(QLatin1String("Caisse")))
                colour = value < Money() ? QStringLiteral("red") : QStringLiteral("blue");
            else if (QLatin1String(name) == QLatin1String("Sortie1"))
                colour = QStringLiteral("red");
            else if (QLatin1String(name) == QLatin1String("Entree1"))
                colour = QStringLiteral("blue");
            l->setStyleSheet(colour.isEmpty() ? QString() : QStringLiteral("color: ") + colour);
        }
    // Written even while these labels are hidden, so that F12 can show them without a new
    // computation.
    b11->setText(fmt(figures_.value(QStringLiteral("Benif1.BENIF"))));
    b12->setText(fmt(figures_.value(QStringLiteral("Benif2.BENIF"))));
    b2->setText(fmt(figures_.value(QStringLiteral("Frais.FRAIS"))));
    b3->setText(fmt(totals_.b3));
    PageControl1Change();
}

// The first page, the recap, has no kind, and callers take the empty result to mean that no
// listing applies. The numbers are tab positions, so moving a tab means changing them here.
std::optional<DocKind> TRecette1::pageKind() const
{
    switch (PageControl1->currentIndex()) {
    case 1: return DocKind::Sale;
    case 2: return DocKind::Counter;
    case 3: return DocKind::Purchase;
    default: return std::nullopt;
    }
}

void TRecette1::PageControl1Change()
{
    const std::optional<DocKind> tp = pageKind();
    // Each dataset is closed before it gets its new parameters, so that open runs the query with
    // them. On the recap page the five of them stay closed.
    for (Dataset *d : {&GROS0, &SUMS0, &GROS1, &SUMS1, &SUMS}) {
        d->close();
        if (!tp)
            continue;
        d->setParam(QStringLiteral("TP"), code(*tp));
        d->setParam(QStringLiteral("dt1"), dt1->date());
        d->setParam(QStringLiteral("dt2"), dt2->date());
        d->open();
    }
}

void TRecette1::Action1Execute()
{
    // F12 does nothing for a user who is not an administrator. Without a userType callback the
    // check is passed over, as in activate.
    if (ctx_.userType && ctx_.userType() != gc::core::UserType::Administrator)
        return;
    QLabel *const all[] = {a11, b11, a12, b12, a2, b2, a3, b3};
    // isVisible is also false when a widget around the label is not shown, while isHidden tells
    // the label's own state. The second test thus lets F12 hide the figures even when the label is
    // on a page that is not in front.
    if (a11->isVisible() || !a11->isHidden()) {
        for (QLabel *l : all)
            l->hide();
        return;
    }
    // Without an askPassword callback there is no typed text, and that ends in the same message as
    // a wrong password.
    const std::optional<QString> typed = ctx_.askPassword ? ctx_.askPassword() : std::nullopt;
    if (typed && gc::core::companyPasswordMatches(*ctx_.data, QStringLiteral("PASSE2"), *typed)) {
        for (QLabel *l : all)
            l->show();
    } else {
        gc::hooks::showError(QStringLiteral("Mot de passe Incorrecte"));
    }
}

void TRecette1::SpeedButton2Click()
{
    if (!pageKind()) {
        // The journal copies the texts of the labels, so they are brought up to date first with
        // the dates and the opening cash on the screen.
        SpeedButton3Click();
        TRecetteE1 form(*ctx_.data);
        form.fill(*this, ctx_.userName ? ctx_.userName() : QString());
        showReport(form.QuickRep1);
    } else {
        // The listing prints from the datasets that the open page already holds, so nothing is
        // computed again.
        TRAPORT1 form(*ctx_.data, *this);
        form.setPeriod(form.QuickRep2, dt1->date(), dt2->date());
        showReport(form.QuickRep2);
    }
}

// ---- TRecetteE1: the cash journal ----

TRecetteE1::TRecetteE1(gc::core::TData1 &data)
    : ReportForm(data), QuickRep1(QStringLiteral("QuickRep1")), QuickRep2(QStringLiteral("QuickRep2")),
      ETAT2(query(
          QStringLiteral("ETAT2"),
          QStringLiteral(
              "SELECT USER_ID, SUM(MONT_HT_BRUT-MONT_REMISE-MONT_ESCOM) AS VENTE, SUM(COALESCE(MONT_ACH, 0)) as ACHAT, "
              "SUM(MONT_HT_BRUT-MONT_REMISE-MONT_ESCOM-COALESCE(MONT_ACH, 0)) as MARGE FROM BONS WHERE RG=0 AND TP>=2 " // TP 2 to 9: not NoStock
              "AND TP<10 AND BON_DATE>=:DT1 AND BON_DATE<=:DT2%1 GROUP BY USER_ID")
              // A private user's turnover is their own row only: no other user's name or figures.
              .arg(gc::core::SalesPrivacy::of(data).restricted()
                       ? QStringLiteral(" AND ") + gc::core::SalesPrivacy::of(data).ownRows()
                       : QString())))
{
    // A restricted user's query has an extra condition from ownRows, and bind has to supply its
    // values before openPerUser opens the query.
    gc::core::SalesPrivacy::of(data).bind(ETAT2);
    buildPerUser();
    ListSpec spec;
    spec.title = QStringLiteral("JOURNAL DE CAISSE");
    // Each left is the end of the column before plus 2: 0+200+2 is 202, 202+125+2 is 329, then 456
    // and 583.
    spec.columns = {{QStringLiteral("D"), QStringLiteral("Désignation"), 0, 200},
                    {QStringLiteral("E"), QStringLiteral("Espèces"), 202, 125},
                    {QStringLiteral("C"), QStringLiteral("Cheque"), 329, 125},
                    {QStringLiteral("T"), QStringLiteral("A Terme"), 456, 125},
                    {QStringLiteral("G"), QStringLiteral("Total"), 583, 140}};
    const QString cols[] = {QStringLiteral("E"), QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("G")};
    for (const RecapRow &row : recapRows()) {
        Line l;
        l.name = row.journalCaption;
        l.frame = true;
        Cell caption;
        caption.column = QStringLiteral("D");
        caption.text = row.journalCaption;
        caption.bold = true;
        l.cells.push_back(caption);
        for (int c = 0; c < 4; ++c) {
            if (row.cells[c].isEmpty())
                continue;
            if (row.journalCaption == QLatin1String("NET CAISSE ;") && c > 0)
                continue; // the cash cell only
            Cell v;
            v.column = cols[c];
            // The cell takes the name of the screen's label, which is how fill pairs the two. The
            // cash net is the exception: it is renamed here, and fill has to make the same change.
            v.name = recapCellName(row.cells[c], c);
            if (v.name == QLatin1String("Caisse_FIN"))
                v.name = QStringLiteral("NET_CAISSE");
            v.mask = kAmountWide; // right-aligned
            // The blank holds the place until fill sets the amount.
            v.text = QStringLiteral(" ");
            l.cells.push_back(v);
        }
        spec.detail.push_back(l);
    }
    // The names passed in are those of the screen's profit labels, so fill can switch each item on
    // or off and copy the amounts by name.
    auto pair = [](const char *a, const QString &caption, const char *b) {
        Line l;
        l.name = QString::fromLatin1(a);
        Cell c1;
        c1.column = QStringLiteral("D");
        c1.text = caption;
        c1.name = QString::fromLatin1(a);
        Cell c2;
        c2.column = QStringLiteral("E");
        c2.name = QString::fromLatin1(b);
        c2.mask = kAmountWide;
        c2.text = QStringLiteral(" ");
        l.cells = {c1, c2};
        return l;
    };
    spec.detail.push_back(pair("a11", QStringLiteral("Benifice Gros :"), "b11"));
    spec.detail.push_back(pair("a12", QStringLiteral("Benifice Details :"), "b12"));
    spec.detail.push_back(pair("a2", QStringLiteral("Total des Frais :"), "b2"));
    spec.detail.push_back(pair("a3", QStringLiteral("Benifice Net :"), "b3"));
    Line foot;
    foot.name = QStringLiteral("Pied");
    foot.cells = {placedAt(0, 90, QStringLiteral("Etablie par :")),
                  placedAt(92, 200, QStringLiteral(" "), {}, {}, QStringLiteral("USER")),
                  placedAt(400, 90, QStringLiteral("Imprimé le :")),
                  placedAt(492, 200, QStringLiteral(" "), {}, {}, QStringLiteral("PRINTED"))};
    spec.detail.push_back(foot);
    build(QuickRep1, spec);
    // The second company header's names.
    const std::pair<const char *, const char *> names[] = {
        {"QRImage1", "QRImage2"}, {"Nom1", "Nom2"},  {"Activite1", "Activite3"}, {"Activite2", "Activite4"},
        {"adresse1", "adresse2"}, {"CAP1", "CAP4"},  {"CAP2", "CAP5"},           {"CAP3", "CAP6"},
        {"Tire1", "Tire3"},       {"Tire2", "Tire4"}};
    // This has to follow build, which creates the items. No new name in the table is also an old
    // one, so an item is not renamed twice.
    for (const auto &[from, to] : names)
        if (auto *item = QuickRep1.item(QString::fromLatin1(from)))
            item->name = QString::fromLatin1(to);
}

void TRecetteE1::buildPerUser()
{
    // The table takes the query's name, ETAT2, and adds what the SQL does not return: the user's
    // name and the two rates. openPerUser copies the query's rows into it, and the expressions of
    // the layout below name its columns.
    users_ = std::make_unique<gc::report::MemoryData>(
        QStringLiteral("ETAT2"),
        QStringList {tbl::Bons::UserId, QStringLiteral("USER_NAME"), QStringLiteral("VENTE"), QStringLiteral("ACHAT"),
                     QStringLiteral("MARGE"), QStringLiteral("TAUX"), QStringLiteral("Taux1")});
    ListSpec spec;
    spec.name = QStringLiteral("QuickRep2");
    spec.title = QStringLiteral("Relevé des bénéfices");
    spec.columns = {{QStringLiteral("N"), QStringLiteral("N°"), 0, 40},
                    {QStringLiteral("U"), QStringLiteral("Utilisateur"), 42, 250},
                    {QStringLiteral("V"), QStringLiteral("Mont Vente"), 294, 150},
                    {QStringLiteral("M"), QStringLiteral("Marge"), 446, 150},
                    {QStringLiteral("T"), QStringLiteral("% 2"), 598, 100}};
    auto c = [](const char *col, const QString &expr, const QString &mask, const char *name) {
        Cell x;
        x.column = QString::fromLatin1(col);
        x.expr = expr;
        x.mask = mask;
        x.name = QString::fromLatin1(name);
        return x;
    };
    Block master;
    master.name = QStringLiteral("DetailBand1");
    master.data = QStringLiteral("ETAT2");
    Line row;
    row.name = QStringLiteral("Ligne");
    row.cells = {c("N", QStringLiteral("COUNT"), kCount, "N"),
                 c("U", QStringLiteral("ETAT2.USER_NAME"), {}, "USER_NAME"),
                 c("V", QStringLiteral("ETAT2.VENTE"), kAmountWide, "VENTE"),
                 c("M", QStringLiteral("ETAT2.MARGE"), kAmountWide, "MARGE"),
                 c("T", QStringLiteral("ETAT2.TAUX"), QStringLiteral("0.00"), "TAUX")};
    master.rows = {row};
    Line total;
    total.name = QStringLiteral("Total");
    total.frame = true;
    Cell cap;
    cap.column = QStringLiteral("U");
    cap.text = QStringLiteral("TOTAL");
    cap.bold = true;
    total.cells = {cap, c("V", QStringLiteral("SUM(ETAT2.VENTE)"), kAmountWide, "T_VENTE"),
                   c("M", QStringLiteral("SUM(ETAT2.MARGE)"), kAmountWide, "T_MARGE"),
                   c("T", QStringLiteral("SUM(ETAT2.TAUX)"), QStringLiteral("000"), "T_TAUX")};
    master.footer = {total};
    spec.master = master;
    build(QuickRep2, spec);
    // The layout runs over the rows in memory and not over the query of the same name. users_ owns
    // them and the report has only a pointer, so users_ must live as long as the report is used.
    QuickRep2.master = users_.get();
    QuickRep2.addData(users_.get());
}

void TRecetteE1::openPerUser(const QDate &from, const QDate &to)
{
    ETAT2.close();
    ETAT2.setParam(QStringLiteral("DT1"), from);
    ETAT2.setParam(QStringLiteral("DT2"), to);
    ETAT2.open();
    auto m = [this](const char *f) { return ETAT2.fieldByName(QString::fromLatin1(f)).asMoney(); };
    // Two passes are needed: a user's rate is a share of the total margin, which is known only
    // once all the rows have been read.
    double total = 0;
    for (ETAT2.first(); !ETAT2.eof(); ETAT2.next())
        total += m("MARGE").toDouble();
    Dataset &users = data.USERSDB;
    for (ETAT2.first(); !ETAT2.eof(); ETAT2.next()) {
        const Value id = ETAT2.fieldByName(tbl::Bons::UserId).value();
        // The name stays empty if USERSDB is closed or has no such user, and the row is added all
        // the same.
        QString name;
        if (users.active())
            for (int i = 0; i < users.recordCount(); ++i)
                if (users.valueAt(i, users.fieldByName(tbl::Users::UserId)).toInt() == id.toInt())
                    name = users.valueAt(i, users.fieldByName(tbl::Users::Libelet)).toString();
        const Money marge = m("MARGE"), achat = m("ACHAT");
        // TAUX is the share of the total margin and Taux1 the margin on cost. A margin of 250.00
        // out of a total of 1000.00, on a cost of 500.00, gives 25.00 and 50.00. Each is null when
        // its divisor is not above zero, which also avoids a division by zero.
        const Value taux = total > 0 ? Value(Money::fromLongDouble(marge.toLongDouble() / total * 100)) : Value();
        const Value taux1 =
            achat > Money() ? Value(Money::fromLongDouble(marge.toLongDouble() / achat.toLongDouble() * 100)) : Value();
        users_->addRow({{tbl::Bons::UserId, id},
                        {QStringLiteral("USER_NAME"), name},
                        {QStringLiteral("VENTE"), m("VENTE")},
                        {QStringLiteral("ACHAT"), achat},
                        {QStringLiteral("MARGE"), marge},
                        {QStringLiteral("TAUX"), taux},
                        {QStringLiteral("Taux1"), taux1}});
    }
    users_->first();
}

void TRecetteE1::fill(const TRecette1 &screen, const QString &userName)
{
    // Day mode has a single date, so the "Du" item becomes the caption "Date :" and the two items
    // for the end of the period are emptied.
    if (screen.dayMode()) {
        setLabel(QuickRep1, QStringLiteral("Du"), QStringLiteral("Date :"));
        setLabel(QuickRep1, QStringLiteral("dt1"), dateText(screen.dt1->date()));
        setLabel(QuickRep1, QStringLiteral("Au"), QString());
        setLabel(QuickRep1, QStringLiteral("dt2"), QString());
    } else {
        setPeriod(QuickRep1, screen.dt1->date(), screen.dt2->date());
    }
    for (const RecapRow &row : recapRows())
        for (int c = 0; c < 4; ++c) {
            if (row.cells[c].isEmpty())
                continue;
            QString name = recapCellName(row.cells[c], c);
            QString text;
            // The opening cash is a spin box and not a label, so cell does not know it, and its
            // value is read and formatted here.
            if (name == QLatin1String("Solde00"))
                text = fmt(Money::fromLongDouble(screen.Solde00->value()));
            else if (QLabel *l = screen.cell(name))
                text = l->text();
            if (name == QLatin1String("Caisse_FIN"))
                name = QStringLiteral("NET_CAISSE");
            setLabel(QuickRep1, name, text);
        }
    const std::pair<const char *, QLabel *> profit[] = {{"a11", screen.a11}, {"b11", screen.b11}, {"a12", screen.a12},
                                                        {"b12", screen.b12}, {"a2", screen.a2},   {"b2", screen.b2},
                                                        {"a3", screen.a3},   {"b3", screen.b3}};
    // A profit line prints only if it is shown on the screen, which takes the password. The
    // captions keep the text given in the constructor, and only the amounts, whose names begin
    // with b, are copied.
    for (const auto &[name, label] : profit) {
        if (auto *item = QuickRep1.item(QString::fromLatin1(name)))
            item->enabled = !label->isHidden();
        if (name[0] == 'b')
            setLabel(QuickRep1, QString::fromLatin1(name), label->text());
    }
    setLabel(QuickRep1, QStringLiteral("USER"), userName);
    setLabel(QuickRep1, QStringLiteral("PRINTED"),
             QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
}

// ---- TRAPORT1: the daily listing ----

TRAPORT1::TRAPORT1(gc::core::TData1 &data, TRecette1 &screen) : ReportForm(data), QuickRep2(QStringLiteral("QuickRep2"))
{
    // The datasets belong to the screen and are borrowed here, so the report prints the page that
    // is open and the screen must outlive this form.
    dataOf(screen.GROS0);
    dataOf(screen.GROS1);
    dataOf(screen.SUMS0);
    dataOf(screen.SUMS1);
    dataOf(screen.SUMS);
    const std::optional<DocKind> tp = screen.pageKind();
    const DailyFigures &f = screen.figures();

    ListSpec spec;
    spec.name = QStringLiteral("QuickRep2");
    spec.title = QStringLiteral("Rapport Journalier");
    spec.periodCaption = QStringLiteral("Periode Du :");
    // The common header is switched off because each block prints its own line of column headers,
    // made by heads.
    spec.columnHeader = false;
    spec.columns = {{QStringLiteral("DATE"), QStringLiteral("DATE"), 0, 70},
                    {QStringLiteral("NUM"), QStringLiteral("N°Fact"), 72, 50},
                    {QStringLiteral("SOC"), QStringLiteral("SOCIETE"), 124, 180},
                    {QStringLiteral("FACT"), QStringLiteral("Mont_Fact"), 306, 100},
                    {QStringLiteral("MODE"), QStringLiteral("Mode_Reg"), 408, 80},
                    {QStringLiteral("P"), QStringLiteral("Mont_P"), 490, 100},
                    {QStringLiteral("CHQ"), QStringLiteral("N_Chèque"), 592, 130}};
    // Gives a block its title line and a grey line of column headers. It reads spec.columns
    // through a reference, so the columns must be set before it is called.
    auto heads = [&spec](const QString &title, const QString &name) {
        Line t;
        t.name = name;
        t.height = 20;
        Cell c;
        c.left = 0;
        c.width = 400;
        c.text = title;
        c.bold = true;
        c.name = name;
        t.cells = {c};
        Line h;
        h.name = name + QStringLiteral("_Entetes");
        h.color = QColor(211, 211, 211);
        for (const Column &col : spec.columns) {
            Cell x;
            x.column = col.key;
            x.text = col.header;
            x.bold = true;
            h.cells.push_back(x);
        }
        return std::vector<Line> {t, h};
    };
    // Both blocks are made by this lambda, so the names begin with the dataset's name to tell
    // their items apart, as in GROS0_MONT_TTC and GROS1_MONT_TTC. The NUM cell is the exception to
    // the pattern: it prints PIECE under a name that ends in BON_NUM.
    auto row = [](const QString &ds) {
        Line l;
        l.name = ds + QStringLiteral("_Ligne");
        auto c = [&ds](const char *col, const char *field, const QString &mask = {}) {
            Cell x;
            x.column = QString::fromLatin1(col);
            x.expr = ds + QLatin1Char('.') + QLatin1String(field);
            x.mask = mask;
            x.name = ds + QLatin1Char('_') + QLatin1String(field);
            return x;
        };
        Cell number = c("NUM", "PIECE");
        number.name = ds + QStringLiteral("_BON_NUM");
        l.cells = {c("DATE", tbl::Bons::BonDate, kDate),
                   number,
                   c("SOC", tbl::Tiers::Societe),
                   c("FACT", "MONT_TTC", kAmount),
                   c("MODE", "MODE_REG"),
                   c("P", tbl::Bons::MontP, kAmount),
                   c("CHQ", tbl::Bons::NCheque)};
        return l;
    };
    // The count stands under DATE and the word "Factures" under NUM, so the two read as one phrase
    // before the caption. The sums run over the block's own dataset, given by ds.
    auto total = [](const QString &ds, const QString &caption) {
        Line l;
        l.name = ds + QStringLiteral("_Total");
        l.frame = true;
        Cell cap;
        cap.column = QStringLiteral("SOC");
        cap.text = caption;
        cap.bold = true;
        Cell n;
        n.column = QStringLiteral("DATE");
        n.expr = QStringLiteral("COUNT");
        n.mask = kCount;
        n.name = ds + QStringLiteral("_NB");
        Cell fac;
        fac.column = QStringLiteral("NUM");
        fac.text = QStringLiteral("Factures");
        Cell ttc;
        ttc.column = QStringLiteral("FACT");
        ttc.expr = QStringLiteral("SUM(%1.MONT_TTC)").arg(ds);
        ttc.mask = kAmount;
        ttc.name = ds + QStringLiteral("_SUM_TTC");
        Cell p;
        p.column = QStringLiteral("P");
        p.expr = QStringLiteral("SUM(%1.MONT_P)").arg(ds);
        p.mask = kAmount;
        p.name = ds + QStringLiteral("_SUM_P");
        l.cells = {n, fac, cap, ttc, p};
        return l;
    };
    const bool purchases = tp == DocKind::Purchase;
    Block docs;
    docs.name = QStringLiteral("QRSubDetail1");
    docs.data = QStringLiteral("GROS0");
    docs.shadeCreditNotes = true;
    docs.shade = QColor(211, 211, 211);
    docs.heading =
        heads(purchases ? QStringLiteral("Bon d'Achat") : QStringLiteral("Bon de livraison"), QStringLiteral("TITRE1"));
    docs.rows = {row(QStringLiteral("GROS0"))};
    docs.footer = {total(QStringLiteral("GROS0"), QStringLiteral("TOTAL des Bons :"))};
    spec.blocks.push_back(docs);
    Block pays;
    pays.name = QStringLiteral("QRSubDetail2");
    pays.data = QStringLiteral("GROS1");
    // Counter tickets get an empty title here, though the line of column headers is still added.
    pays.heading = heads(tp == DocKind::Sale       ? QStringLiteral("Règlement Client")
                         : tp == DocKind::Purchase ? QStringLiteral("Règlement Fournisseur")
                                                   : QString(),
                         QStringLiteral("TITRE2"));
    pays.rows = {row(QStringLiteral("GROS1"))};
    pays.footer = {total(QStringLiteral("GROS1"), QStringLiteral("TOTAL des Versements :"))};
    spec.blocks.push_back(pays);

    // Closing lines: by means of payment, then the three overall totals.
    auto amounts = [&spec](const QString &caption, const QString &name, const QString &fact, const QString &paid,
                           bool exprs) {
        // exprs tells what fact and paid are: expressions over a dataset for the report to
        // evaluate, or texts that are already formatted.
        Line l;
        l.name = name;
        l.frame = true;
        Cell c;
        c.column = QStringLiteral("SOC");
        c.text = caption;
        c.bold = true;
        Cell a, b;
        a.column = QStringLiteral("FACT");
        b.column = QStringLiteral("P");
        a.mask = b.mask = kAmount;
        a.name = name + QStringLiteral("_FACT");
        b.name = name + QStringLiteral("_P");
        if (exprs) {
            a.expr = fact;
            b.expr = paid;
        } else {
            a.text = fact;
            b.text = paid;
        }
        l.cells = {c, a, b};
        return l;
    };
    auto v = [&f](const char *key) { return fmt(f.value(QString::fromLatin1(key))); };
    QString cashF, cashP, chqF, chqP, termF, termP;
    if (tp == DocKind::Sale) {
        // The listing's lines carry their stamp: so do its totals by means of payment.
        auto withStamp = [&f](const char *group, const char *field) {
            const QString g = QString::fromLatin1(group);
            // A group without rows stays blank. Otherwise the stamp that DailyFigures::read took
            // out is put back: 1000.00 with a stamp of 10.00 prints as 1010.00.
            const Value a = f.value(g + QLatin1Char('.') + QLatin1String(field));
            return a.isNull() ? QString() : fmt(a.toMoney() + f.money(g + QStringLiteral(".TIMBRE")));
        };
        cashF = withStamp("Ven_Esp", "MONT_FACT"), cashP = withStamp("Ven_Esp", "MONT_P"),
        chqF = withStamp("Ven_Chq", "MONT_FACT"), chqP = withStamp("Ven_Chq", "MONT_P");
        termF = withStamp("Ven_TERM", "MONT_FACT"), termP = QStringLiteral("0.00");
    } else if (tp == DocKind::Purchase) {
        cashF = v("Ach_Esp.MONT_FACT"), cashP = v("Ach_Esp.MONT_P"), chqF = v("Ach_Chq.MONT_FACT"),
        chqP = v("Ach_Chq.MONT_P");
        termF = v("Ach_Term.MONT_FACT"), termP = QStringLiteral("0.00");
    } else {
        // kGroups does not split the counter tickets by means of payment, so their whole sum goes
        // to the cash line, and the cheque and credit lines stay blank.
        cashF = v("Details.MONT_FACT"), cashP = v("Details.MONT_P");
    }
    if (tp != DocKind::Counter && chqF.isEmpty())
        chqF = QStringLiteral("0.00");
    Line titre3;
    titre3.name = QStringLiteral("TITRE3");
    titre3.height = 20;
    Cell t3;
    t3.left = 0;
    t3.width = 300;
    t3.bold = true;
    t3.name = QStringLiteral("TITRE3");
    t3.text = purchases ? QStringLiteral("Total des Sorties") : QStringLiteral("Total des Entrées");
    titre3.cells = {t3};
    // The lines for cash, cheque and credit are texts from the screen's last computed figures,
    // while the overall totals are expressions over SUMS0, SUMS1 and SUMS. For the counter the
    // line of payments gets empty texts with exprs false, so it prints its caption without
    // amounts.
    spec.closing = {titre3,
                    amounts(QStringLiteral("TOTAL EN ESPECES :"), QStringLiteral("ESPECES"), cashF, cashP, false),
                    amounts(QStringLiteral("TOTAL PAR CHEQUE :"), QStringLiteral("CHEQUE"), chqF, chqP, false),
                    amounts(QStringLiteral("TOTAL A TERME :"), QStringLiteral("TERME"), termF, termP, false),
                    amounts(QStringLiteral("TOTAL DES VENTES :"), QStringLiteral("VENTES"),
                            QStringLiteral("SUMS0.MONT_TTC"), QStringLiteral("SUMS0.MONT_P"), true),
                    amounts(QStringLiteral("TOTAL des Versements :"), QStringLiteral("VERSEMENTS"),
                            tp == DocKind::Counter ? QString() : QStringLiteral("SUMS1.MONT_TTC"),
                            tp == DocKind::Counter ? QString() : QStringLiteral("SUMS1.MONT_P"),
                            tp != DocKind::Counter),
                    amounts(QStringLiteral("TOTAL GENERAL   :"), QStringLiteral("GENERAL"),
                            QStringLiteral("SUMS.MONT_TTC"), QStringLiteral("SUMS.MONT_P"), true)};
    build(QuickRep2, spec);
}

} // namespace gc::reports
