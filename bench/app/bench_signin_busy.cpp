// P4B: the update part of a sign-in on the five-year folder while a second workstation is
// attached with a document being entered. Before, the run could not finish its sole-use step
// and left the schema marker unwritten, so every sign-in ran the whole update again; now the
// marker is written with that step alone pending, and a sign-in only checks for it.
// Prints the median of each and "P4B <whole run / pending step>" last.
#include "core/database/update.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include "bench/bigfolder.h"
#include "bench/ratio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

QString g_database;
std::vector<double> g_wholeTimes, g_pendingTimes;

void exec(gc::db::Connection &c, const QString &sql)
{
    gc::db::Transaction t(c);
    {
        gc::db::Statement s(c, &t);
        s.setSql(sql);
        s.execute();
    }
    t.commit();
}

void signInWhileBusy(benchmark::State &state, bool whole, std::vector<double> &times)
{
    gc::db::Connection other; // the second workstation, entering a document
    other.setDatabase(g_database);
    other.connect();
    gc::db::Connection folder;
    folder.setDatabase(g_database);
    folder.connect();
    gc::core::UpdateRunOptions options;
    for (auto _ : state) {
        state.PauseTiming();
        // A marker of the program's year but older than its schema date: what a folder left by
        // the earlier behaviour shows at each sign-in (no recomputation is offered).
        exec(folder,
             whole ? QStringLiteral("UPDATE SOCIETE SET WIL = '01/03/2026'")
                   : QStringLiteral("UPDATE SOCIETE SET WIL = '%1%2'")
                         .arg(QLatin1String(gc::core::kSchemaDateText), QLatin1String(gc::core::kSoleUsePendingMark)));
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        if (whole) {
            // What a sign-in did then; it now refuses the run while another workstation is attached.
            const gc::core::UpdateRunResult r = gc::core::runSchemaUpdate(folder, nullptr, options);
            gc::core::writeSchemaMarker(folder, r.waitsForSoleUse);
        } else {
            gc::core::updateFolderIfNeeded(folder, nullptr, options);
        }
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    folder.close();
    other.close();
}

void SignInBusyWholeRun(benchmark::State &state) { signInWhileBusy(state, true, g_wholeTimes); }
void SignInBusyPendingStep(benchmark::State &state) { signInWhileBusy(state, false, g_pendingTimes); }
BENCHMARK(SignInBusyWholeRun)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1)->ReportAggregatesOnly(true);
BENCHMARK(SignInBusyPendingStep)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!gcbench::setUpBigFolder())
        return 1;
    // The run writes into the folder: it works on a copy.
    QTemporaryDir copy(gcbench::benchCache() + QStringLiteral("/signin-busy-XXXXXX"));
    if (!gcbench::copyBigFolder(copy.path())) {
        std::fprintf(stderr, "copy of the five-year folder failed\n");
        return 1;
    }
    g_database = gc::core::folderDatabasePath(copy.path(), 1);
    {
        // A document being entered on the second workstation: the run leaves it alone.
        gc::db::Connection c;
        c.setDatabase(g_database);
        c.connect();
        exec(c, QStringLiteral("INSERT INTO BONS (TP, AV, RG, OK, BON_DATE, TIERE_ID, MONT_HT_BRUT, MONT_P, REG_ID)"
                               " VALUES (2, 1, 0, 0, CURRENT_DATE, 0, 125.50, 0, 1)"));
        c.close();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double whole = gcbench::median(g_wholeTimes), pending = gcbench::median(g_pendingTimes);
    if (pending <= 0)
        return 1;
    std::printf("SIGNIN_BUSY %.0f ms (whole update run at each sign-in), %.1f ms (pending step only)\n", whole,
                pending);
    std::printf("P4B %.2f\n", whole / pending);
    return 0;
}
