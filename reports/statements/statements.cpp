/*
 * Prepares the balance list of all third parties and the settlement statement of one party, with
 * the two dialogs that ask for dates and choices. Both reports copy query results into memory
 * datasets first, then build a layout whose expressions read those copies, and last attach
 * handlers that change the look of each printed row. For the statements of one party,
 * previewStatement narrows the shared TIERS, TRBONS and ART_TR datasets to the party and period,
 * hands over to the chosen report, and puts the filters back afterwards. The layout depends on
 * computed totals and flags, so the data must be read before the report is built.
 */
#include "reports/statements/statements.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/privacy.h"
#include "core/rules/dueamount.h"
#include "core/rules/partyaccount.h"
#include "core/schema/columns.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/report/band.h"
#include "platform/report/items.h"
#include "platform/ui/theme.h"
#include "reports/base/trpt1.h"
#include "reports/statements/partystatements.h"
#include "ui_tprndlg31.h"
#include "ui_trp1.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace gc::reports {

using gc::Money;
using gc::core::DocKind;
using gc::core::PartyRole;
using gc::db::Value;
using gc::report::MemoryData;

namespace {

// Decides from the signed balance whether a party is listed. Global lets everyone through, Tous
// drops only zero balances, and the other choices also require a role above Annex, so annex
// outlets appear under Global and Tous alone. A negative balance counts as non-zero and is kept.
bool keeps(Debtors which, PartyRole tr, const Money &soldes00)
{
    switch (which) {
    case Debtors::Global: return true;
    case Debtors::Tous: return !soldes00.isZero();
    case Debtors::Clients: return tr > PartyRole::Annex && tr == PartyRole::Customer && !soldes00.isZero();
    case Debtors::FournisseursCF: return tr > PartyRole::Annex && tr != PartyRole::Customer && !soldes00.isZero();
    case Debtors::ClientsCF: return tr > PartyRole::Annex && tr != PartyRole::Supplier && !soldes00.isZero();
    case Debtors::Fournisseurs: return tr > PartyRole::Annex && tr == PartyRole::Supplier && !soldes00.isZero();
    }
    // Reached only by a value outside the enumerators, for instance from a cast of a number; such
    // a choice lists nobody.
    return false;
}
} // namespace

// ---- Receivables and debts ----

TCliDT1::TCliDT1(gc::core::TData1 &data) : ReportForm(data), QuickRep1(QStringLiteral("QuickRep1"))
{
    rows_ = std::make_unique<MemoryData>(
        QStringLiteral("CCTIERS"),
        QStringList {QStringLiteral("TIERE_ID"), QStringLiteral("TR"), QStringLiteral("SOCIETE"),
                     QStringLiteral("ADRESSE"), QStringLiteral("DETTE"), QStringLiteral("CREANCE"),
                     QStringLiteral("SOLDES00"), QStringLiteral("SOLDES"), QStringLiteral("SOLDEDETTE"),
                     QStringLiteral("SOLDECREANCE"), QStringLiteral("TP")});
    addRows(*rows_);
}

