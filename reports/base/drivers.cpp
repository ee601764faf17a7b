/*
 * Runs the report commands of the application. A driver typically resets or closes earlier
 * screens, asks a period through the shared dialog rpt1, opens the queries of a report form local
 * to the call, labels the page, then shows it or writes an Excel file. Drivers of one family hand
 * a small definition or an SQL fragment to a common runner, such as runJournal, runEtat104,
 * runPayments or withPasswordAndPeriod. Because rpt1 is shared between commands, changes to its
 * choices are held by scope objects, which must exist before the dialog is shown. A cancelled
 * dialog ends the command before its report form is built. The table at the end links handler
 * names to these functions for findReportDriver.
 */
#include "reports/base/drivers.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/data2.h"
#include "core/passwords.h"
#include "core/schema/columns.h"
#include "core/session/fiscalyear.h"
#include "platform/db/errors.h"
#include "platform/hooks/prompt.h"
#include "platform/report/xlsxexport.h"
#include "reports/base/trpt1.h"
#include "reports/daily/recette.h"
#include "reports/journals/journals.h"
#include "reports/statements/profits.h"
#include "reports/taxes/liste.h"
#include "reports/taxes/taxes.h"

#include <QDir>
#include <QFileInfo>

namespace gc::reports {

using gc::core::DocKind;
using gc::core::PartyRole;
using gc::db::Dataset;

namespace {

// Runs `f` when the scope ends, however it ends.
template <class F> class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) { }
    ~ScopeExit()
    {
        // Destructors are noexcept by default, so an exception leaving this one would terminate
        // the program; whatever f_ throws is dropped.
        try {
            f_();
        } catch (...) { }
    }
    // A copy would run f_ a second time when it is destroyed.
    ScopeExit(const ScopeExit &) = delete;
    ScopeExit &operator=(const ScopeExit &) = delete;

private:
    F f_;
};
template <class F> ScopeExit(F) -> ScopeExit<F>;

// The filter and order of a shared dataset, put back when the report is done.
class DatasetRestore {
public:
    // The state is read here, so the object must be created before the report changes the filter,
    // the flag or the order.
    explicit DatasetRestore(Dataset &ds)
        : ds_(ds), filter_(ds.filter()), filtered_(ds.filtered()), index_(ds.indexFieldNames())
    { }
    ~DatasetRestore()
    {
        // The three settings share one try block: if one throws, those after it are not put back.
        try {
            ds_.setFilter(filter_);
            ds_.setFiltered(filtered_);
            ds_.setIndexFieldNames(index_);
        } catch (...) { }
    }
    DatasetRestore(const DatasetRestore &) = delete;
    DatasetRestore &operator=(const DatasetRestore &) = delete;

private:
    // Held by reference, so the dataset must outlive this object.
    Dataset &ds_;
    QString filter_;
    bool filtered_;
    QString index_;
};

// The hook in the context takes the place of the form's own modal loop when it is set, so dialogs
// opened through here can be answered by the host.
int showDialog(ReportContext &ctx, gc::ui::Form &form)
{
    return ctx.showModal ? ctx.showModal(form) : form.showModal();
}

void reset(ReportContext &ctx)
{
    if (ctx.reset)
        ctx.reset();
}

// Going through the hook lets the caller fix the current date, on which the default end of the
// ETAT 104 period depends.
QDate today(const ReportContext &ctx) { return ctx.today ? ctx.today() : QDate::currentDate(); }

int fiscalYear(ReportContext &ctx) { return gc::core::Company(*ctx.data).fiscalYear(); }

// What the period dialog answered.
struct Period {
    // A starting value only: readPeriod overwrites every field of the structure.
    int result = 2;
    QDate from, to;
    // 0 means no restriction. In runPayments 1 keeps the delivered documents (LIVRED>0) and 2 the
    // undelivered ones (LIVRED=0).
    int liv = 0;
    // 1 asks for invoiced documents; runJournal applies it only where the journal honours it.
    int fact = 0;
    bool vers = false;
};

// Hidden choices read as 0, so a selection left from an earlier command cannot restrict a report
// that does not offer it. The test is isHidden rather than isVisible because a child widget also
// stops being visible once its dialog has closed, while isHidden tells only whether it was hidden
// itself.
Period readPeriod(Trpt1 &dlg)
{
    Period p;
    p.result = dlg.modalResult();
    p.from = dlg.dt1->date();
    p.to = dlg.dt2->date();
    p.liv = dlg.LIV->isHidden() ? 0 : dlg.LIV->itemIndex();
    // FACT may be null, unlike LIV, which is dereferenced without a test.
    p.fact = !dlg.FACT || dlg.FACT->isHidden() ? 0 : dlg.FACT->itemIndex();
    // Read whether or not the box is shown; only runPayments, which shows it, acts on the value.
    p.vers = dlg.VERS->isChecked();
    return p;
}

// The answer comes from the dialog's modalResult, not from the value showDialog returns. Callers
// must compare result with Cancel before using the dates. rpt1 must be set.
Period askPeriod(ReportContext &ctx)
{
    Trpt1 &dlg = *ctx.rpt1;
    showDialog(ctx, dlg);
    return readPeriod(dlg);
}

