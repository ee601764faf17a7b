// P5Y: the sales journal over the whole five years of the five-year folder (some 40,000
// documents, over 300 pages) and the stock balance per supplier (every line of the folder summed
// per supplier), each from its driver's command to its last page prepared, against the raw SQL
// that reads the same rows and totals, fetched to the last value. One ratio per report, then the
// seconds each report took; the last line, "P5Y <ratio>", is the worst of the ratios. Before
// them, the sales journal the first time after the folder is opened (a user's sign-in) against
// the second time: the first must cost no more ("P5Y first <ratio>", counted in the worst).
#include "bench/bigfolder.h"
#include "bench/freshfolder.h"
#include "bench/ratio.h"
#include "bench/reports/reportbench.h"

#include "core/data.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"
#include "platform/report/textlayout.h"
#include "reports/base/drivers.h"
#include "reports/base/listreport.h"
#include "reports/base/trpt1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <utility>

namespace {

using gc::core::TData1;

TData1 *data = nullptr;
gc::reports::ReportContext *ctx = nullptr;
// Every document of the folder: from five years before today to today.
const QDate kTo = QDate::currentDate();
const QDate kFrom = QDate(kTo.year() - 5, 1, 1);
int pagesPrepared = 0;

int fetchAll(const QString &sql, const std::vector<std::pair<QString, gc::db::Value>> &params = {})
{
    return gcbench::fetchEveryRow(data->FBConnection1, sql, kFrom, kTo, params);
}

void runDriver(benchmark::State &state, void (*driver)(gc::reports::ReportContext &))
{
    gcbench::runReportDriver(state, driver, *ctx, pagesPrepared);
}

// ---- The five-year sales journal ----

void SalesJournal5y(benchmark::State &s) { runDriver(s, &gc::reports::JournaldesVentesGClick); }
void SalesJournal5ySql(benchmark::State &state)
{
    int rows = 0;
    for (auto _ : state) {
        rows = fetchAll(
            QStringLiteral("SELECT B.BON_DATE, B.BON_NUM, B.FACT_NUM, T.SOCIETE, M.LIBELET, B.MONT_HT_BRUT, "
                           "B.MONT_REMISE, B.MONT_ESCOM, B.MONT_TVA, B.TIMBRE, B.AV FROM BONS B "
                           "LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID LEFT JOIN MODE_REG M ON M.REG_ID = B.REG_ID "
                           "WHERE B.TP=2 AND B.RG=0 AND B.BON_DATE>=:DT1 AND B.BON_DATE<=:DT2 AND B.REG_ID<>0 "
                           "ORDER BY B.BON_DATE, B.BON_NUM"));
        fetchAll(QStringLiteral(
            "SELECT M.REG_ID, M.LIBELET, SUM(B.MONT_HT_BRUT), SUM(B.MONT_REMISE+B.MONT_ESCOM), "
            "SUM(B.MONT_HT_BRUT-B.MONT_REMISE-B.MONT_ESCOM), SUM(B.MONT_TVA), SUM(B.TIMBRE) FROM MODE_REG M, BONS B "
            "WHERE M.REG_ID=B.REG_ID AND B.TP=2 AND B.RG=0 AND B.BON_DATE>=:DT1 AND B.BON_DATE<=:DT2 "
            "AND B.REG_ID<>0 GROUP BY M.REG_ID, M.LIBELET"));
    }
    state.counters["rows"] = rows;
}

// ---- The stock balance per supplier ----

void SupplierStockBalance(benchmark::State &s) { runDriver(s, &gc::reports::S3Click); }
// The same figures read raw: the lines summed per supplier (every line of the folder, at document,
// purchase and sale prices), and the suppliers with what they were paid.
void SupplierStockBalanceSql(benchmark::State &state)
{
    auto sum = [](const char *kinds, const char *price) {
        return QStringLiteral("SUM(CASE WHEN %1 THEN L.QUANTITE*%2*L.AV*(100-COALESCE(L.RMS,0))/100 END)")
            .arg(QLatin1String(kinds), QLatin1String(price));
    };
    const char *in = "L.TP = 1", *out = "L.TP BETWEEN 2 AND 9";
    const QString sums = QStringLiteral("SELECT A.TIERE_ID, %1, %2, %3, %4, %5, %6 FROM BONS_LIG L "
                                        "JOIN ARTICLES A ON A.ART_ID = L.ART_ID GROUP BY A.TIERE_ID")
                             .arg(sum(in, "L.PRIX"), sum(out, "L.PRIX"), sum(in, "A.PRIX0"), sum(out, "A.PRIX0"),
                                  sum(in, "A.PRIX1"), sum(out, "A.PRIX1"));
    int rows = 0;
    for (auto _ : state) {
        fetchAll(sums);
        rows = fetchAll(QStringLiteral("SELECT T.TIERE_ID, T.SOCIETE, T.ADRESSE, "
                                       "(SELECT SUM(B.MONT_P) FROM BONS B WHERE B.TIERE_ID = T.TIERE_ID) "
                                       "FROM TIERS T WHERE T.TR = 1 OR T.TR = 3 ORDER BY T.SOCIETE, T.ADRESSE"));
    }
    state.counters["rows"] = rows;
}

#define P5Y_BENCH(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->Repetitions(3)
P5Y_BENCH(SalesJournal5y);
P5Y_BENCH(SalesJournal5ySql);
P5Y_BENCH(SupplierStockBalance);
P5Y_BENCH(SupplierStockBalanceSql);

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
        // As the main window does once the folder is open.
        gc::report::warmUpReportFonts();
        data = &d;