// Reads the balances of all parties at `date`, splits each into a debt or a claim, and adds up
// both sides while copying the rows. The layout follows the loop because the net balance in the
// footer is written as finished text from those totals.
void TCliDT1::open(const QDate &date, Debtors which)
{
    // What each row still owes, as the party's account counts it.
    const QString owed = gc::core::owedSql(QStringLiteral("F."));
    // A template used twice, once for purchases (TP 1) and once for TP 2 to 9. Giving both
    // arguments to one arg call replaces them in a single pass, so the SQL inserted for the first
    // is not searched for markers again.
    const QString sum =
        QStringLiteral("(SELECT SUM(%1) FROM BONS F WHERE F.TIERE_ID = T.TIERE_ID AND %2 AND F.BON_DATE <= :DT)");
    gc::db::Dataset &q = query(
        QStringLiteral("CCTIERS"),
        QStringLiteral("SELECT T.TIERE_ID, T.TR, T.SOCIETE, T.ADRESSE, %1 AS DETTE, %2 AS CREANCE "
                       "FROM TIERS T WHERE T.TIERE_ID > 0 ORDER BY T.SOCIETE")
            .arg(sum.arg(owed, QStringLiteral("F.TP = 1")), sum.arg(owed, QStringLiteral("F.TP > 1 AND F.TP < 10"))));
    // The two subqueries share the one parameter :DT, so documents dated on the day itself are
    // included on both sides.
    q.setParam(QStringLiteral("DT"), date);
    q.setFetchAll(true);
    q.open();
    dette_ = creance_ = Money();
    for (q.first(); !q.eof(); q.next()) {
        auto val = [&q](const char *f) { return q.fieldByName(QString::fromLatin1(f)).value(); };
        const PartyRole tr = gc::core::fromCode<PartyRole>(val(tbl::Tiers::Tr).toInt());
        const Money dette = val("DETTE").toMoney(), creance = val("CREANCE").toMoney();
        // The sign follows the role: for a supplier a positive balance is what is owed to him, for
        // the others what they owe. Debts of 500 and claims of 700 give -200 for a supplier and
        // 200 for a customer.
        const Money soldes00 = tr == PartyRole::Supplier ? dette - creance : creance - dette;
        // A party that is skipped here adds nothing to dette_ and creance_ either, so the totals
        // agree with the lines printed.
        if (!keeps(which, tr, soldes00))
            continue;
        // These start as null and at most one of the two columns is filled, so the other prints
        // empty instead of 0.
        Value soldes, soldeDette, soldeCreance;
        if (tr == PartyRole::Supplier) {
            // A negative balance changes column and loses its sign. A supplier with debts of 500
            // and claims of 700 has s = -200, which goes to the CREANCE column as 200. A zero
            // balance stays in the debt column.
            const Money s = dette - creance;
            s >= Money() ? (soldeDette = s) : (soldeCreance = -s);
            soldes = s >= Money() ? s : -s;
        } else if (tr == PartyRole::Customer || tr == PartyRole::Annex) {
            // An annex outlet owes its transfers as a customer its sales: its balance goes in
            // its column and in the totals.
            const Money s = creance - dette;
            s >= Money() ? (soldeCreance = s) : (soldeDette = -s);
            soldes = s >= Money() ? s : -s;
        } else if (tr == PartyRole::Both) {
            // The same split as for a customer, except that the test is strict: a zero balance
            // lands in the debt column here and in the claim column for a customer. SOLDES is the
            // absolute value in either case.
            const Money s = creance - dette;
            s > Money() ? (soldeCreance = s) : (soldeDette = -s);
            soldes = s >= Money() ? s : -s;
        }
        // The totals add the split amounts, not the raw DETTE and CREANCE of the query, so a party
        // with movements on both sides counts only for its net balance.
        if (!soldeDette.isNull())
            dette_ += soldeDette.toMoney();
        if (!soldeCreance.isNull())
            creance_ += soldeCreance.toMoney();
        // An annex outlet falls through to the empty text and prints no role mark.
        const QString role = tr == PartyRole::Supplier   ? QStringLiteral(" F ")
                             : tr == PartyRole::Customer ? QStringLiteral(" C ")
                             : tr == PartyRole::Both     ? QStringLiteral("C/F")
                                                         : QString();
        rows_->addRow({{QStringLiteral("TIERE_ID"), val(tbl::Tiers::TiereId)},
                       {QStringLiteral("TR"), code(tr)},
                       {QStringLiteral("SOCIETE"), val(tbl::Tiers::Societe)},
                       {QStringLiteral("ADRESSE"), val(tbl::Tiers::Adresse)},
                       {QStringLiteral("DETTE"), dette},
                       {QStringLiteral("CREANCE"), creance},
                       {QStringLiteral("SOLDES00"), soldes00},
                       {QStringLiteral("SOLDES"), soldes},
                       {QStringLiteral("SOLDEDETTE"), soldeDette},
                       {QStringLiteral("SOLDECREANCE"), soldeCreance},
                       {QStringLiteral("TP"), role}});
    }
    // Everything the report needs is now in rows_, which has the same name as the query; the
    // expressions below read that copy.
    q.close();

    ListSpec s;
    s.headerEveryPage = true;
    s.printIfEmpty = false;
    s.title = QStringLiteral("ETAT DES CREANCES ET DETTES");
    s.periodLabels = false;
    Cell dateCaption = textCell({}, QStringLiteral("DATE :"));
    dateCaption.left = 300;
    dateCaption.width = 60;
    Cell dateLabel = textCell({}, dateText(date));
    dateLabel.left = 362;
    dateLabel.width = 100;
    dateLabel.name = QStringLiteral("LabelDate1");
    s.headerLines = {listLine(QStringLiteral("Date"), {dateCaption, dateLabel})};
    s.columns = {{QStringLiteral("CODE"), QStringLiteral("Code"), 0, 40},
                 {QStringLiteral("NOM"), QStringLiteral("NOM ET PRENOM"), 42, 200},
                 {QStringLiteral("ADR"), QStringLiteral("ADRESSE"), 244, 200},
                 {QStringLiteral("TP"), QStringLiteral("TP"), 446, 40},
                 {QStringLiteral("DETTE"), QStringLiteral("DETTE"), 488, 115},
                 {QStringLiteral("CREANCE"), QStringLiteral("CREANCE"), 605, 115}};
    Block rows;
    rows.name = QStringLiteral("DetailBand1");
    rows.data = QStringLiteral("CCTIERS");
    // The "Code" column prints COUNT, a running line number, and not TIERE_ID. The amounts come
    // from the split columns SOLDEDETTE and SOLDECREANCE, the same ones that the footer sums.
    rows.rows = {listLine(
        QStringLiteral("Ligne"),
        {exprCell(QStringLiteral("CODE"), QStringLiteral("COUNT"), {}, QStringLiteral("CODE")),
         wrapping(exprCell(QStringLiteral("NOM"), QStringLiteral("CCTIERS.SOCIETE"), {}, QStringLiteral("SOCIETE"))),
         wrapping(exprCell(QStringLiteral("ADR"), QStringLiteral("CCTIERS.ADRESSE"), {}, QStringLiteral("ADRESSE"))),
         exprCell(QStringLiteral("TP"), QStringLiteral("CCTIERS.TP"), {}, QStringLiteral("TP")),
         amountCell(QStringLiteral("DETTE"), QStringLiteral("CCTIERS.SOLDEDETTE"), QStringLiteral("SOLDEDETTE")),
         amountCell(QStringLiteral("CREANCE"), QStringLiteral("CCTIERS.SOLDECREANCE"),
                    QStringLiteral("SOLDECREANCE"))})};
    // The net balance on the side that is ahead; nothing when they are equal.
    const QString ahead = (creance_ > dette_ ? creance_ - dette_ : Money()).format(kAmountWide);
    // Claims of 1000 and debts of 400 leave 600, printed under CREANCE with the DETTE cell empty.
    // The tests below are strict on both sides, so equal totals leave both cells empty.
    const QString behind = (dette_ > creance_ ? dette_ - creance_ : Money()).format(kAmountWide);
    Cell soldeCreance = textCell(QStringLiteral("CREANCE"), creance_ > dette_ ? ahead : QString(), true);
    soldeCreance.name = QStringLiteral("SOLDE_CREANCE");
    Cell soldeDette = textCell(QStringLiteral("DETTE"), dette_ > creance_ ? behind : QString(), true);
    soldeDette.name = QStringLiteral("SOLDE_DETTE");
    soldeCreance.mask = soldeDette.mask = kAmountWide; // right-aligned like the amounts above them
    rows.footer = {listLine(QStringLiteral("Total"),
                            {textCell(QStringLiteral("ADR"), QStringLiteral("TOTAL GENERAL :"), true),
                             amountCell(QStringLiteral("DETTE"), QStringLiteral("SUM(CCTIERS.SOLDEDETTE)"),
                                        QStringLiteral("TOTAL_DETTE")),
                             amountCell(QStringLiteral("CREANCE"), QStringLiteral("SUM(CCTIERS.SOLDECREANCE)"),
                                        QStringLiteral("TOTAL_CREANCE"))}),
                   listLine(QStringLiteral("Solde"), {textCell(QStringLiteral("ADR"), QStringLiteral("SOLDE :"), true),
                                                      soldeDette, soldeCreance})};
    s.master = rows;
    // The layout has to exist before the master is set and before the detail band can be looked up
    // for its handler.
    build(QuickRep1, s);
    QuickRep1.master = rows_.get();
    // A party that is both customer and supplier prints on silver.
    if (gc::report::Band *detail = QuickRep1.band(gc::report::BandKind::Detail)) {
        MemoryData *data = rows_.get();
        // The one band object is reused for every row, so the handler must set white as well as
        // silver; otherwise the colour of a customer-supplier would carry on to the rows after it.
        // It captures a plain pointer to the rows, which belong to this form and must outlive the
        // printing.
        detail->beforePrint = [data](gc::report::Band &b, bool &) {
            b.color = gc::core::fromCode<PartyRole>(data->value(QStringLiteral("TR")).toInt()) == PartyRole::Both
                          ? QColor(192, 192, 192)
                          : QColor(Qt::white);
        };
    }
}