void setPeriodParams(Dataset &q, const Period &p, const char *first = "dt1", const char *second = "dt2")
{
    q.setParam(QString::fromLatin1(first), p.from);
    q.setParam(QString::fromLatin1(second), p.to);
}

// The amount written in words: cleared first, a null total spelled as 0.
QString amountWords(gc::core::TData1 &data, const gc::db::Value &total)
{
    // Convert works through members of the shared data module: the digits go in through AmountText
    // and the words come out in AmountWords. Clearing first keeps the words of an earlier report
    // from showing up here, and AmountText keeps the new amount afterwards.
    data.AmountWords.clear();
    data.AmountText = total.isNull() ? QStringLiteral("0") : total.toMoney().toShortString();
    try {
        data.Convert();
    } catch (const std::exception &) {
        // An amount that cannot be spelled gives empty words, so the export goes on without them.
        data.AmountWords.clear();
    }
    return data.AmountWords;
}

// The four company lines and the four identifier lines that head an Excel file.
QStringList companyLines(ReportContext &ctx)
{
    return {gc::core::Company(*ctx.data).companyName(),
            gc::core::Company(*ctx.data).activity(),
            gc::core::Company(*ctx.data).street(),
            gc::core::Company(*ctx.data).city(),
            QStringLiteral("RC° :  ") + gc::core::Company(*ctx.data).tradeRegister(),
            QStringLiteral("NIF°:  ") + gc::core::Company(*ctx.data).taxNumber(),
            QStringLiteral("ART+:  ") + gc::core::Company(*ctx.data).taxArticle(),
            QStringLiteral("NIS°:  ") + gc::core::Company(*ctx.data).statisticsNumber()};
}

// A total of an Excel footer line, written as the printed page writes its amounts ("1,250.00").
QString footerAmount(const gc::db::Value &v) { return v.toMoney().format(kAmountWide); }

// ---- The journal pattern ----

struct JournalDef {
    // Only the name of this dataset is used, to tell the form which documents to open.
    Dataset *documents;
    DocKind tp;
    const char *title;
    // Chooses the TJour21 layout instead of TJour1.
    bool wide = false;
    bool filterByLiv = true;     // false: the dates only
    bool honourFact = false;     // "Facturées" filters and adds its SQL line
    // Has no effect without honourFact, since the journal never counts as invoiced then.
    bool invoiceNumbers = false; // "Facturées" shows FACT_NUM
    bool excel = false;
};

// Prints or exports one journal as its definition says. The choices it does not apply are hidden
// before the dialog opens, which is also what makes readPeriod return 0 for them. Both outputs
// take their lines and totals from the same form, so the page and the Excel file agree.
void runJournal(ReportContext &ctx, const JournalDef &def)
{
    reset(ctx);
    // A journal offers only the choices it applies: the counter and annex journals, whose
    // documents are delivered when entered, list by their dates alone.
    HideChoices unused {def.filterByLiv ? nullptr : ctx.rpt1->LIV, def.honourFact ? nullptr : ctx.rpt1->FACT};
    const Period p = askPeriod(ctx);
    if (p.result == gc::ui::ModalResult::Cancel)
        return;
    // The journal reads its documents itself, restricted on the server and in its read-only
    // transaction: the shared dataset of the kind (and the lines that follow it) stays as it is.
    Dataset &shared = *def.documents;
    std::unique_ptr<TJour1> form =
        def.wide ? std::make_unique<TJour21>(*ctx.data) : std::make_unique<TJour1>(*ctx.data);
    // With honourFact and FACT at index 1 only invoiced documents are listed. The number column
    // becomes the invoice number only if invoiceNumbers is set too, otherwise it stays BonNum.
    const bool invoiced = def.honourFact && p.fact == 1;
    JournalRows rows;
    rows.tp = def.tp;
    rows.from = p.from;
    rows.to = p.to;
    rows.liv = def.filterByLiv ? p.liv : 0;
    rows.invoiced = invoiced;
    rows.privacy = gc::core::SalesPrivacy::of(*ctx.data);
    Dataset &docs = form->openDocuments(shared.name(), rows);

    const QString number = def.invoiceNumbers && invoiced ? tbl::Bons::FactNum : tbl::Bons::BonNum;
    form->bind(docs, number);
    form->setLabel(form->QuickRep1, QStringLiteral("TIT1"), QString::fromUtf8(def.title));
    form->setPeriod(form->QuickRep1, p.from, p.to);
    form->setLabel(form->QuickRep1, QStringLiteral("OPTIONS"), optionsText(rows.liv, invoiced));

    // The totals are those of the printed lines, and the amount in words spells the printed total.
    const gc::db::Value sttc = form->total(QStringLiteral("MONT_TTC"));
    ctx.data->AmountText = sttc.isNull() ? QStringLiteral("0") : sttc.toMoney().toShortString();

    if (def.excel) {
        const QString words = amountWords(*ctx.data, sttc);
        gc::report::XlsxExporter x;
        // Adapts the opened documents for the exporter, which keeps only its address, so it must
        // live until exportFile returns. The name hides the JournalRows above.
        gc::report::DatasetData rows(docs);
        x.data = &rows;
        x.fields = {tbl::Bons::BonDate,        number,
                    QStringLiteral("SOCIETE"), QStringLiteral("MODE_REG"),
                    QStringLiteral("MONT_HT"), QStringLiteral("MONT_TVA2"),
                    tbl::Bons::Timbre,         QStringLiteral("MONT_TTC")};
        // Thirteen lines: the title, eight company lines, a blank, the title again, the period and
        // a final blank.
        x.header = QStringList {QStringLiteral("JOURNAL DES VENTES")} + companyLines(ctx)
                   + QStringList {QString(), QStringLiteral("JOURNAL DES VENTES"),
                                  QStringLiteral("DU: ") + dateText(p.from) + QStringLiteral("  AU: ") + dateText(p.to),
                                  QString()};
        // Each footer total is asked of the form, as the printed totals are, rather than summed
        // again from the exported rows.
        auto total = [&](const char *f) { return footerAmount(form->total(QString::fromLatin1(f))); };
        x.footer = {QString(),
                    QString(),
                    QStringLiteral("TOTAL HT  :   :  ") + total("MONT_HT"),
                    QStringLiteral("TOTAL TTVA :   :  ") + total("MONT_TVA2"),
                    QStringLiteral("TOTAL TIMBRE :   :  ") + total("TMB"),
                    QStringLiteral("TOTAL TTC :   :  ") + total("MONT_TTC"),
                    QString(),
                    QString(),
                    QStringLiteral("Arretet le préset état à la somme de :   :  ") + words};
        // The name is fixed, so a later export goes to the same path.
        x.fileName = exportPath(ctx, QStringLiteral("JOURNAL_DES_VENTES.xlsx"));
        x.openAfterExport = ctx.openExports;
        x.exportFile();
    } else {
        showReport(form->QuickRep1, p.result);
    }
    // Closed only now because the report or the exporter reads the documents until it returns.
    form->closeQueries();
}

} // namespace

