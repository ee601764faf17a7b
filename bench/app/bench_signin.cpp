// P4: sign-in on the five-year folder against the same on a fresh folder: from the folder
// database connected to a main window whose dashboard is up (every shared dataset opened,
// column check, listeners, rights, daily housekeeping), as the login does after the password
// is accepted. The five-year folder is made once by gc-bigfolder and kept between runs.
// Prints the median of each and "P4 <ratio of the medians>" last.
#include "core/data.h"
#include "core/database/installation.h"
#include "mainwindow/gcmain.h"
#include "platform/db/fbenv.h"
#include "platform/os/system.h"
#include "platform/ui/childwindows.h"

#include "bench/bigfolder.h"
#include "bench/freshfolder.h"
#include "bench/ratio.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

QString g_fresh;
std::vector<double> g_bigTimes, g_freshTimes;

void signIn(benchmark::State &state, const QString &root, std::vector<double> &times)
{
    // The folder is the program folder: a DATA folder beside PATCH.TXT naming this computer.
    QDir::setCurrent(root);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        gc::mainwindow::TGcMain1 main;
        gc::core::TData1 data;
        gc::core::TData1Host host;
        host.databaseRoot = [&main] { return main.databaseRoot(); };
        host.programDir = [&main] { return main.ProgramDir; };
        host.computerName = [&main] { return main.ComputerName(); };
        data.setHost(host);
        data.DataModuleCreate();
        data.FBConnection1.setDatabase(gc::core::folderDatabasePath(main.databaseRoot(), 1));
        data.FBConnection1.connect();
        main.DossierdeTravails1Click();
        main.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(main.childWindows().isShown(QStringLiteral("Home1")));
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        main.hide();
        state.ResumeTiming();
    }
}

void SignInFresh(benchmark::State &state) { signIn(state, g_fresh, g_freshTimes); }
void SignInBig(benchmark::State &state) { signIn(state, gcbench::bigFolderRoot(), g_bigTimes); }
BENCHMARK(SignInFresh)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SignInBig)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    gcbench::offscreenUnlessSet();
    QApplication app(argc, argv);
    if (!gcbench::setUpBigFolder())
        return 1;
    QTemporaryDir fresh(gcbench::benchCache() + QStringLiteral("/signin-XXXXXX"));
    g_fresh = fresh.path();
    gc::core::createInstallation(g_fresh);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir::setCurrent(QDir::tempPath());
    const double big = gcbench::median(g_bigTimes), small = gcbench::median(g_freshTimes);
    if (small <= 0)
        return 1;
    std::printf("SIGNIN %.0f ms (five-year folder), %.0f ms (fresh folder)\n", big, small);
    std::printf("P4 %.2f\n", big / small);
    return 0;
}