// The form owns both the report and its rows and lives only until this function returns. open()
// has to come before showReport, since it is what builds QuickRep1.
void previewDebtors(gc::core::TData1 &data, const QDate &date, Debtors which)
{
    TCliDT1 form(data);
    form.open(date, which);
    showReport(form.QuickRep1);
}

// ---- The dialog ----

TRp1::TRp1(QWidget *parent) : gc::ui::Form(parent)
{
    // The Ui object is only a local helper: setupUi creates the widgets as children of this
    // dialog, so the pointers copied from it stay valid after it is gone.
    setObjectName(QStringLiteral("Rp1"));
    Ui::TRp1 ui;
    ui.setupUi(this);
    dt1 = ui.dt1;
    dt1->setDate(QDate::currentDate());
    RadioGroup1 = ui.RadioGroup1;
    // The position of each caption is its meaning: BitBtn1Click casts the chosen index straight to
    // Debtors. Reordering or inserting a caption without the same change in the enum would print
    // another list.
    RadioGroup1->setItems({QStringLiteral("Clients"), QStringLiteral("Fournisseurs + C/F"),
                           QStringLiteral("Clients + C/F"), QStringLiteral("Fournisseurs"), QStringLiteral("Tous")});
    RadioGroup1->setItemIndex(0);
    BitBtn1 = ui.BitBtn1;
    BitBtn2 = ui.BitBtn2;
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
}

// The palette is set at every show, so a theme colour changed since the dialog was last shown is
// picked up.
void TRp1::showEvent(QShowEvent *e)
{
    gc::ui::Form::showEvent(e);
    QPalette p = palette();
    p.setColor(QPalette::Window, gc::ui::themeColor());
    setPalette(p);
    setAutoFillBackground(true);
}

// Does nothing without an open data module. The optional clearSearches hook runs before the
// statement is read, and the dialog is not closed by this button.
void TRp1::BitBtn1Click()
{
    if (!gc::core::hasData1())
        return;
    if (clearSearches)
        clearSearches();
    // A negative index, which stands for no choice, is raised to 0 and so prints the first choice.
    previewDebtors(gc::core::Data1(), dt1->date(), Debtors(std::max(0, RadioGroup1->itemIndex())));
}

} // namespace gc::reports