// The folder comes from the exportFolder hook. If that is missing or gives an empty text, an
// Exports folder is used beside the program, or in the current directory when the host names no
// program folder. A program in /app then gives /app/Exports/ETAT_104.xlsx.
QString exportPath(const ReportContext &ctx, const QString &fileName)
{
    QString folder = ctx.exportFolder ? ctx.exportFolder() : QString();
    if (folder.isEmpty()) {
        const QString program =
            ctx.data && ctx.data->host().programDir ? ctx.data->host().programDir() : QDir::currentPath();
        folder = QDir(program).filePath(QStringLiteral("Exports"));
    }
    // Creates missing parent folders as well and accepts a folder that already exists, so the
    // first export needs no preparation.
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}

namespace {
// A base definition returned by value: drivers switch on the flags they need in their own copy.
// The remaining fields keep their defaults, so the delivery choice applies and the invoice choice
// does not.
JournalDef purchaseJournal(ReportContext &ctx) { return {&ctx.data->ACHATS, DocKind::Purchase, "JOURNAL DES ACHATS"}; }
JournalDef salesJournal(ReportContext &ctx) { return {&ctx.data->VENTES, DocKind::Sale, "JOURNAL DES VENTES"}; }

// The sales journal that honours "Facturées" and then shows the invoice numbers.
JournalDef invoicedSalesJournal(ReportContext &ctx)
{
    JournalDef d = salesJournal(ctx);
    d.honourFact = true;
    d.invoiceNumbers = true;
    return d;
}

// A journal of a document kind filtered by its dates only.
void runDatedJournal(ReportContext &ctx, Dataset *documents, DocKind tp, const char *title)
{
    JournalDef d {documents, tp, title};
    d.filterByLiv = false;
    runJournal(ctx, d);
}
} // namespace

void JournaldesAchats1Click(ReportContext &ctx)
{
    // Filtering on invoiced purchases does not change the number column: invoiceNumbers stays off,
    // so BonNum is shown.
    JournalDef d = purchaseJournal(ctx);
    d.honourFact = true;
    runJournal(ctx, d);
}

void JournaldesVentesGClick(ReportContext &ctx) { runJournal(ctx, invoicedSalesJournal(ctx)); }

void JournaldesVentesenGrosEXCEL1Click(ReportContext &ctx)
{
    JournalDef d = invoicedSalesJournal(ctx);
    d.excel = true;
    runJournal(ctx, d);
}

void JournaldesSortiesExept1Click(ReportContext &ctx)
{
    runDatedJournal(ctx, &ctx.data->DETAILS, DocKind::Counter, "JOURNAL DES VENTES DETAILS");
}

void JournaldesVentesDetailsANNEXES1Click(ReportContext &ctx)
{
    runDatedJournal(ctx, &ctx.data->ANNEXE, DocKind::Annex, "JOURNAL DES VENTES ANNEXE");
}

void JournaldesAchatsRMS1Click(ReportContext &ctx)
{
    // Without honourFact the dialog shows only the delivery choice for the wide journals.
    JournalDef d = purchaseJournal(ctx);
    d.wide = true;
    runJournal(ctx, d);
}

void JournaldesVentesenGrosRMS1Click(ReportContext &ctx)
{
    JournalDef d = salesJournal(ctx);
    d.wide = true;
    runJournal(ctx, d);
}

} // namespace gc::reports

