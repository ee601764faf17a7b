// P5: the journals, the VAT statement, the ETAT 104 and the daily report over a full year of the
// five-year folder, each from its driver's command to its last page prepared, against the raw
// SQL that reads the same figures (the rows the report lists and its totals, fetched to the
// last value). One ratio per report; the last line, "P5 <ratio>", is the worst of them.
#include "bench/bigfolder.h"
#include "bench/freshfolder.h"
#include "bench/ratio.h"
#include "bench/reports/reportbench.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/data2.h"
#include "core/database/installation.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"
#include "reports/base/drivers.h"
#include "reports/base/listreport.h"
#include "reports/base/trpt1.h"
#include "reports/daily/recette.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using gc::core::TData1;

TData1 *data = nullptr;
gc::reports::ReportContext *ctx = nullptr;
// The last full calendar year of the folder.
const int kYear = QDate::currentDate().year() - 1;
const QDate kFrom(kYear, 1, 1), kTo(kYear, 12, 31);
int pagesPrepared = 0;

int fetchAll(const QString &sql, const std::vector<std::pair<QString, gc::db::Value>> &params = {})
{
    return gcbench::fetchEveryRow(data->FBConnection1, sql, kFrom, kTo, params);
}

void runDriver(benchmark::State &state, void (*driver)(gc::reports::ReportContext &))
{
    gcbench::runReportDriver(state, driver, *ctx, pagesPrepared);
}

// ---- Journals ----

const char *const kJournalRows =
    "SELECT B.BON_DATE, B.BON_NUM, B.FACT_NUM, T.SOCIETE, M.LIBELET, B.MONT_HT_BRUT, B.MONT_REMISE, B.MONT_ESCOM, "
    "B.MONT_TVA, B.TIMBRE, B.AV FROM BONS B LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID "
    "LEFT JOIN MODE_REG M ON M.REG_ID = B.REG_ID WHERE B.TP=:TP AND B.RG=0 AND B.BON_DATE>=:DT1 AND B.BON_DATE<=:DT2 "
    "ORDER BY B.BON_DATE, B.BON_NUM";
const char *const kJournalModes =
    "SELECT M.REG_ID, M.LIBELET, SUM(B.MONT_HT_BRUT), SUM(B.MONT_REMISE+B.MONT_ESCOM), "
    "SUM(B.MONT_HT_BRUT-B.MONT_REMISE-B.MONT_ESCOM), SUM(B.MONT_TVA), SUM(B.MONT_ESCOM), SUM(B.MONT_REMISE), SUM(B.TIMBRE) "
    "FROM MODE_REG M, BONS B WHERE M.REG_ID=B.REG_ID AND B.TP=:TP AND B.RG=0 AND B.BON_DATE>=:DT1 AND B.BON_DATE<=:DT2 "
    "AND B.REG_ID<>0 GROUP BY M.REG_ID, M.LIBELET";
const char *const kJournalTotal =
    "SELECT SUM(B.MONT_HT_BRUT), SUM(B.MONT_REMISE+B.MONT_ESCOM), SUM(B.MONT_HT_BRUT-B.MONT_REMISE-B.MONT_ESCOM), "
    "SUM(B.MONT_TVA), SUM(B.MONT_ESCOM), SUM(B.MONT_REMISE), SUM(B.TIMBRE) FROM BONS B WHERE B.TP=:TP AND B.RG=0 "
    "AND B.BON_DATE>=:DT1 AND B.BON_DATE<=:DT2 AND B.REG_ID<>0";

void rawJournal(benchmark::State &state, int tp)
{
    int rows = 0;
    for (auto _ : state) {
        rows = fetchAll(QString::fromLatin1(kJournalRows), {{QStringLiteral("TP"), tp}});
        fetchAll(QString::fromLatin1(kJournalModes), {{QStringLiteral("TP"), tp}});
        fetchAll(QString::fromLatin1(kJournalTotal), {{QStringLiteral("TP"), tp}});
    }
    state.counters["rows"] = rows;
}

