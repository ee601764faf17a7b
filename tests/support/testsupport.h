#pragma once
// Helpers for tests that need files, databases or an event loop.
//
// Every database test works on its own copy of a template database (empty, WIN1256,
// dialect 3, page size 4096) made once per ctest run by the fixture "db_template".
// Tests run in parallel: nothing here uses a fixed file name outside the test's own folder.

#include "tests/support/printers.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace gc::test {

// A folder removed with its contents when the object goes.
class TempDir {
public:
    TempDir();
    const QString &path() const { return path_; }
    QString filePath(const QString &name) const;

private:
    QTemporaryDir dir_;
    QString path_;
};

// The shared-mode engine root of the test process (set up before main() runs).
void ensureEngine();

// A new copy of the template database, alone in a new folder of this process, and its path.
QString freshDatabase(const QString &name = QStringLiteral("test.fdb"));

// Creates the template at `path` (used by the fixture and when the template is missing).
void createTemplateDatabase(const QString &path);
// The template's path: $GC_TEST_ROOT/template.fdb.
QString templatePath();

// A QCoreApplication for tests that need queued calls or timers; created once.
void ensureApp();
// Runs the event loop until done() holds; false if it still does not after a generous limit
// (a safety net against hanging, not a measure of speed).
bool waitUntil(const std::function<bool()> &done, int limitMs = 30000);

// The external tools, with the environment that makes them share our engine root.
QString gbakProgram();
QString isqlProgram();
QProcessEnvironment engineEnvironment();

} // namespace gc::test