// ---- ETAT 104 ----

namespace gc::reports {
namespace {

// 1 January of the fiscal year to today, or to 31 December when the year is past and MARGE1 > 0.
std::pair<QDate, QDate> etat104Period(ReportContext &ctx)
{
    // With fiscal year 2023, a current date in March 2024 and MARGE1 above zero, the period is 1
    // January to 31 December 2023. With MARGE1 at zero, or while the year is still running, the
    // end is worked out from today by notBeforeFiscalYear.
    const int year = fiscalYear(ctx);
    const QDate now = today(ctx);
    const bool past = year < now.year() && gc::core::Company(*ctx.data).margin1() > gc::Money();
    return {QDate(year, 1, 1), past ? QDate(year, 12, 31) : gc::core::notBeforeFiscalYear(year, now)};
}

// Stores a total in the MONT field of the current SOCIETE record. The field holds one amount at a
// time, so each call replaces the one before.
void writeMont(ReportContext &ctx, gc::Money total)
{
    Dataset &s = ctx.data->SOCIETE;
    s.edit();
    s.fieldByName(QStringLiteral("MONT")).setAsMoney(total);
    s.post();
}

// One variant of the statement. The order is an SQL clause handed to the form as it stands, so it
// must be a complete ORDER BY. With dialog off the computed period is used without asking.
struct Etat104 {
    const char *order;
    const char *title;
    DocKind kind;
    bool dialog;
    bool excel;
};

// Lists the parties of one document kind with their amounts over the period. The computed period
// is only a proposal when a dialog is shown, since the dates are read back from it. The printed
// list returns early; the rest of the method builds the Excel file from the same rows.
void runEtat104(ReportContext &ctx, const Etat104 &def)
{
    reset(ctx);
    const auto [from, to] = etat104Period(ctx);
    QDate d1 = from, d2 = to;
    if (def.dialog) {
        TRp21 &dlg = *ctx.rp21;
        dlg.dt1->setDate(from);
        dlg.dt2->setDate(to);
        if (showDialog(ctx, dlg) == gc::ui::ModalResult::Cancel)
            return;
        d1 = dlg.dt1->date();
        d2 = dlg.dt2->date();
    } else if (ctx.rpt1) {
        // Nothing is asked here, but rpt1, if there is one, takes the same dates as the statement.
        ctx.rpt1->dt1->setDate(from);
        ctx.rpt1->dt2->setDate(to);
    }
    TListe1 form(*ctx.data, def.kind);
    form.open(d1, d2, QString::fromLatin1(def.order));
    // Written before the list is shown, so MONT already holds the total before tax while the
    // report runs.
    writeMont(ctx, form.totalHT());
    form.setPeriod(form.QuickRep1, d1, d2);
    form.setLabel(form.QuickRep1, QStringLiteral("TIT1"), QString::fromUtf8(def.title));
    form.setLabel(form.QuickRep1, QStringLiteral("Label2"),
                  QStringLiteral("ETAT 104 Exercice :  ") + gc::core::Company(*ctx.data).fiscalYearText());
    if (!def.excel) {
        showReport(form.QuickRep1);
        return;
    }
    gc::report::XlsxExporter x;
    x.data = &form.rows();
    x.fields = {QStringLiteral("NO"),        QStringLiteral("SOCIETE"), QStringLiteral("ADRESSEACTIVITE"),
                QStringLiteral("STRUCTURE"), QStringLiteral("RC"),      QStringLiteral("NIF"),
                QStringLiteral("ART"),       QStringLiteral("MONT_HT"), QStringLiteral("MONT_TVA2")};
    x.header = companyLines(ctx) + QStringList {QString(), QString()};
    QStringList footer {QString(), QString()};
    // MONT carries both footer totals in turn, so the order matters: HT is written and read back
    // before TTC replaces it. After an export MONT is left with the TTC total, after a printed
    // list with the HT total.
    writeMont(ctx, form.totalHT());
    footer << QStringLiteral("TOTAL HT  :   :  ")
                  + footerAmount(ctx.data->SOCIETE.fieldByName(QStringLiteral("MONT")).value());
    writeMont(ctx, form.totalTTC());
    const gc::db::Value ttc = ctx.data->SOCIETE.fieldByName(QStringLiteral("MONT")).value();
    footer << QStringLiteral("TOTAL TTC :   :  ") + footerAmount(ttc);
    const QString words = amountWords(*ctx.data, ttc);
    footer << QString() << QString() << QStringLiteral("Arretet le préset état à la somme de :   :  ") + words;
    x.footer = footer;
    x.fileName = exportPath(ctx, QStringLiteral("ETAT_104.xlsx"));
    x.openAfterExport = ctx.openExports;
    x.exportFile();
}

// Works on the shared TIERS itself and, unlike the regional journal, does not put its filter and
// order back. The filter is an expression on TR, the role of the party.
void runContacts(ReportContext &ctx, const char *filter, const char *title)
{
    reset(ctx);
    TLISTE21 form(*ctx.data);
    Dataset &tiers = ctx.data->TIERS;
    // The contact list leaves TIERS ordered by name and filtered by role (until the next reset).
    tiers.setIndexFieldNames(tbl::Tiers::Societe);
    tiers.setFilter(QString::fromLatin1(filter));
    tiers.setFiltered(true);
    form.setLabel(form.QuickRep1, QStringLiteral("TIT1"), QString::fromUtf8(title));
    showReport(form.QuickRep1);
}

// Asks for no period and resets nothing. Without the host hooks the database root is empty and the
// folder number is 1. The archive is opened before the balances, and the result is the form's
// second report, QuickRep2.
void runBalances(ReportContext &ctx, PartyRole tr)
{
    TListe1 form(*ctx.data);
    const QString root = ctx.data->host().databaseRoot ? ctx.data->host().databaseRoot() : QString();
    const int folder = ctx.folderId ? ctx.folderId() : 1;
    form.openArchive(root, fiscalYear(ctx), folder);
    form.openBalances(tr);
    showReport(form.QuickRep2);
}

} // namespace

void Imprim11Click(ReportContext &ctx)
{
    runEtat104(ctx, {"ORDER BY SOCIETE", "LISTE DES CLIENTS", DocKind::Sale, true, false});
}
void Imprim12Click(ReportContext &ctx)
{
    // SQL sorts upwards unless told otherwise, so the smallest amounts come first.
    runEtat104(ctx, {"ORDER BY MONT_HT", "LISTE DES CLIENTS", DocKind::Sale, true, false});
}
void EXCEL110Click(ReportContext &ctx)
{
    runEtat104(ctx, {"ORDER BY SOCIETE", "ETAT DETAILLE DES CLIENTS", DocKind::Sale, true, true});
}
void E6Click(ReportContext &ctx)
{
    // Runs at once on the computed period, the dialog being off.
    runEtat104(ctx, {"ORDER BY SOCIETE", "LISTE DES FOURNISSEURS", DocKind::Purchase, false, false});
}
void E1Click(ReportContext &ctx) { runContacts(ctx, "TR=2 OR TR=3", "LISTE DES CLIENTS"); }      // Customer or Both
void E2Click(ReportContext &ctx) { runContacts(ctx, "TR=1 OR TR=3", "LISTE DES FOURNISSEURS"); } // Supplier or Both
void Clients1Click(ReportContext &ctx) { runBalances(ctx, PartyRole::Customer); }
void Fournisseurs1Click(ReportContext &ctx) { runBalances(ctx, PartyRole::Supplier); }

} // namespace gc::reports