void SalesJournal(benchmark::State &s) { runDriver(s, &gc::reports::JournaldesVentesGClick); }
void SalesJournalSql(benchmark::State &s) { rawJournal(s, 2); }
void PurchasesJournal(benchmark::State &s) { runDriver(s, &gc::reports::JournaldesAchats1Click); }
void PurchasesJournalSql(benchmark::State &s) { rawJournal(s, 1); }
void CounterJournal(benchmark::State &s) { runDriver(s, &gc::reports::JournaldesSortiesExept1Click); }
void CounterJournalSql(benchmark::State &s) { rawJournal(s, 3); }
void SalesJournalRms(benchmark::State &s) { runDriver(s, &gc::reports::JournaldesVentesenGrosRMS1Click); }

// For comparison: the year's sales walked on the shared dataset of the sales, filtered on the
// client (every document of the five years read, the lines dataset following each row).
void SharedSalesWalk(benchmark::State &state)
{
    gc::db::Dataset &v = data->VENTES;
    int rows = 0;
    for (auto _ : state) {
        v.setIndexFieldNames(QStringLiteral("BON_DATE;BON_NUM"));
        v.setFilter(QStringLiteral("BON_DATE>='%1' and BON_DATE<='%2'")
                        .arg(kFrom.toString(QStringLiteral("dd/MM/yyyy")), kTo.toString(QStringLiteral("dd/MM/yyyy"))));
        v.setFiltered(true);
        rows = 0;
        for (v.first(); !v.eof(); v.next()) {
            for (const char *f :
                 {"BON_DATE", "BON_NUM", "SOCIETE", "MODE_REG", "MONT_HT", "MONT_TVA2", "TIMBRE", "MONT_TTC"})
                benchmark::DoNotOptimize(v.fieldByName(QString::fromLatin1(f)).value());
            ++rows;
        }
        v.setFilter(QString());
        v.setIndexFieldNames(QString());
    }
    state.counters["rows"] = rows;
}

// The payments journal: documents and payments with the party, totals per payment mode.
void PaymentsJournal(benchmark::State &s) { runDriver(s, &gc::reports::JournaldesVentes2Click); }
void PaymentsJournalSql(benchmark::State &state)
{
    int rows = 0;
    for (auto _ : state) {
        rows =
            fetchAll(QStringLiteral("SELECT B.*, T.SOCIETE FROM BONS B INNER JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID "
                                    "WHERE B.TP=2 AND B.BON_DATE>=:DT1 AND B.BON_DATE<=:DT2 AND B.REG_ID<>0 "
                                    "ORDER BY B.BON_DATE, B.HEURE, B.TP"));
        fetchAll(QStringLiteral(
            "SELECT M.REG_ID, M.LIBELET, SUM(B.MONT_HT_BRUT-B.MONT_REMISE-B.MONT_ESCOM), SUM(B.MONT_TVA), "
            "SUM(B.MONT_P), SUM(B.MONT_ESCOM), SUM(B.MONT_REMISE), SUM(B.MONT_HT_BRUT), SUM(B.TIMBRE) "
            "FROM MODE_REG M, BONS B WHERE M.REG_ID=B.REG_ID AND B.TP=2 AND B.BON_DATE>=:DT1 "
            "AND B.BON_DATE<=:DT2 AND B.REG_ID<>0 GROUP BY M.REG_ID, M.LIBELET"));
    }
    state.counters["rows"] = rows;
}

// ---- VAT statement of sales: the four sums by rate ----

