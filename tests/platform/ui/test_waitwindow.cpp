// A program started with a waiting text runs under the progress window: the windows go on
// being served while it works, its output and exit status come back whole.

#include "platform/os/process.h"
#include "platform/ui/waitwindow.h"
#include "widgettest.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

// Installs the progress window as the process waiter for each test, and afterwards puts back the
// waiter that setProcessWaiter returned, so other tests in the executable are not affected.
class WaitWindow : public gc::uitest::QtTest {
protected:
    void SetUp() override { previous_ = gc::os::setProcessWaiter(&gc::ui::waitWithProgressWindow); }
    void TearDown() override { gc::os::setProcessWaiter(previous_); }
    gc::os::ProcessWaiter previous_;
};

TEST_F(WaitWindow, EventsRunWhileTheProgramWorks)
{
    int ticks = 0;
    bool windowShown = false;
    QTimer timer;
    // Runs on the event loop while runProcess is still waiting; if the wait blocked the loop,
    // ticks would stay at 0 and the window would not be seen.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        for (QWidget *w : QApplication::topLevelWidgets())
            windowShown = windowShown || (w->objectName() == QLatin1String("ProcessWait") && w->isVisible());
    });
    timer.start(20);
    gc::os::ProcessOptions options;
    options.waitText = QStringLiteral("Sauvegarde en cours...");
    // Half a second leaves room for about 25 ticks of 20 ms, so asking for 5 tolerates a slow
    // machine. The script writes to both streams and exits with 4: started, but not succeeded.
    const gc::os::ProcessResult r = gc::os::runProcess(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("sleep 0.5; echo fait; echo attention >&2; exit 4")}, options);
    timer.stop();
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(windowShown);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.output, QByteArray("fait\n"));
    EXPECT_EQ(r.errors, QByteArray("attention\n"));
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("ProcessWait") && w->isVisible());
}

TEST_F(WaitWindow, MissingProgramIsNotWaitedFor)
{
    gc::os::ProcessOptions options;
    options.waitText = QStringLiteral("Sauvegarde en cours...");
    // The path does not exist, so the start itself fails, and that must be reported in the result.
    const gc::os::ProcessResult r = gc::os::runProcess(QStringLiteral("/nonexistent/gbak"), {}, options);
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.succeeded());
}

} // namespace