namespace gc::reports {

// Opens a screen of its own instead of a report. The screen receives the whole context, so no
// period is asked here and the answer of the dialog is not used.
void E14Click(ReportContext &ctx)
{
    reset(ctx);
    TRecette1 screen(ctx, ctx.parent);
    showDialog(ctx, screen);
}

} // namespace gc::reports

// ---- Payments, regional journal, tax statements ----

namespace gc::reports {
namespace {

// Keeps the "Versement" box shown for one command; hidden again however it ends.
struct ShowVers {
    // Must be created before askPeriod, or the user would not see the box that readPeriod reads.
    explicit ShowVers(Trpt1 &d) : dlg(d) { dlg.VERS->setVisible(true); }
    ~ShowVers() { dlg.VERS->setVisible(false); }
    Trpt1 &dlg;
};

// Builds the payment journal from two queries on the same kind and period: Query1 gives the lines,
// IBCQuery1 a summary per payment mode. Each choice must be applied to both. Query1 takes it as a
// dataset filter, while the summary is grouped and needs it in its SQL. With LIV at 1 and the box
// ticked, Query1 is filtered on "B.LIVRED>0 AND REG_ID>1", and the summary gains the LIVRED
// condition and the one on modes 2 and 5.
void runPayments(ReportContext &ctx, DocKind tp, const char *title)
{
    reset(ctx);
    ShowVers vers(*ctx.rpt1);
    HideChoices unused {ctx.rpt1->FACT}; // by delivery, never by invoice
    const Period p = askPeriod(ctx);
    if (p.result == gc::ui::ModalResult::Cancel)
        return;
    TJourR1 form(*ctx.data);
    QString filter;
    if (p.liv == 1)
        filter = QStringLiteral("B.LIVRED>0");
    else if (p.liv == 2)
        filter = QStringLiteral("B.LIVRED=0");
    // REG_ID above 1 (PaymentMode::OnCredit): paid; 2 Cash and 5 Deposit: the till.
    if (p.vers)
        filter = filter.isEmpty() ? QStringLiteral("REG_ID>1") : filter + QStringLiteral(" AND REG_ID>1");
    form.Query1.setFilter(filter);
    // An empty filter is switched off rather than applied.
    form.Query1.setFiltered(!filter.isEmpty());
    form.Query1.setParam(QStringLiteral("TP"), code(tp));
    setPeriodParams(form.Query1, p);
    form.Query1.open();
    form.IBCQuery1.setParam(QStringLiteral("TP"), code(tp));
    setPeriodParams(form.IBCQuery1, p);
    if (p.liv == 1)
        form.IBCQuery1.addSql(QStringLiteral("AND B.LIVRED>0"));
    else if (p.liv == 2)
        form.IBCQuery1.addSql(QStringLiteral("AND B.LIVRED=0"));
    if (p.vers)
        form.IBCQuery1.addSql(QStringLiteral("AND (M.REG_ID=2 OR M.REG_ID=5)"));
    // Must be the last text added: the AND conditions belong to the WHERE clause, which SQL
    // expects before GROUP BY.
    form.IBCQuery1.addSql(QStringLiteral("Group By M.REG_ID, M.LIBELET"));
    form.IBCQuery1.open();
    // Comes after both queries are open and before the page is labelled and shown.
    form.build();
    form.setPeriod(form.QuickRep1, p.from, p.to);
    form.setLabel(form.QuickRep1, QStringLiteral("OPTIONS"), optionsText(p.liv, false, p.vers));
    form.setLabel(form.QuickRep1, QStringLiteral("TIT1"), QString::fromUtf8(title));
    showReport(form.QuickRep1, p.result);
    form.closeQueries();
}

// Prints a VAT statement for two document codes, which purchases fill with the same code twice.
// Other statements are closed through the hook first, where the journals reset instead.
void runVat(ReportContext &ctx, int tp1, int tp2, const char *title)
{
    if (ctx.closeStatements)
        ctx.closeStatements();
    HideChoices unused {ctx.rpt1->LIV, ctx.rpt1->FACT}; // every document of the period
    const Period p = askPeriod(ctx);
    if (p.result == gc::ui::ModalResult::Cancel)
        return;
    Tetva1 form(*ctx.data);
    form.open(tp1, tp2, p.from, p.to);
    form.setPeriod(form.QuickRep1, p.from, p.to);
    form.setLabel(form.QuickRep1, QStringLiteral("TIT1"), QString::fromUtf8(title));
    showReport(form.QuickRep1, p.result);
    form.closeQueries();
}

} // namespace

void JournaldesAchats2Click(ReportContext &ctx)
{
    runPayments(ctx, DocKind::Purchase, "Journal des Réglements Achats");
}
void JournaldesVentes2Click(ReportContext &ctx) { runPayments(ctx, DocKind::Sale, "Journal des Réglements Ventes"); }
void TVAdesAchats1Click(ReportContext &ctx)
{
    runVat(ctx, code(DocKind::Purchase), code(DocKind::Purchase), "ETAT DE LA TVA Des Achats");
}
void TVAdesVentes1Click(ReportContext &ctx) { runVat(ctx, code(DocKind::Sale), 5, "ETAT DE LA TVA Des Ventes"); }

void E10Click(ReportContext &ctx)
{
    if (ctx.closeStatements)
        ctx.closeStatements();
    HideChoices unused {ctx.rpt1->LIV, ctx.rpt1->FACT}; // every document of the period
    const Period p = askPeriod(ctx);
    if (p.result == gc::ui::ModalResult::Cancel)
        return;
    TTMBA1 form(*ctx.data);
    // Both queries need the period before they open; they get the same one, so the two halves of
    // the page cover the same dates.
    for (Dataset *q : {&form.TMBAch, &form.TMBVen}) {
        setPeriodParams(*q, p);
        q->open();
    }
    form.setPeriod(form.QuickRep1, p.from, p.to);
    showReport(form.QuickRep1, p.result);
    form.closeQueries();
}

// Uses a dialog of its own, built on S_REGIONS, instead of rpt1. The region printed is the record
// on which the shared REGIONS stands once the dialog has closed.
void JournaldesVentesParRgions1Click(ReportContext &ctx)
{
    TRptR1 dlg(&ctx.data->S_REGIONS, ctx.parent);
    showDialog(ctx, dlg);
    const Period p = readPeriod(dlg);
    if (p.result == gc::ui::ModalResult::Cancel)
        return;
    Dataset &regions = ctx.data->REGIONS;
    // Created before the filter changes and before the form, so the form is destroyed first and
    // the shared regions are restored last, even if the report throws.
    DatasetRestore keepRegions(regions);
    TJourG1 form(*ctx.data);
    // Read before the filter is set, because filtering can move the current record. A closed or
    // empty dataset gives a null region.
    const gc::db::Value region =
        regions.active() && !regions.isEmpty() ? regions.fieldByName(tbl::Regions::RegId).value() : gc::db::Value();
    // Region 7 gives the filter REG_ID=7; a null region is written as -1 to keep the expression
    // valid.
    regions.setFilter(QStringLiteral("REG_ID=")
                      + (region.isNull() ? QStringLiteral("-1") : QString::number(region.toInt())));
    regions.setFiltered(true);
    form.openSales(region, p.from, p.to, p.liv);
    // This REGIONS is the form's own query, not the shared dataset filtered above.
    form.REGIONS.setParam(QStringLiteral("TP"), code(DocKind::Sale));
    setPeriodParams(form.REGIONS, p);
    form.REGIONS.open();
    form.build();
    form.setPeriod(form.QuickRep1, p.from, p.to);
    form.setLabel(form.QuickRep1, QStringLiteral("OPTIONS"), optionsText(p.liv, false));
    form.setLabel(form.QuickRep1, QStringLiteral("TIT1"), QStringLiteral("JOURNAL DES VENTES"));
    showReport(form.QuickRep1, p.result);
    form.closeQueries();
}

void EtatMonsuelTVAFournisseurs1Click(ReportContext &ctx)
{
    if (ctx.closeStatements)
        ctx.closeStatements();
    Trpt1 &dlg = *ctx.rpt1;
    // The dialog's own defaults do not run this time: month mode on January.
    auto activation = std::exchange(dlg.FormActivate, {});
    // Gives the handler back on every way out, including a cancel or an exception. It is declared
    // after activation, so it runs while that variable still exists.
    ScopeExit reattach([&dlg, &activation] { dlg.FormActivate = std::move(activation); });
    const auto [from, to] = etat104Period(ctx);
    dlg.dt1->setDate(from);
    dlg.dt2->setDate(to);
    // Sets the whole month mode by hand, as the activation handler is detached: the date fields
    // are locked and the month list is opened.
    dlg.cdt->setChecked(false);
    dlg.cmt->setChecked(true);
    dlg.dt1->setEnabled(false);
    dlg.dt2->setEnabled(false);
    {
        // Keeps this change of month from reaching whatever is connected to the list's signals.
        const QSignalBlocker quiet(dlg.mt);
        dlg.mt->setCurrentIndex(0);
    }
    dlg.mt->setEnabled(true);
    // Every purchase and expense of the month: the statement has no delivery or invoice choice.
    HideChoices unused {dlg.LIV, dlg.FACT};
    showDialog(ctx, dlg);
    const Period p = readPeriod(dlg);
    if (p.result == gc::ui::ModalResult::Cancel)
        return;
    // The statement reads the purchases and the expenses of the period itself, on the server:
    // the shared purchases and expenses are left as they are.
    TTvaFour1 form(*ctx.data);
    // The shared purchases are only consulted, for the user restriction they carry. Its parameter
    // is read only when there is a restriction, and a null value is passed otherwise.
    const Dataset &achats = ctx.data->ACHATS;
    const QString userFilter = achats.sqlFilter();
    // The month list is enabled only in month mode, so its state tells which text fits: the
    // month's name, with index 0 for January, or the two dates.
    const QString label = dlg.mt->isEnabled()
                              ? monthNames().value(dlg.mt->currentIndex())
                              : QStringLiteral("Du : ") + dateText(p.from) + QStringLiteral("Au : ") + dateText(p.to);
    form.setLabel(form.QuickRep1, QStringLiteral("dt1"), label);
    form.open(p.from, p.to, userFilter,
              userFilter.isEmpty() ? gc::db::Value() : achats.param(QStringLiteral("CUR_USER_ID")));
    showComposite(form.QRCompositeReport1, p.result);
    form.closeQueries();
}

} // namespace gc::reports