void VatStatement(benchmark::State &s) { runDriver(s, &gc::reports::TVAdesVentes1Click); }
void VatStatementSql(benchmark::State &state)
{
    for (auto _ : state)
        for (const char *payment :
             {"AND (B.REG_ID=3 OR B.REG_ID=4)", "AND (B.REG_ID=2 OR B.REG_ID=5)", "AND (B.REG_ID=1)", ""})
            fetchAll(QStringLiteral(
                         "SELECT BL.TVA, SUM((BL.QUANTITE*BL.PRIX*BL.AV)-((BL.QUANTITE*BL.PRIX*BL.AV)*BL.RMS/100)), "
                         "SUM(((BL.QUANTITE*BL.PRIX*BL.AV)-((BL.QUANTITE*BL.PRIX*BL.AV)*BL.RMS/100))*BL.TVA/100) "
                         "FROM TVA T, BONS_LIG BL, BONS B WHERE (B.TP=2 OR B.TP=5) AND T.TVA = BL.TVA "
                         "AND BL.BON_ID = B.BON_ID AND B.BON_DATE>=:DT1 AND B.BON_DATE<=:DT2 %1 "
                         "GROUP BY BL.TVA ORDER BY BL.TVA")
                         .arg(QLatin1String(payment)));
}

// ---- ETAT 104: each customer's sales of the year ----

void Etat104(benchmark::State &s) { runDriver(s, &gc::reports::Imprim11Click); }
void Etat104Sql(benchmark::State &state)
{
    int rows = 0;
    for (auto _ : state)
        rows = fetchAll(QStringLiteral(
            "SELECT COUNT(D1.TIERE_ID), D1.SOCIETE, D1.ADRESSE, D1.RC, D1.NIF, D1.ART, D1.NIS, D1.ACTIVITE, D1.MOB, "
            "SUM(D2.MONT_HT_BRUT-D2.MONT_REMISE-D2.MONT_ESCOM), SUM(D2.MONT_TVA), SUM(D2.MONT_ESCOM), SUM(D2.MONT_REMISE), "
            "SUM(D2.MONT_HT_BRUT), SUM(D2.MONT_HT_BRUT-D2.MONT_REMISE-D2.MONT_ESCOM+D2.MONT_TVA) "
            "FROM TIERS D1, BONS D2 WHERE D2.TIERE_ID = D1.TIERE_ID AND D2.TP=2 AND D2.REG_ID<>0 "
            "AND D2.BON_DATE>=:DT1 AND D2.BON_DATE<=:DT2 "
            "GROUP BY D1.TIERE_ID, D1.SOCIETE, D1.ADRESSE, D1.RC, D1.NIF, D1.ART, D1.NIS, D1.ACTIVITE, D1.MOB ORDER BY D1.SOCIETE"));
    state.counters["rows"] = rows;
}

// ---- Daily report over the year: the screen opened, the period chosen, "Imprimer" ----

