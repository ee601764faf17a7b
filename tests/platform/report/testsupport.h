#pragma once
// Shared by the report tests: a Qt application for fonts and painting, scratch folders, and
// reading PDF files back.

#include "tests/support/printers.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

namespace gc::reporttest {

inline void ensureQtApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "report-tests";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

// Runs a tool and returns its standard output; empty when the tool is missing or fails.
inline QString runTool(const QString &program, const QStringList &args)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return {};
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool hasTool(const QString &program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

// The text of a PDF, page by page separated by form feeds (pdftotext -layout).
inline QString pdfText(const QString &file)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

inline int pdfPageCount(const QString &file)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {file});
    for (const QString &line : info.split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace gc::reporttest
