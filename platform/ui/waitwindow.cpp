/*
 * Blocks the caller in a local event loop while a process runs, showing a modal window with a busy
 * bar. installProcessWaiter hands this function to the process layer, which thus needs no widgets
 * of its own.
 */
#include "platform/ui/waitwindow.h"

#include "platform/hooks/prompt.h"
#include "platform/os/process.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

namespace gc::ui {

void waitWithProgressWindow(QProcess &process, const QString &text)
{
    if (process.state() == QProcess::NotRunning)
        return;
    QWidget window(QApplication::activeWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window.setObjectName(QStringLiteral("ProcessWait"));
    window.setWindowTitle(gc::hooks::applicationTitle());
    window.setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QLabel(text, &window);
    label->setObjectName(QStringLiteral("Label1"));
    auto *bar = new QProgressBar(&window);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setRange(0, 0); // running, with no known end
    bar->setMinimumWidth(320);
    layout->addWidget(label);
    layout->addWidget(bar);

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A process that fails to start emits errorOccurred but not finished. Errors that leave it
    // running, such as a failed write, must not end the wait.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop, &process] {
        if (process.state() == QProcess::NotRunning)
            loop.quit();
    });
    window.show();
    // The state is read again because a quit sent before exec is lost, and the loop would then
    // never end. User input is held back while painting and process signals go on.
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    window.hide();
}

void installProcessWaiter() { gc::os::setProcessWaiter(&waitWithProgressWindow); }

} // namespace gc::ui