namespace gc::reports {

namespace {
Cell centred(Cell c)
{
    c.centre = true;
    return c;
}

} // namespace

TRegs1::TRegs1(gc::core::TData1 &data) : ReportForm(data), QuickRep1(QStringLiteral("QuickRep1")) { }

// Computes three sets of rows: RCC for the opening line, TRBONS for the lines of the period and
// RTT for the totals up to `today`. The lines come from the shared data.TRBONS as the caller
// filtered it, so that dataset must already be open and limited to the party and period. `from`
// fixes the opening balance, while `to` is only printed in the period heading. special_ is settled
// in between and decides parts of the layout.
void TRegs1::open(std::int64_t party, gc::core::PartyRole tr, const QDate &from, const QDate &to, const QDate &today)
{
    // The amount of a statement row, as its line and the party's account count it.
    const QString amount = gc::core::dueSql(QStringLiteral("F."));
    // Opening line at the first day: rows before it, and the opening-balance rows dated on it
    // (REG_ID 0, PaymentMode::Balance).
    gc::db::Dataset &rcc = query(
        QStringLiteral("RCC"),
        QStringLiteral(
            "SELECT SUM(CASE WHEN F.BON_DATE < :DT OR (F.REG_ID = 0 AND F.BON_DATE = :DT) THEN %1 ELSE 0 END) AS MONT_TTC, "
            "SUM(CASE WHEN F.BON_DATE < :DT OR (F.REG_ID = 0 AND F.BON_DATE = :DT) THEN F.MONT_P ELSE 0 END) AS MONT_P, "
            "SUM(CASE WHEN F.BON_DATE < :DT AND F.BON_DATE + COALESCE(F.ECHEANCE, 0) < :DT THEN F.MONT_P - %1 ELSE 0 END) AS S1, "
            "SUM(CASE WHEN F.REG_ID = 0 THEN F.SUB_TOTAL2 ELSE 0 END) AS MONT_P02 "
            "FROM BONS F WHERE F.TIERE_ID = :T AND F.TP < 10")
            .arg(amount));
    // Opening-balance rows dated on the first day belong to the opening line because
    // previewStatement filters REG_ID 0 out of the lines; they would otherwise be missing from the
    // running figures.
    rcc.setParam(QStringLiteral("DT"), from);
    rcc.setParam(QStringLiteral("T"), Value(std::int64_t(party)));
    rcc.open();
    const gc::Money openTtc = rcc.fieldByName(QStringLiteral("MONT_TTC")).value().toMoney();
    const gc::Money openP = rcc.fieldByName(QStringLiteral("MONT_P")).value().toMoney();
    const gc::Money s1 = rcc.fieldByName(QStringLiteral("S1")).value().toMoney();
    // S1 is paid minus due for rows whose date plus ECHEANCE days falls before the period, so a
    // shortfall is negative. 1000 due and 300 paid give -700 and an opening overdue amount of 700.
    // If 1200 had been paid, S1 would be 200 and the overdue amount 0: an overpayment is not
    // carried forward.
    const gc::Money openSld = s1 <= gc::Money() ? -s1 : gc::Money();
    rcc_ = std::make_unique<MemoryData>(QStringLiteral("RCC"),
                                        QStringList {QStringLiteral("MONT_TTC"), QStringLiteral("MONT_P"),
                                                     QStringLiteral("MONT_IP"), QStringLiteral("SLD"),
                                                     QStringLiteral("MONT_P02")});
    // MONT_IP is the opening balance, 700 for 1000 due and 300 paid. It includes amounts not yet
    // due, so it can be larger than the overdue SLD beside it.
    rcc_->addRow({{QStringLiteral("MONT_TTC"), openTtc},
                  {QStringLiteral("MONT_P"), openP},
                  {QStringLiteral("MONT_IP"), openTtc - openP},
                  {QStringLiteral("SLD"), openSld},
                  {QStringLiteral("MONT_P02"), rcc.fieldByName(QStringLiteral("MONT_P02")).value()}});
    rcc.close();

    // Totals up to today.
    gc::db::Dataset &rtt = query(
        QStringLiteral("RTT"),
        QStringLiteral("SELECT SUM(%1) AS MONT_TTC, SUM(F.MONT_P) AS MONT_P, "
                       "SUM(CASE WHEN F.TP = 1 THEN %1 - F.MONT_P ELSE 0 END) AS DETTE, "
                       "SUM(CASE WHEN F.TP BETWEEN 2 AND 9 THEN %1 - F.MONT_P ELSE 0 END) AS CREANCE, "
                       "SUM(COALESCE(F.SUB_TOTAL1, 0)) AS SUB_TOTAL1, SUM(COALESCE(F.SUB_TOTAL2, 0)) AS SUB_TOTAL2, "
                       "SUM(COALESCE(F.SUB_TOTAL3, 0)) AS SUB_TOTAL3, SUM(COALESCE(F.MONT_P2, 0)) AS MONT_P2 "
                       "FROM BONS F WHERE F.TIERE_ID = :T AND F.TP < 10 AND F.BON_DATE <= :DT")
            .arg(amount));
    // The date here is `today` and not the end of the period, so the general total can include
    // documents dated after the last line printed.
    rtt.setParam(QStringLiteral("DT"), today);
    rtt.setParam(QStringLiteral("T"), Value(std::int64_t(party)));
    rtt.open();
    const gc::Money dette = rtt.fieldByName(QStringLiteral("DETTE")).value().toMoney();
    const gc::Money creance = rtt.fieldByName(QStringLiteral("CREANCE")).value().toMoney();
    // Debts are TP 1 and claims TP 2 to 9. With debts of 200 and claims of 900 the balance is 700
    // for a customer and -700 for a supplier.
    const gc::Money balance = tr == PartyRole::Supplier ? dette - creance : creance - dette;
    const auto sumOf = [&rtt](const char *f) { return rtt.fieldByName(QString::fromLatin1(f)).value().toMoney(); };
    const Money sub1 = sumOf("SUB_TOTAL1"), sub2 = sumOf("SUB_TOTAL2"), sub3 = sumOf("SUB_TOTAL3");
    rtt_ = std::make_unique<MemoryData>(
        QStringLiteral("RTT"),
        QStringList {QStringLiteral("MONT_TTC"), QStringLiteral("MONT_P"), QStringLiteral("SOLDES"),
                     QStringLiteral("SUB_TOTAL1"), QStringLiteral("SUB_TOTAL2"), QStringLiteral("SUB_TOTAL3"),
                     QStringLiteral("MONT_HT2"), QStringLiteral("MONT_P2"), QStringLiteral("SUB_LABEL1"),
                     QStringLiteral("SUB_LABEL2"), QStringLiteral("SUB_LABEL3")});
    // A zero balance is stored as null so that its cell stays empty, and a sub-total of zero gets
    // an empty caption for the same reason.
    rtt_->addRow({{QStringLiteral("MONT_TTC"), rtt.fieldByName(QStringLiteral("MONT_TTC")).value()},
                  {QStringLiteral("MONT_P"), rtt.fieldByName(QStringLiteral("MONT_P")).value()},
                  {QStringLiteral("SOLDES"), balance.isZero() ? Value() : Value(balance)},
                  {QStringLiteral("SUB_TOTAL1"), sub1},
                  {QStringLiteral("SUB_TOTAL2"), sub2},
                  {QStringLiteral("SUB_TOTAL3"), sub3},
                  {QStringLiteral("MONT_HT2"), sub2},
                  {QStringLiteral("MONT_P2"), sumOf("MONT_P2")},
                  {QStringLiteral("SUB_LABEL1"), sub1.isZero() ? QString() : QStringLiteral("SOUS-TOTAL Parapharm :")},
                  {QStringLiteral("SUB_LABEL2"), sub2.isZero() ? QString() : QStringLiteral("SOUS-TOTAL Lait++ :")},
                  {QStringLiteral("SUB_LABEL3"), sub3.isZero() ? QString() : QStringLiteral("SOUS-TOTAL Cash :")}});
    // Taken out now because the recap in the closing lines needs them after the query has been
    // closed.
    const gc::Money rttTtc = sumOf("MONT_TTC"), rttP = sumOf("MONT_P"), rttP2 = sumOf("MONT_P2");
    rtt.close();
    // Special sub-total mode: the party has "Lait++" amounts up to today.
    special_ = sub2 > Money();

    // The statement rows, with the running overdue total and what each line shows of it.
    rows_ = std::make_unique<MemoryData>(
        QStringLiteral("TRBONS"),
        QStringList {QStringLiteral("BON_DATE"), QStringLiteral("N_FACT"), QStringLiteral("MODE_REG"),
                     QStringLiteral("N_CHEQUE"), QStringLiteral("MONT_TTC"), QStringLiteral("MONT_P"),
                     QStringLiteral("SOLDES"), QStringLiteral("ECHEANCE2"), QStringLiteral("EC"),
                     QStringLiteral("ECHU"), QStringLiteral("AV"), QStringLiteral("HACHURE"), QStringLiteral("TRAIT"),
                     QStringLiteral("SLD"), QStringLiteral("SUB_TOTAL2")});
    // The rows are read by index with valueAt, so this loop does not step the cursor of the shared
    // dataset.
    gc::db::Dataset &st = data.TRBONS;
    const gc::core::SalesPrivacy privacy = gc::core::SalesPrivacy::of(data);
    // The overdue total starts from the opening figure, and each SLD2 that is not null moves it.
    // From 700, an SLD2 of 300 gives 1000; a row with a null SLD2 leaves it at 1000; an SLD2 of
    // -400 then brings it to 600.
    gc::Money running = openSld;
    Value lastSoldes;
    for (int i = 0; i < st.recordCount(); ++i) {
        auto at = [&](const char *f) { return st.valueAt(i, st.fieldByName(QString::fromLatin1(f))); };
        // Another user's sale is counted in the balances (the running and overdue ones, the last
        // balance) but not listed.
        lastSoldes = at("SOLDES");
        // A hidden row still has to update `running` before it is skipped, otherwise the overdue
        // figures of the later rows would be short by its SLD2.
        if (!privacy.lists(at(tbl::Bons::Tp).toInt(), at(tbl::Bons::UserId).toInt())) {
            if (!at("SLD2").isNull())
                running += at("SLD2").toMoney();
            continue;
        }
        const Value sld2 = at("SLD2");
        // Both marks need a null SLD2, meaning that the row does not move the overdue total. A
        // deposit is hatched, and a row with a value in EC gets the stroke; a row that is both
        // gets both marks.
        const bool hatched = sld2.isNull()
                             && gc::core::fromCode<gc::core::PaymentMode>(at(tbl::Bons::RegId).toInt())
                                    == gc::core::PaymentMode::Deposit;
        const bool stroke = sld2.isNull() && !at("EC").isNull();
        if (!sld2.isNull())
            running += sld2.toMoney();
        // A marked row leaves the overdue cell empty to make room for its hatching or stroke. An
        // unmarked row with a null SLD2 repeats the running total unchanged.
        const Value echu = hatched || stroke ? Value() : Value(running);
        // The amount of a hatched row is blanked in the copy itself, and the period total sums
        // this copy, so that amount is absent from the total too. HACHURE and TRAIT are kept as 1
        // or 0 for the band handler set up at the end. SUB_TOTAL2 is looked up with findField
        // first, as the dataset may not have that column.
        rows_->addRow(
            {{QStringLiteral("BON_DATE"), at(tbl::Bons::BonDate)},
             {QStringLiteral("N_FACT"), at("N_FACT")},
             {QStringLiteral("MODE_REG"), at("MODE_REG")},
             {QStringLiteral("N_CHEQUE"), at(tbl::Bons::NCheque)},
             {QStringLiteral("MONT_TTC"), hatched ? Value() : at("MONT_TTC")},
             {QStringLiteral("MONT_P"), at(tbl::Bons::MontP)},
             {QStringLiteral("SOLDES"), at("SOLDES")},
             {QStringLiteral("ECHEANCE2"), at("ECHEANCE2")},
             {QStringLiteral("EC"), at("EC")},
             {QStringLiteral("ECHU"), echu},
             {QStringLiteral("AV"), at(tbl::Bons::Av)},
             {QStringLiteral("HACHURE"), hatched ? 1 : 0},
             {QStringLiteral("TRAIT"), stroke ? 1 : 0},
             {QStringLiteral("SLD"), at(tbl::Bons::Sld)},
             {QStringLiteral("SUB_TOTAL2"), st.findField(tbl::Bons::SubTotal2) ? at(tbl::Bons::SubTotal2) : Value()}});
    }
    // The three memory datasets replace the sources of the same names for the report's
    // expressions: TRBONS.ECHU, for example, exists only in the copy.
    addRows(*rows_);
    addRows(*rcc_);
    addRows(*rtt_);

    ListSpec s;
    s.headerEveryPage = true;
    s.title = QStringLiteral("ETAT DES REGLEMENTS");
    // Five amount columns on a portrait page: the lines at 8 points, each amount whole.
    s.points = 8;
    // The left positions are all given as 0; flowColumns places the columns from their widths. It
    // must run before anything reads a position, since the captions and the line marks take their
    // geometry from the result.
    s.columns = {
        {QStringLiteral("DATE"), QStringLiteral("Date_Reg"), 0, 60},
        {QStringLiteral("BL"), QStringLiteral("N° BL"), 0, 46},
        {QStringLiteral("MODE"), QStringLiteral("Mode"), 0, 56},
        {QStringLiteral("PIECE"), special_ ? QStringLiteral("Spécial") : QStringLiteral("N° Pièce"), 0, kAmountWidth8},
        {QStringLiteral("MONT"), QStringLiteral("Montant"), 0, kAmountWidth8},
        {QStringLiteral("PAYE"), QStringLiteral("Mont Payé"), 0, kAmountWidth8},
        {QStringLiteral("SOLDE"), QStringLiteral("Solde / jour"), 0, kAmountWidth8},
        {QStringLiteral("EC"), QStringLiteral("Ec"), 0, 26},
        {QStringLiteral("RS"), QStringLiteral("Rs"), 0, 26},
        {QStringLiteral("ECHU"), QStringLiteral("Solde échu"), 0, kAmountWidth8}};
    flowColumns(s.columns);
    // Looks a column up by key after the flow. An unknown key gives a default Column instead of an
    // error, so a renamed key has to be changed in the calls as well.
    const auto column = [&s](const char *key) {
        for (const Column &c : s.columns)
            if (c.key == QLatin1String(key))
                return c;
        return Column {};
    };
    // A caption of a total line over the columns before the amounts.
    const auto caption = [&column](const QString &text) {
        Cell c = textCell(QStringLiteral("DATE"), text, true);
        // The caption spans the date, number and mode columns and stops 2 short of PIECE, where
        // the amounts of a total line can begin.
        c.width = column("PIECE").left - 2;
        return c;
    };
    // The party's name and address come from the current row of TIERS, so the caller has to have
    // it on the right party; a closed or empty dataset prints blanks.
    const QString tiersName = data.TIERS.active() && !data.TIERS.isEmpty()
                                  ? data.TIERS.fieldByName(tbl::Tiers::Societe).asString()
                                  : QString();
    const QString tiersAddress = data.TIERS.active() && !data.TIERS.isEmpty()
                                     ? data.TIERS.fieldByName(tbl::Tiers::Adresse).asString()
                                     : QString();
    s.headerLines = {listLine(QStringLiteral("Societe"), {placed(0, 70, QStringLiteral("Societé :")),
                                                          placed(72, 400, tiersName, QStringLiteral("SOCIETE"), true)}),
                     listLine(QStringLiteral("Adresse"), {placed(0, 70, QStringLiteral("Adresse :")),
                                                          placed(72, 400, tiersAddress, QStringLiteral("ADRESSE"))})};
    Block rows;
    rows.name = QStringLiteral("QRSubDetail1");
    rows.data = QStringLiteral("TRBONS");
    rows.shadeCreditNotes = true;
    Line opening =
        listLine(QStringLiteral("AncientSolde"),
                 {caption(QStringLiteral("Ancient Solde :")),
                  amountCell(QStringLiteral("PIECE"), QStringLiteral("RCC.MONT_P02"), QStringLiteral("RCC_MONT_P02")),
                  amountCell(QStringLiteral("MONT"), QStringLiteral("RCC.MONT_TTC"), QStringLiteral("RCC_MONT_TTC")),
                  amountCell(QStringLiteral("PAYE"), QStringLiteral("RCC.MONT_P"), QStringLiteral("RCC_MONT_P")),
                  amountCell(QStringLiteral("SOLDE"), QStringLiteral("RCC.MONT_IP"), QStringLiteral("RCC_MONT_IP")),
                  amountCell(QStringLiteral("ECHU"), QStringLiteral("RCC.SLD"), QStringLiteral("RCC_SLD"))});
    rows.heading = {opening};
    Cell soldes = amountCell(QStringLiteral("SOLDE"), QStringLiteral("TRBONS.SOLDES"), QStringLiteral("SOLDES"));
    soldes.bold = true;
    // The PIECE column has two uses: the SUB_TOTAL2 amount in special mode, otherwise the cheque
    // number, centred. Its caption and its footer cell follow the same flag and must change
    // together with it.
    rows.rows = {listLine(
        QStringLiteral("Ligne"),
        {exprCell(QStringLiteral("DATE"), QStringLiteral("TRBONS.BON_DATE"), kDate, QStringLiteral("BON_DATE")),
         exprCell(QStringLiteral("BL"), QStringLiteral("TRBONS.N_FACT"), {}, QStringLiteral("N_FACT")),
         exprCell(QStringLiteral("MODE"), QStringLiteral("TRBONS.MODE_REG"), {}, QStringLiteral("MODE_REG")),
         special_
             ? amountCell(QStringLiteral("PIECE"), QStringLiteral("TRBONS.SUB_TOTAL2"), QStringLiteral("SUB_TOTAL2"))
             : centred(
                 exprCell(QStringLiteral("PIECE"), QStringLiteral("TRBONS.N_CHEQUE"), {}, QStringLiteral("N_CHEQUE"))),
         amountCell(QStringLiteral("MONT"), QStringLiteral("TRBONS.MONT_TTC"), QStringLiteral("MONT_TTC")),
         amountCell(QStringLiteral("PAYE"), QStringLiteral("TRBONS.MONT_P"), QStringLiteral("MONT_P")), soldes,
         exprCell(QStringLiteral("EC"), QStringLiteral("TRBONS.ECHEANCE2"), {}, QStringLiteral("ECHEANCE2")),
         exprCell(QStringLiteral("RS"), QStringLiteral("TRBONS.EC"), {}, QStringLiteral("EC")),
         amountCell(QStringLiteral("ECHU"), QStringLiteral("TRBONS.ECHU"), QStringLiteral("ECHU"))})};
    // Written as finished text and not as an expression over TRBONS, because the last row may be
    // one hidden from this user: it is absent from the copy but its balance still counts. Without
    // any row the cell is empty.
    Cell lastBalance = textCell(QStringLiteral("SOLDE"),
                                lastSoldes.isNull() ? QString() : lastSoldes.toMoney().format(kAmountWide), true);
    lastBalance.name = QStringLiteral("P_SOLDES");
    // The final running total, including the opening overdue amount and the hidden rows, which a
    // sum over the listed rows would not give.
    Cell lastEchu = textCell(QStringLiteral("ECHU"), running.format(kAmountWide));
    lastEchu.name = QStringLiteral("P_ECHU");
    lastBalance.mask = lastEchu.mask = kAmountWide; // right-aligned like the amounts
    rows.footer = {listLine(
        QStringLiteral("TotalPeriode"),
        {caption(QStringLiteral("Total période :")),
         amountCell(QStringLiteral("MONT"), QStringLiteral("SUM(TRBONS.MONT_TTC)"), QStringLiteral("P_MONT_TTC")),
         amountCell(QStringLiteral("PAYE"), QStringLiteral("SUM(TRBONS.MONT_P)"), QStringLiteral("P_MONT_P")),
         lastBalance, lastEchu})};
    if (special_)
        rows.footer.front().cells.push_back(amountCell(
            QStringLiteral("PIECE"), QStringLiteral("SUM(TRBONS.SUB_TOTAL2)"), QStringLiteral("P_SUB_TOTAL2")));
    s.blocks = {rows};
    // The same running figure as in the period line. The other amounts of this line come from RTT
    // and reach up to `today`.
    Cell generalEchu = textCell(QStringLiteral("ECHU"), running.format(kAmountWide));
    generalEchu.name = QStringLiteral("G_ECHU");
    generalEchu.mask = kAmountWide;
    Line general = listLine(
        QStringLiteral("TotalGeneral"),
        {caption(QStringLiteral("Total Général :")),
         amountCell(QStringLiteral("MONT"), QStringLiteral("RTT.MONT_TTC"), QStringLiteral("G_MONT_TTC")),
         amountCell(QStringLiteral("PAYE"), QStringLiteral("RTT.MONT_P"), QStringLiteral("G_MONT_P")),
         amountCell(QStringLiteral("SOLDE"), QStringLiteral("RTT.SOLDES"), QStringLiteral("G_SOLDES")), generalEchu});
    general.frame = true;
    general.height = 25;
    s.closing = {general};
    if (special_) {
        // The closing band grows to 95 with the recap of the two sub-totals.
        general.cells.push_back(
            amountCell(QStringLiteral("PIECE"), QStringLiteral("RTT.SUB_TOTAL2"), QStringLiteral("G_SUB_TOTAL2")));
        auto amountAt = [](const QString &column, const Money &m, const QString &name) {
            Cell c = textCell(column, m.format(kAmountWide));
            c.name = name;
            c.mask = kAmountWide; // right-aligned like the amounts
            return c;
        };
        // The first recap row is all that lies outside sub-total 2. With 1000 due, 300 of it in
        // sub-total 2, and 600 paid, 100 of it in MONT_P2, the rows show 700 - 500 = 200 and 300 -
        // 100 = 200, which together make the balance of 400.
        const Money other = rttTtc - sub2, otherPaid = rttP - rttP2;
        // The closing list is assigned again because the earlier assignment stored a copy of
        // `general`, made before the PIECE cell was added to it.
        s.closing = {general,
                     listLine(QStringLiteral("Recape"),
                              {textCell(QStringLiteral("DATE"), QStringLiteral("Récape :"), true),
                               textCell(QStringLiteral("MONT"), QStringLiteral("Montant"), true),
                               textCell(QStringLiteral("PAYE"), QStringLiteral("Mont_p"), true),
                               textCell(QStringLiteral("SOLDE"), QStringLiteral("Solde"), true)},
                              20),
                     listLine(QStringLiteral("Recape1"),
                              {exprCell(QStringLiteral("DATE"), QStringLiteral("RTT.SUB_LABEL1"), {},
                                        QStringLiteral("SUB_LABEL1")),
                               amountAt(QStringLiteral("MONT"), other, QStringLiteral("R1_MONT")),
                               amountAt(QStringLiteral("PAYE"), otherPaid, QStringLiteral("R1_PAYE")),
                               amountAt(QStringLiteral("SOLDE"), other - otherPaid, QStringLiteral("R1_SOLDE"))},
                              25),
                     listLine(QStringLiteral("Recape2"),
                              {exprCell(QStringLiteral("DATE"), QStringLiteral("RTT.SUB_LABEL2"), {},
                                        QStringLiteral("SUB_LABEL2")),
                               amountAt(QStringLiteral("MONT"), sub2, QStringLiteral("R2_MONT")),
                               amountAt(QStringLiteral("PAYE"), rttP2, QStringLiteral("R2_PAYE")),
                               amountAt(QStringLiteral("SOLDE"), sub2 - rttP2, QStringLiteral("R2_SOLDE"))},
                              25)};
        // Starts at 1 to leave the general total alone, whose caption must stop before its PIECE
        // amount. The recap lines have no PIECE cell, so their captions may run on up to MONT.
        for (std::size_t i = 1; i < s.closing.size(); ++i)
            for (Cell &c : s.closing[i].cells)
                if (c.column == QLatin1String("DATE"))
                    c.width = column("MONT").left - 2;
    }
    // The statement lines print through s.blocks, so the report's own detail is just an empty line
    // of height 1.
    s.detail = {listLine(QStringLiteral("Vide"), {}, 1)};
    // Building comes first: the period labels and the marks below are added to bands that exist
    // only afterwards.
    build(QuickRep1, s);
    setPeriod(QuickRep1, from, to);

    // Line marks: a rule over a row whose unpaid part is positive, a stroke in the overdue cell of
    // a row not yet due, a hatched amount and overdue cell for a payment by "Versement".
    if (gc::report::Band *band = QuickRep1.band(QStringLiteral("QRSubDetail1"))) {
        // The shapes are created once in the band and shared by all its rows; the handler below
        // switches them on or off for each row. The rule runs to the right edge of the last
        // column.
        auto &rule = band->add<gc::report::Shape>(QStringLiteral("Regle"), gc::report::Shape::HorizontalLine);
        const Column mont = column("MONT"), echu = column("ECHU");
        rule.setGeometry(0, 0, echu.left + echu.width, 1);
        auto &stroke = band->add<gc::report::Shape>(QStringLiteral("Trait"), gc::report::Shape::HorizontalLine);
        stroke.setGeometry(echu.left + 10, 8, echu.width - 20, 2);
        stroke.pen = QPen(Qt::black, 3);
        auto &hatchAmount =
            band->add<gc::report::Shape>(QStringLiteral("HachureMontant"), gc::report::Shape::Rectangle);
        hatchAmount.setGeometry(mont.left, 0, mont.width, 17);
        hatchAmount.brush = QBrush(Qt::black, Qt::BDiagPattern);
        auto &hatchEchu = band->add<gc::report::Shape>(QStringLiteral("HachureEchu"), gc::report::Shape::Rectangle);
        hatchEchu.setGeometry(echu.left, 0, echu.width, 17);
        hatchEchu.brush = QBrush(Qt::black, Qt::BDiagPattern);
        MemoryData *r = rows_.get();
        // A handler that build may have set on the band is kept and called first, so the marks
        // come on top of its effect and do not replace it.
        auto previous = band->beforePrint;
        // Each flag is assigned for every row, in both directions, since a shape left enabled
        // would show on the following rows too. The handler refers to the rows by pointer and to
        // the shapes by reference, so it is valid only as long as this form and its report.
        band->beforePrint = [r, previous, &rule, &stroke, &hatchAmount, &hatchEchu](gc::report::Band &b, bool &print) {
            if (previous)
                previous(b, print);
            rule.enabled = r->value(QStringLiteral("SLD")).toMoney() > gc::Money();
            stroke.enabled = r->value(QStringLiteral("TRAIT")).toInt() == 1;
            hatchAmount.enabled = hatchEchu.enabled = r->value(QStringLiteral("HACHURE")).toInt() == 1;
        };
    }
    (void)tr;
}

// Chooses the settlement layout from the role of the current party: a role code of Both or above
// gets purchases and sales side by side, a lower one the single statement. Does nothing when no
// party is at hand.
void previewSettlements(gc::core::TData1 &data, const QDate &from, const QDate &to, const QDate &today)
{
    if (!data.TIERS.active() || data.TIERS.isEmpty())
        return;
    const bool bothSides =
        gc::core::fromCode<PartyRole>(data.TIERS.fieldByName(tbl::Tiers::Tr).asInteger()) >= PartyRole::Both;
    previewStatement(data, bothSides ? QStringLiteral("TRegsCLFR1") : QStringLiteral("TRegs1"), from, to, today);
}

// Sets up the shared datasets for one statement and hands over to previewPreparedStatement. The
// order counts: read the party, recount, save the filters, narrow the datasets, preview, restore.
// An unknown class name gets the plain period filter and is passed on as it is.
void previewStatement(gc::core::TData1 &data, const QString &className, const QDate &from, const QDate &to,
                      const QDate &today)
{
    gc::db::Dataset &tiers = data.TIERS;
    if (!tiers.active() || tiers.isEmpty())
        return;
    // The party is read before any filter changes, since changing one can move the cursor of
    // TIERS.
    const std::int64_t party = tiers.fieldByName(tbl::Tiers::TiereId).asInteger();
    // Only the two settlement statements trigger the recount; the turnover and article statements
    // read the rows as they stand.
    const bool settlements = className == QLatin1String("TRegs1") || className == QLatin1String("TRegsCLFR1");
    if (settlements) {
        // The unpaid parts of the party's documents, up to today, committed before they are read.
        gc::core::party::recountUnpaid(data.FBConnection1, {int(party)}, today);
    }
    gc::db::Dataset &lines = data.ART_TR;
    // Filter text and on/off state are saved separately, because a dataset can hold a filter that
    // is switched off. The values are kept in constants that the restore below reads after the
    // datasets have been changed.
    const QString tiersFilter = tiers.filter();
    const bool tiersFiltered = tiers.filtered();
    const QString statementFilter = data.TRBONS.filter();
    const bool statementFiltered = data.TRBONS.filtered();
    const QString linesFilter = lines.filter();
    const bool linesFiltered = lines.filtered();
    const bool linesActive = lines.active();
    // Runs when this function ends, after the preview has finished with the datasets. ART_TR is
    // closed again if it was closed before. The locate comes last, once the old filter of TIERS is
    // back, so that the list stands on the same party as before.
    RestoreOnExit restore([&] {
        data.TRBONS.setFilter(statementFilter);
        data.TRBONS.setFiltered(statementFiltered);
        lines.setFilter(linesFilter);
        lines.setFiltered(linesFiltered);
        if (!linesActive && lines.active())
            lines.close();
        tiers.setFilter(tiersFilter);
        tiers.setFiltered(tiersFiltered);
        tiers.locate(tbl::Tiers::TiereId, Value(std::int64_t(party)));
    });
    // Limits the party list to the single row that the reports read the name, address and role
    // from.
    tiers.setFilter(QStringLiteral("TIERE_ID=%1").arg(party));
    tiers.setFiltered(true);
    if (!data.TRBONS.active())
        data.TRBONS.open();
    // Both ends belong to the period. The same text serves TRBONS and ART_TR, which both have
    // BON_DATE.
    const QString period = QStringLiteral("BON_DATE>='%1' and BON_DATE<='%2'").arg(dateText(from), dateText(to));
    if (className == QLatin1String("TEtatTR1")) {
        // Documents only, of the kind of party the list shows: a supplier's purchases, a
        // customer's sales, an annex outlet's transfers.
        const DocKind kind = gc::core::accountKind(data.CurrentTR);
        // The only statement that filters on the kind of document: RG=0 and one TP, taken from the
        // role the list shows (CurrentTR) and not from the party's own role. The fixed part must
        // end in "and " because the period is appended to it.
        data.TRBONS.setFilter(QStringLiteral("REG_ID<>0 AND RG=0 and TP=%1 and ").arg(code(kind)) + period);
    } else {
        data.TRBONS.setFilter(QStringLiteral("REG_ID<>0 AND ") + period); // 0: PaymentMode::Balance
    }
    data.TRBONS.setFiltered(true);
    // Only the detailed statement prints article lines, so ART_TR is left untouched for the
    // others. It is closed and opened again so that its lines are read afresh and not kept from an
    // earlier opening.
    if (className == QLatin1String("TEFiche1")) {
        lines.setFilter(period);
        lines.setFiltered(true);
        if (lines.active())
            lines.close();
        lines.open();
    }
    // Must be called inside this scope: the filters hold only until `restore` runs.
    previewPreparedStatement(data, className, from, to, today);
}

// ---- The statement print dialog ----

TPrnDlg31::TPrnDlg31(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("PrnDlg31"));
    Ui::TPrnDlg31 ui;
    ui.setupUi(this);
    ETR = ui.ETR;
    ETRD = ui.ETRD;
    CHR = ui.CHR;
    Benif = ui.Benif;
    RP = ui.RP;
    RP->hide(); // no monthly recap statement exists: the choice is not offered
    Tout = ui.Tout;
    cmt = ui.cmt;
    cdt = ui.cdt;
    mt = ui.mt;
    // The months are added before the signal is connected further down, so filling the list does
    // not run mtChange on a half-built dialog.
    mt->addItems(monthNames());
    dt1 = ui.dt1;
    dt2 = ui.dt2;
    BitBtn1 = ui.BitBtn1;
    BitBtn2 = ui.BitBtn2;
    // Connected to clicked, which code that checks a button with setChecked does not emit.
    // FormActivate therefore calls cmtClick itself to bring the fields in line.
    for (QRadioButton *r : {Tout, cmt, cdt})
        connect(r, &QRadioButton::clicked, this, [this] { cmtClick(); });
    connect(mt, &QComboBox::currentIndexChanged, this, [this] { mtChange(); });
    // The dialog prints nothing itself: the buttons only accept or reject, and the choices are
    // left in its public widgets for the caller.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { accept(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    QPalette p = palette();
    p.setColor(QPalette::Window, gc::ui::themeColor());
    setPalette(p);
    setAutoFillBackground(true);
}

