/*
 * Runs other programs, either to their end with their output collected or detached, and hands
 * files to the desktop. runProcess has two ways of waiting: the installed waiter, which lets
 * events run, or a plain blocking wait that can enforce a time limit. The waiter is one
 * process-wide value, set through setProcessWaiter before the runs that should use it. Both ways
 * fill the same ProcessResult, whose exitCode stays -1 unless the program ended normally.
 */
#include "platform/os/process.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace gc::os {

namespace {
ProcessWaiter &installedWaiter()
{
    static ProcessWaiter waiter;
    return waiter;
}
} // namespace

ProcessWaiter setProcessWaiter(ProcessWaiter waiter)
{
    ProcessWaiter previous = std::move(installedWaiter());
    installedWaiter() = std::move(waiter);
    return previous;
}

ProcessResult runProcess(const QString &program, const QStringList &arguments, const ProcessOptions &options)
{
    ProcessResult result;
    QProcess process;
    if (!options.workingFolder.isEmpty())
        process.setWorkingDirectory(options.workingFolder);
    if (options.environment)
        process.setProcessEnvironment(*options.environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Nothing is ever typed to the program: a question it asks ends at once instead of
    // waiting for ever (the backup tool asks for the next volume of a truncated backup).
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return result;
    result.started = true;
    // A run with a time limit takes the blocking branch even when it has a waitText, since the
    // waiter is given no limit.
    if (!options.waitText.isEmpty() && installedWaiter() && options.timeoutMs < 0) {
        // The output is kept while the waiter lets the events run.
        QByteArray out, err;
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                         [&] { out += process.readAllStandardOutput(); });
        QObject::connect(&process, &QProcess::readyReadStandardError, &process,
                         [&] { err += process.readAllStandardError(); });
        installedWaiter()(process, options.waitText);
        // Should the waiter return early, the exit status below is still read only after the
        // program has ended.
        if (process.state() != QProcess::NotRunning)
            process.waitForFinished(-1);
        // The lambdas have already taken what arrived earlier, so only the remainder is appended
        // here.
        result.output = out + process.readAllStandardOutput();
        result.errors = err + process.readAllStandardError();
        result.crashed = process.exitStatus() == QProcess::CrashExit;
        if (!result.crashed)
            result.exitCode = process.exitCode();
        return result;
    }
    if (!process.waitForFinished(options.timeoutMs)) {
        // A false return does not prove a timeout: it also comes when the program has already
        // ended, so the state decides.
        result.timedOut = process.state() != QProcess::NotRunning;
        if (result.timedOut) {
            process.kill();
            // Waiting after the kill lets the program really end before its last output is read
            // below.
            process.waitForFinished(-1);
        }
    }
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    result.crashed = !result.timedOut && process.exitStatus() == QProcess::CrashExit;
    if (!result.timedOut && !result.crashed)
        result.exitCode = process.exitCode();
    return result;
}

bool startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    return QProcess::startDetached(program, arguments, workingFolder);
}

QStringList desktopCalculators()
{
    return {QStringLiteral("gnome-calculator"),
            QStringLiteral("kcalc"),
            QStringLiteral("mate-calc"),
            QStringLiteral("galculator"),
            QStringLiteral("qalculate-qt"),
            QStringLiteral("qalculate-gtk"),
            QStringLiteral("xcalc")};
}

bool startDesktopCalculator()
{
    for (const QString &name : desktopCalculators()) {
        const QString program = QStandardPaths::findExecutable(name);
        // Only the first calculator found is tried: if it fails to start, the later names are not.
        if (!program.isEmpty())
            return startDetached(program, {});
    }
    return false;
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

bool openWithApplication(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace gc::os
