// Sign-in on a big folder: from the folder database connected to a main window whose dashboard
// is up (every shared dataset opened, column check, listeners, rights), as the login does after
// the password is accepted. The folder is made once by gc-bigfolder and kept between runs.
//
// GC_SIGNIN_DOCUMENTS sets its size (20,000 documents by default: the generator goes through
// the folder's triggers and takes long beyond that).
#include "core/data.h"
#include "core/database/installation.h"
#include "mainwindow/gcmain.h"
#include "platform/db/fbenv.h"
#include "platform/os/system.h"
#include "platform/ui/childwindows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

QString g_root;
std::vector<double> g_times;

void SignIn(benchmark::State &state)
{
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
        g_times.push_back(double(t.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        main.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(SignIn)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

bool prepareFolder()
{
    const QByteArray size = qgetenv("GC_SIGNIN_DOCUMENTS");
    const QString documents = size.isEmpty() ? QStringLiteral("20000") : QString::fromLatin1(size);
    g_root = QDir(QStringLiteral(GC_BENCH_CACHE)).filePath(QStringLiteral("signin-") + documents);
    gc::db::setupSharedEngine({QDir(QStringLiteral(GC_BENCH_CACHE)).filePath(QStringLiteral("firebird")), {}, {}});
    if (!QFileInfo::exists(gc::core::folderDatabasePath(g_root, 1))) {
        std::fprintf(stderr, "Making the big folder (%s documents) in %s...\n", qPrintable(documents), qPrintable(g_root));
        QDir().mkpath(g_root);
        QProcess gen;
        gen.setProcessEnvironment(gc::db::engineEnvironment());
        gen.setProcessChannelMode(QProcess::ForwardedChannels);
        gen.start(QStringLiteral(GC_BIGFOLDER_PROGRAM), {g_root, documents});
        if (!gen.waitForFinished(-1) || gen.exitCode() != 0) {
            QDir(g_root).removeRecursively();
            return false;
        }
    }
    // The folder is the program folder: a DATA folder beside PATCH.TXT naming this computer.
    QDir::setCurrent(g_root);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (!prepareFolder()) {
        std::fprintf(stderr, "gc-bigfolder failed\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_times.empty())
        return 1;
    std::sort(g_times.begin(), g_times.end());
    std::printf("SIGNIN %.0f\n", g_times[g_times.size() / 2]);
    return 0;
}
