// P4W: the whole sign-in as the user sees it, on the five-year folder against a fresh folder:
// from the login dialog's OK (the password typed) through the main window shown maximised with
// its long-lived screens, the dashboard and its alerts, until the message loop has nothing left
// to do. The program is started as main() starts it (the screens before the login are not
// timed). Prints the median of each and "P4W <ratio of the medians>" last.
#include "app/startup.h"
#include "core/database/installation.h"
#include "core/screens/ab.h"
#include "mainwindow/gcmain.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/application.h"
#include "platform/ui/childwindows.h"

#include "bench/bigfolder.h"
#include "bench/freshfolder.h"
#include "bench/ratio.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

QString g_fresh;
QString g_locks;
std::vector<double> g_bigTimes, g_freshTimes;

// Nobody at the screen: every question takes its safe answer, as a user who only signs in.
class QuietPrompts : public gc::hooks::PromptService {
public:
    gc::hooks::Answer ask(const gc::hooks::Prompt &p) override
    {
        switch (p.kind) {
        case gc::hooks::PromptKind::OkCancel: return gc::hooks::Answer::Cancel;
        case gc::hooks::PromptKind::YesNo: return gc::hooks::Answer::No;
        default: return gc::hooks::Answer::Ok;
        }
    }
};

// The message loop run until it has nothing left: what was posted while the window came up
// (its first painting, the screens' deferred work) is done.
void drainEvents()
{
    for (int idle = 0; idle < 3;) {
        QCoreApplication::sendPostedEvents();
        const bool worked = QCoreApplication::instance()->thread()->eventDispatcher()->processEvents(
            QEventLoop::AllEvents | QEventLoop::ExcludeUserInputEvents);
        idle = worked ? 0 : idle + 1;
    }
}

void signIn(benchmark::State &state, const QString &root, std::vector<double> &times)
{
    // The folder is the program folder: a DATA folder beside PATCH.TXT naming this computer.
    QDir::setCurrent(root);
    for (auto _ : state) {
        state.PauseTiming();
        gc::app::Startup startup(gc::app::StartupOptions {g_locks});
        startup.createScreens();
        startup.GcMain1()->show();
        drainEvents();
        QElapsedTimer t;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<gc::core::Tab1 *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->Edit1()->setText(QStringLiteral("admin"));
            t.start();
            state.ResumeTiming();
            dialog->BitBtn2()->click();
        });
        startup.showLogin();
        auto *main = startup.GcMain1();
        // What runLoop() does before the message loop.
        if (QScreen *screen = main->screen())
            main->setGeometry(screen->availableGeometry());
        main->showMaximized();
        drainEvents();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        if (!main->folderOpen() || !main->childWindows().isShown(QStringLiteral("Home1")))
            state.SkipWithError("the sign-in did not open the folder");
        main->hide();
        drainEvents();
        state.ResumeTiming();
    }
}

void SignInWindowFresh(benchmark::State &state) { signIn(state, g_fresh, g_freshTimes); }
void SignInWindowBig(benchmark::State &state) { signIn(state, gcbench::bigFolderRoot(), g_bigTimes); }
BENCHMARK(SignInWindowFresh)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SignInWindowBig)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    gcbench::offscreenUnlessSet();
    gc::ui::Application app(argc, argv);
    gc::ui::installWidgetServices();
    QuietPrompts quiet;
    gc::hooks::setPromptService(&quiet);
    if (!gcbench::setUpBigFolder())
        return 1;
    QTemporaryDir fresh(gcbench::benchCache() + QStringLiteral("/signinw-XXXXXX"));
    QTemporaryDir locks(gcbench::benchCache() + QStringLiteral("/signinw-locks-XXXXXX"));
    g_fresh = fresh.path();
    g_locks = locks.path();
    gc::core::createInstallation(g_fresh);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gc::hooks::setPromptService(nullptr);
    QDir::setCurrent(QDir::tempPath());
    const double big = gcbench::median(g_bigTimes), small = gcbench::median(g_freshTimes);
    if (small <= 0)
        return 1;
    std::printf("SIGNINW %.0f ms (five-year folder), %.0f ms (fresh folder)\n", big, small);
    std::printf("P4W %.2f\n", big / small);
    std::fflush(stdout);
    return 0;
}
