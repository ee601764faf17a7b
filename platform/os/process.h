#pragma once
// Starting other programs, always with the arguments as a list (never a command line).

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QProcess;

namespace gc::os {

struct ProcessResult {
    bool started = false; // false: the program could not be run at all
    bool crashed = false;
    bool timedOut = false; // killed after the time limit
    int exitCode = -1;
    QByteArray output; // standard output
    QByteArray errors; // standard error

    bool succeeded() const { return started && !crashed && !timedOut && exitCode == 0; }
};

struct ProcessOptions {
    QString workingFolder;                          // the current folder when empty
    int timeoutMs = -1;                             // -1: wait as long as it takes
    std::optional<QProcessEnvironment> environment; // the program's own when unset
    // Shown to the user while the program runs, through the installed process waiter (a
    // progress window that keeps the screens painted); empty: a plain blocking wait.
    QString waitText;
};

// Waits until `process` has finished, keeping the user informed with `text`. The screens
// install one; without it runProcess blocks.
using ProcessWaiter = std::function<void(QProcess &process, const QString &text)>;
// Replaces the waiter (an empty function: none); returns the previous one.
ProcessWaiter setProcessWaiter(ProcessWaiter waiter);

// Runs the program, waits for its end and returns its output and status.
ProcessResult runProcess(const QString &program, const QStringList &arguments, const ProcessOptions &options = {});
// Starts the program on its own; false when it could not be started.
bool startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder = {});
// The desktop calculators tried, in order.
QStringList desktopCalculators();
// Starts the first desktop calculator found on the search path; false when none could start.
bool startDesktopCalculator();
// A file that exists and may be executed.
bool isExecutableFile(const QString &path);
// Opens the file with the desktop's application for its type; false when none took it.
bool openWithApplication(const QString &path);

} // namespace gc::os