// The fields are set again at each show, so dates left from an earlier use do not remain.
void TPrnDlg31::showEvent(QShowEvent *e)
{
    gc::ui::Form::showEvent(e);
    FormActivate();
}

// The year comes from the fiscalYear hook if one is set, then from the company settings when the
// data module exists, and last from the calendar. Both hook and settings are asked at each call,
// so a changed fiscal year takes effect at once.
static int dialogYear(const std::function<int()> &fiscalYear)
{
    if (fiscalYear)
        return fiscalYear();
    return gc::core::hasData1() ? gc::core::Company(gc::core::Data1()).fiscalYear() : QDate::currentDate().year();
}

// Sets the starting state of the dialog. cmtClick comes before the enabling lines because it
// disables both date fields unless cdt is checked; in the reverse order they would end up
// disabled.
void TPrnDlg31::FormActivate()
{
    const QDate now = today ? today() : QDate::currentDate();
    const int year = dialogYear(fiscalYear);
    const int calc = gc::core::hasData1() ? int(gc::core::Company(gc::core::Data1()).negativeStockAllowed()) : 0;
    dt1->setDate(QDate(year, 1, 1));
    // The end date is 31 December for a past fiscal year when calc is 1, and the current day
    // otherwise. cmtClick, called next, puts in its own dates if Tout or cmt is checked.
    dt2->setDate(year < now.year() && calc == 1 ? QDate(year, 12, 31) : now);
    cmtClick();
    dt1->setEnabled(true);
    dt2->setEnabled(true);
    mt->setCurrentIndex(0);
    mt->setEnabled(false);
    Benif->setVisible(true); // offered to every user; the statement itself asks the company password
}

// Brings the fields in line with the checked choice: the month list is enabled for cmt only and
// the dates for cdt only. Tout runs from 1 January of the fiscal year to the current day, cmt
// takes the chosen month, and cdt keeps the dates already shown as a starting point.
void TPrnDlg31::cmtClick()
{
    mt->setEnabled(cmt->isChecked());
    dt1->setEnabled(cdt->isChecked());
    dt2->setEnabled(cdt->isChecked());
    if (Tout->isChecked()) {
        dt1->setDate(QDate(dialogYear(fiscalYear), 1, 1));
        dt2->setDate(today ? today() : QDate::currentDate());
    } else if (cmt->isChecked()) {
        mtChange();
    }
}

// Also runs when code changes the month, as FormActivate does when it goes back to the first one;
// the test on cmt keeps that from overwriting dates that belong to another choice.
void TPrnDlg31::mtChange()
{
    if (!cmt->isChecked())
        return;
    // A list with nothing selected has index -1, which is raised to 0, the first month. The month
    // is taken in the fiscal year, not necessarily the calendar year.
    const auto [first, last] = monthPeriod(dialogYear(fiscalYear), std::max(0, mt->currentIndex()));
    dt1->setDate(first);
    dt2->setDate(last);
}

} // namespace gc::reports