// ---- Profit statements ----

namespace gc::reports {
namespace {

// The company password; a wrong one shows its message when `complain`, a cancel ends silently.
bool companyPassword(ReportContext &ctx, bool complain)
{
    // No password hook counts as a cancel. An empty text that was typed is still an answer and is
    // checked like any other.
    const std::optional<QString> typed = ctx.askPassword ? ctx.askPassword() : std::nullopt;
    if (!typed)
        return false;
    // Without a data module nothing can match, so the answer is treated as wrong.
    if (ctx.data && gc::core::companyPasswordMatches(*ctx.data, QStringLiteral("PASSE"), *typed))
        return true;
    if (complain)
        gc::hooks::showError(QStringLiteral("Mot de passe Incorrecte"));
    return false;
}

// Behind the company password (a wrong one told when `complain`), `run` on the period asked;
// the dialogs reset first when `resetFirst`.
template <class F> void withPasswordAndPeriod(ReportContext &ctx, bool complain, bool resetFirst, F run)
{
    // The password comes first: a refusal leaves the dialogs untouched and asks no period. run is
    // called at most once, before this returns, so callers may capture their locals by reference.
    // The choices stay hidden until it ends.
    if (!companyPassword(ctx, complain))
        return;
    if (resetFirst)
        reset(ctx);
    // The profit statements count every sale of the period, delivered or not, invoiced or not.
    HideChoices unused {ctx.rpt1->LIV, ctx.rpt1->FACT};
    const Period p = askPeriod(ctx);
    if (p.result == gc::ui::ModalResult::Cancel)
        return;
    run(p);
}

// Shows `report` of `form` for the period, the form's queries closed afterwards.
void showForPeriod(ReportForm &form, Report &report, const QDate &from, const QDate &to)
{
    form.setPeriod(report, from, to);
    showReport(report);
    form.closeQueries();
}

void runEtat60(ReportContext &ctx, const char *order)
{
    withPasswordAndPeriod(ctx, true, true, [&](const Period &p) {
        TEtat601 form(*ctx.data);
        // The ordering is part of the SQL text, so it must be added before the form opens its
        // queries.
        form.ETAT2.addSql(QString::fromLatin1(order));
        form.open(p.from, p.to);
        showForPeriod(form, form.QuickRep1, p.from, p.to);
    });
}

} // namespace

void ParMontant1Click(ReportContext &ctx)
{
    // Largest profit first. A line of 1000 gross with 50 of MONT_REMISE, no MONT_ESCOM and 700 of
    // MONT_ACH counts for 250. COALESCE is needed because a null cost would make the whole
    // difference null, and SUM would then skip the line.
    runEtat60(ctx, "ORDER BY SUM(D.MONT_HT_BRUT-D.MONT_REMISE-D.MONT_ESCOM-COALESCE(D.MONT_ACH, 0)) DESC");
}

void ParSocit1Click(ReportContext &ctx) { runEtat60(ctx, "ORDER BY SOCIETE"); }

void EtatdeConsomation1Click(ReportContext &ctx)
{
    withPasswordAndPeriod(ctx, true, true, [&](const Period &p) {
        TEtatCons1 form(*ctx.data);
        form.open(p.from, p.to);
        showForPeriod(form, form.QuickRep1, p.from, p.to);
    });
}

// Prints the profit statement of one party for dates the caller already has, so no dialog is
// shown. A refused password ends it before any query is opened.
void printPartyProfits(ReportContext &ctx, int party, const QDate &from, const QDate &to)
{
    // The margins of a party are shown behind the company password, like every profit statement.
    if (!companyPassword(ctx, true))
        return;
    TEtatCons1 form(*ctx.data);
    // Party 12 gives TIERE_ID='12'. The filter is set before the form opens, so the statement
    // starts out restricted to that party.
    form.ETAT.setFilter(QStringLiteral("TIERE_ID='%1'").arg(party));
    form.ETAT.setFiltered(true);
    // Declared after the form, so it runs while the form's ETAT still exists.
    ScopeExit unfilter([&form] {
        form.ETAT.setFiltered(false);
        form.ETAT.setFilter(QString());
    });
    form.open(from, to, true);
    showForPeriod(form, form.QuickRep1, from, to);
}

void E8Click(ReportContext &ctx)
{
    // Unlike the other profit statements, a wrong password ends without a message and the dialogs
    // are not reset.
    withPasswordAndPeriod(ctx, false, false, [&](const Period &p) {
        TRecetteE1 form(*ctx.data);
        form.openPerUser(p.from, p.to);
        showForPeriod(form, form.QuickRep2, p.from, p.to);
    });
}

namespace {
// Pairs each handler name with its function. A new command must be added here to be found by name,
// with the text spelled exactly as callers will ask for it. printPartyProfits is absent because it
// needs a party and dates, not just the context.
const ReportDriver kDrivers[] = {
    {"JournaldesAchats1Click", &JournaldesAchats1Click},
    {"JournaldesVentesGClick", &JournaldesVentesGClick},
    {"JournaldesVentesenGrosEXCEL1Click", &JournaldesVentesenGrosEXCEL1Click},
    {"JournaldesSortiesExept1Click", &JournaldesSortiesExept1Click},
    {"JournaldesVentesDetailsANNEXES1Click", &JournaldesVentesDetailsANNEXES1Click},
    {"JournaldesAchatsRMS1Click", &JournaldesAchatsRMS1Click},
    {"JournaldesVentesenGrosRMS1Click", &JournaldesVentesenGrosRMS1Click},
    {"JournaldesVentesParRgions1Click", &JournaldesVentesParRgions1Click},
    {"JournaldesAchats2Click", &JournaldesAchats2Click},
    {"JournaldesVentes2Click", &JournaldesVentes2Click},
    {"TVAdesAchats1Click", &TVAdesAchats1Click},
    {"TVAdesVentes1Click", &TVAdesVentes1Click},
    {"EtatMonsuelTVAFournisseurs1Click", &EtatMonsuelTVAFournisseurs1Click},
    {"E10Click", &E10Click},
    {"Imprim11Click", &Imprim11Click},
    {"Imprim12Click", &Imprim12Click},
    {"EXCEL110Click", &EXCEL110Click},
    {"E6Click", &E6Click},
    {"E1Click", &E1Click},
    {"E2Click", &E2Click},
    {"ParMontant1Click", &ParMontant1Click},
    {"ParSocit1Click", &ParSocit1Click},
    {"EtatdeConsomation1Click", &EtatdeConsomation1Click},
    {"E8Click", &E8Click},
    {"E14Click", &E14Click},
    {"S1Click", &S1Click},
    {"S2Click", &S2Click},
    {"S4Click", &S4Click},
    {"S3Click", &S3Click},
    {"JournaldesTrabsferinternes1Click", &JournaldesTrabsferinternes1Click},
    {"bs1Click", &bs1Click},
    {"E11Click", &E11Click},
    {"CrancesetDettes1Click", &CrancesetDettes1Click},
    {"Clients1Click", &Clients1Click},
    {"Fournisseurs1Click", &Fournisseurs1Click},
};
} // namespace

// The span views a static table, so it stays valid for the life of the program.
std::span<const ReportDriver> reportDrivers() { return kDrivers; }

const ReportDriver *findReportDriver(const QString &handler)
{
    // The comparison is exact and case-sensitive, and the first match wins. The pointer returned
    // leads into the static table and must not be deleted; callers must allow for null when the
    // name is unknown.
    for (const ReportDriver &d : kDrivers)
        if (handler == QLatin1String(d.handler))
            return &d;
    return nullptr;
}

} // namespace gc::reports