void DailyReport(benchmark::State &state)
{
    for (auto _ : state) {
        pagesPrepared = 0;
        gc::reports::TRecette1 screen(*ctx);
        screen.cdt->setChecked(true);
        screen.dt1->setDate(kFrom);
        screen.dt2->setDate(kTo);
        screen.SpeedButton2Click(); // "Imprimer" on "Récape" computes the period, then prints
        if (pagesPrepared == 0)
            state.SkipWithError("no page prepared");
    }
}
// The same figures with one conditional sum over the documents and one over the expenses.
void DailyReportSql(benchmark::State &state)
{
    for (auto _ : state) {
        QStringList cols;
        for (const char *cond :
             {"TP=2 AND RG=0 AND REG_ID IN (2,5)", "TP=2 AND RG=0 AND REG_ID IN (3,4)", "TP=2 AND RG=0 AND REG_ID=1",
              "TP=2 AND RG=0", "TP=1 AND RG=0 AND REG_ID IN (2,5)", "TP=1 AND RG=0 AND REG_ID IN (3,4)",
              "TP=1 AND RG=0 AND REG_ID=1", "TP=1 AND RG=0", "TP=3"})
            cols << QStringLiteral("SUM(CASE WHEN %1 THEN MONT_HT_BRUT-MONT_REMISE-MONT_ESCOM+MONT_TVA END), "
                                   "SUM(CASE WHEN %1 THEN MONT_HT_BRUT-MONT_REMISE-MONT_ESCOM+MONT_TVA-MONT_P END), "
                                   "SUM(CASE WHEN %1 THEN MONT_P END)")
                        .arg(QLatin1String(cond));
        for (const char *cond :
             {"RG=1 AND TP=2 AND REG_ID IN (2,5)", "RG=1 AND TP=2 AND REG_ID IN (3,4)", "RG=1 AND TP=2",
              "RG=1 AND TP=1 AND REG_ID IN (2,5)", "RG=1 AND TP=1 AND REG_ID IN (3,4)", "RG=1 AND TP=1"})
            cols << QStringLiteral("SUM(CASE WHEN %1 THEN MONT_P END)").arg(QLatin1String(cond));
        cols << QStringLiteral("SUM(CASE WHEN TP=2 THEN TIMBRE END)")
             << QStringLiteral("SUM(CASE WHEN TP=2 AND RG=0 THEN MONT_HT_BRUT-MONT_REMISE-MONT_ESCOM-MONT_ACH END)")
             << QStringLiteral("SUM(CASE WHEN TP=3 AND RG=0 THEN MONT_HT_BRUT-MONT_REMISE-MONT_ESCOM-MONT_ACH END)");
        fetchAll(QStringLiteral("SELECT ") + cols.join(QStringLiteral(", "))
                 + QStringLiteral(" FROM BONS WHERE BON_DATE>=:DT1 AND BON_DATE<=:DT2"));
        fetchAll(QStringLiteral("SELECT SUM(CASE WHEN REG_ID IN (2,5) THEN MONT_HT+MONT_TVA END), "
                                "SUM(CASE WHEN REG_ID IN (3,4) THEN MONT_HT+MONT_TVA END), SUM(MONT_HT+MONT_TVA) "
                                "FROM FRAIS WHERE FRAIS_DATE>=:DT1 AND FRAIS_DATE<=:DT2"));
    }
}

#define P5_BENCH(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->Repetitions(3)
P5_BENCH(SalesJournal);
P5_BENCH(SalesJournalSql);
P5_BENCH(SalesJournalRms);
P5_BENCH(SharedSalesWalk);
P5_BENCH(PurchasesJournal);
P5_BENCH(PurchasesJournalSql);
P5_BENCH(CounterJournal);
P5_BENCH(CounterJournalSql);
P5_BENCH(PaymentsJournal);
P5_BENCH(PaymentsJournalSql);
P5_BENCH(VatStatement);
P5_BENCH(VatStatementSql);
P5_BENCH(Etat104);
P5_BENCH(Etat104Sql);
P5_BENCH(DailyReport);
P5_BENCH(DailyReportSql);

} // namespace