        gc::reports::Trpt1 rpt1;
        gc::reports::ReportContext c;
        c.data = &d;
        c.rpt1 = &rpt1;
        c.userName = [] { return QStringLiteral("BENCH"); };
        c.userType = [] { return gc::core::UserType::Administrator; };
        // The period dialog answers the five years, "Tous", at once.
        c.showModal = [](gc::ui::Form &f) {
            if (auto *p = qobject_cast<gc::reports::Trpt1 *>(&f)) {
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
        // The journal first after the folder is opened, then once more, before anything else ran,
        // each through the preview window as the user opens it (closed as soon as it shows its
        // first page). Beside the time, the memory pages each run took from the system: the first
        // run takes what the second finds in the process, freed by the first.
        out.preview = [](gc::reports::Report &r) {
            QTimer::singleShot(0, [] {
                if (QWidget *w = QApplication::activeModalWidget())
                    w->close();
            });
            r.preview();
        };
        struct Run {
            double seconds = 0, processor = 0; // processor: every thread's, the system's work for it included
            long pages = 0;
        } first, second;
        const auto processorSeconds = [](const rusage &u) {
            return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
                   + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
        };
        for (Run *run : {&first, &second}) {
            rusage before {}, after {};
            getrusage(RUSAGE_SELF, &before);
            QElapsedTimer t;
            t.start();
            gc::reports::JournaldesVentesGClick(c);
            run->seconds = double(t.nsecsElapsed()) / 1e9;
            getrusage(RUSAGE_SELF, &after);
            run->processor = processorSeconds(after) - processorSeconds(before);
            run->pages = after.ru_minflt - before.ru_minflt;
        }

        // The benchmarks time the pass the window runs, to its last page.
        out.preview = [](gc::reports::Report &r) { pagesPrepared = int(r.run(gc::report::PassKind::Preview).size()); };
        out.print = out.preview;
        const gcbench::Times times = gcbench::runBenchmarks(argc, argv);
        const std::pair<const char *, const char *> pairs[] = {{"SalesJournal5y", "SalesJournal5ySql"},
                                                               {"SupplierStockBalance", "SupplierStockBalanceSql"}};
        int rc = 0;
        // Before: 1.46 for the journal (2.14 s against 1.46 s for its SQL), the first journal
        // after sign-in 2 to 3 times the second. Before a list's cells were laid out with less
        // work per row (Release, load average 8.5): 1.35 and 1.64 in two runs (2.77 s against
        // 2.05 s, 2.44 s against 1.49 s); in processor time 2.55 s against 1.45 s, 1.76.
        // Before the data found a name by its string, the journal selected only its columns and
        // ran its row calculation once a row (Release, the same machine, run in turn with the new
        // build): the journal 1.81, 1.94 and 1.97 (2.20 s, 2.23 s, 2.29 s against 1.21 s, 1.15 s,
        // 1.16 s); the first journal 1.03 to 1.33 of the second, 98,300 fresh memory pages the
        // first time. After: 1.24 to 1.30 (1.41 s to 1.65 s against 1.14 s to 1.27 s); the first
        // 1.07 to 1.15, 89,900 fresh pages. Once the modes' names came from one read of the modes
        // instead of a join to every document: 1.05 to 1.13 (1.30 s to 1.56 s against 1.15 s to
        // 1.47 s); the first 1.00 to 1.11, 88,700 fresh pages. The first and second journals are
        // now timed through the preview window. Before the window took the pages of its pass
        // instead of a copy and previews kept only what they draw (six runs each, in turn with the
        // new build): the first 1.63 s to 1.86 s, the second 1.44 s to 1.86 s, 0.97 to 1.17 of it,
        // 148,200 fresh pages. After: the first 1.29 s to 1.60 s, the second 1.23 s to 1.48 s,
        // 0.97 to 1.26 of it (half of the runs 1.00 or under), 58,600 fresh pages. Run to run the
        // machine moved both by a fifth, in processor time as much as in seconds. Ten runs each
        // on a quieter machine: before, the first 1.37 s to 1.81 s (median 1.53 s), 1.05 to 1.23
        // of the second (median 1.09); after, the first 1.12 s to 1.44 s (median 1.26 s), 0.97 to
        // 1.13 of the second (median 1.06).
        const double firstRatio = second.seconds > 0 ? first.seconds / second.seconds : 0;
        std::printf("P5Y first %.2f (%.2f s the first time after sign-in, %.2f s the second; in processor time %.2f s "
                    "and %.2f s; %ld new memory pages the first time, %ld the second; reported before: 2 to 3)\n",
                    firstRatio, first.seconds, second.seconds, first.processor, second.processor, first.pages,
                    second.pages);
        double worst = firstRatio;
        for (const auto &[m, r] : pairs) {
            double a = 0, b = 0;
            if (!gcbench::timesOf(times, m, r, &a, &b)) {
                std::fprintf(stderr, "P5Y: missing measurement of %s\n", m);
                rc = 1;
                continue;
            }
            std::printf("P5Y %s %.2f (%.2f s, the SQL alone %.2f s%s)\n", m, a / b, a / 1000, b / 1000,
                        std::strcmp(m, "SalesJournal5y") == 0 ? "; reported before: 1.46" : "");
            worst = std::max(worst, a / b);
        }
        if (rc == 0)
            std::printf("P5Y %.2f (reported before: 1.46 for the journal, 2 to 3 for the first)\n", worst);
        return rc;
    });
}