int main(int argc, char **argv)
{
    gcbench::offscreenUnlessSet();
    // As the program's main: previews and prints keep only what they draw.
    gc::report::setItemRecords(gc::report::ItemRecords::ExportsOnly);
    QApplication app(argc, argv);
    if (!gcbench::setUpBigFolder())
        return 1;
    return gcbench::withDataModule([&](TData1 &d) {
        gcbench::openFolder(gcbench::bigFolderRoot(), d);
        data = &d;

        gc::reports::Trpt1 rpt1;
        gc::reports::TRp21 rp21;
        gc::reports::ReportContext c;
        c.data = &d;
        c.rpt1 = &rpt1;
        c.rp21 = &rp21;
        c.userName = [] { return QStringLiteral("BENCH"); };
        c.userType = [] { return gc::core::UserType::Administrator; };
        // The period dialogs answer the whole year, "Tous", at once.
        c.showModal = [&rpt1, &rp21](gc::ui::Form &f) {
            if (&f == &rp21) {
                rp21.dt1->setDate(kFrom);
                rp21.dt2->setDate(kTo);
            } else if (auto *p = qobject_cast<gc::reports::Trpt1 *>(&f)) {
                p->cdt->setChecked(true);
                p->dt1->setDate(kFrom);
                p->dt2->setDate(kTo);
                p->LIV->setItemIndex(0);
                if (p->FACT)
                    p->FACT->setItemIndex(0);
                p->VERS->setChecked(false);
            }
            f.setModalResult(1);
            return 1;
        };
        ctx = &c;
        auto &out = gc::reports::reportOutput();
        out.preview = [](gc::reports::Report &r) { pagesPrepared = int(r.run(gc::report::PassKind::Preview).size()); };
        out.print = out.preview;
        out.previewComposite = [](gc::report::CompositeReport &r) {
            pagesPrepared = int(r.run(gc::report::PassKind::Preview).size());
        };
        out.printComposite = out.previewComposite;

        const gcbench::Times times = gcbench::runBenchmarks(argc, argv);
        const std::pair<const char *, const char *> pairs[] = {{"SalesJournal", "SalesJournalSql"},
                                                               {"SalesJournalRms", "SalesJournalSql"},
                                                               {"PurchasesJournal", "PurchasesJournalSql"},
                                                               {"CounterJournal", "CounterJournalSql"},
                                                               {"PaymentsJournal", "PaymentsJournalSql"},
                                                               {"VatStatement", "VatStatementSql"},
                                                               {"Etat104", "Etat104Sql"},
                                                               {"DailyReport", "DailyReportSql"}};
        // Before a list's cells were laid out with less work per row (Release, low load): P5 1.41,
        // the sales journal 1.32, with RMS 1.41, payments 1.26, the daily report 1.40. Measured
        // again just before (load average 11.5): the sales journal 1.39, with RMS 1.45, purchases
        // 0.96, counter 0.79, payments 1.02, VAT 1.11, ETAT 104 1.06, the daily report 2.24.
        // Before the daily report summed the documents once by kind, state and means of payment
        // rather than with a conditional sum per figure (Release, load average 5.5 to 6): the
        // daily report 1.56 to 1.79, its figures' query alone 1.38 of the SQL's; after, 0.96 to 1.04.
        // Before the data found a name by its string, the journals selected only their columns
        // and ran their row calculation once a row (Release, the same machine, run in turn with
        // the new build): the sales journal 1.70 and 1.79, with RMS 1.84 and 1.93, payments 1.59
        // and 1.61, P5 1.84 and 1.93; after, 1.04 and 1.13, 1.13 and 1.24, 1.12 and 1.13, P5 1.13
        // and 1.24. Once the modes' names came from one read of the modes instead of a join to
        // every document, the payments journal alone (three runs of each build in turn): 469 ms
        // and 544 ms against 420 ms and 505 ms for its SQL, before 723 ms and 918 ms.
        // The figures each ratio was last reported at, printed beside it.
        const std::map<std::string, const char *> reported = {
            {"SalesJournal", "1.26"}, {"SalesJournalRms", "1.34"}, {"PaymentsJournal", "1.26"}};
        int rc = 0;
        double worst = 0;
        for (const auto &[m, r] : pairs) {
            double a = 0, b = 0;
            if (!gcbench::timesOf(times, m, r, &a, &b)) {
                std::fprintf(stderr, "P5: missing measurement of %s\n", m);
                rc = 1;
                continue;
            }
            const double ratio = a / b;
            if (const auto it = reported.find(m); it != reported.end())
                std::printf("P5 %s %.2f (reported before: %s)\n", m, ratio, it->second);
            else
                std::printf("P5 %s %.2f\n", m, ratio);
            worst = std::max(worst, ratio);
        }
        double walk = 0, raw = 0;
        if (gcbench::timesOf(times, "SharedSalesWalk", "SalesJournalSql", &walk, &raw))
            std::printf("(for comparison, the year's sales walked on the shared dataset: %.2f x the raw SQL)\n",
                        walk / raw);
        if (rc == 0)
            std::printf("P5 %.2f (reported before: 1.34)\n", worst);
        return rc;
    });
}
