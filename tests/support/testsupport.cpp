/*
 * Gives a test process its temporary folders, its engine set-up, its database copies and an event
 * loop. Everything on disk hangs from the test root: one folder per process, with a subfolder for
 * each TempDir or database. The engine is set up before main() runs, and the database helpers ask
 * for it again at no cost. A fresh database is a file copy of the template, which is built on the
 * spot when the run has none.
 */
#include "tests/support/testsupport.h"

#include "platform/db/connection.h"
#include "platform/db/fbenv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace gc::test {

namespace {

QString testRoot()
{
    const QByteArray root = qgetenv("GC_TEST_ROOT");
    if (!root.isEmpty())
        return QFile::decodeName(root);
    return QStringLiteral(GC_DEFAULT_TEST_ROOT); // the build's own, when run outside ctest
}

// Made on first use and kept in a static, so the folder and its contents are removed when the
// process ends normally. The path is shared by all later calls.
QTemporaryDir &processDir()
{
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        QDir().mkpath(testRoot() + QStringLiteral("/tmp"));
        return std::make_unique<QTemporaryDir>(testRoot() + QStringLiteral("/tmp/run-XXXXXX"));
    }();
    if (!dir->isValid())
        throw std::runtime_error("cannot create the test's temporary folder");
    return *dir;
}

// Every test process shares one engine root and lock folder under the test root, as the
// installed program's processes do under its program folder.
const bool engineReadyAtStart = [] {
    // Runs while static objects are initialised; the bool exists only to trigger the call.
    ensureEngine();
    return true;
}();

} // namespace

// path_ is read from dir_, so dir_ must stay declared first in the class.
TempDir::TempDir() : dir_(processDir().path() + QStringLiteral("/dir-XXXXXX")), path_(dir_.path())
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempDir::filePath(const QString &name) const { return path_ + QLatin1Char('/') + name; }

void ensureEngine()
{
    static std::once_flag once;
    std::call_once(once, [] { gc::db::setupSharedEngine({testRoot() + QStringLiteral("/firebird"), {}, {}}); });
}

QString templatePath() { return testRoot() + QStringLiteral("/template.fdb"); }

void createTemplateDatabase(const QString &path)
{
    ensureEngine();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The process id keeps two processes that build the same template from writing to one file.
    const QString temp = path + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    QFile::remove(temp);
    {
        gc::db::Connection c;
        gc::db::ConnectParams p;
        p.path = temp;
        c.setParams(p);
        c.createDatabase(4096, QStringLiteral("WIN1256"));
        c.close();
    }
    // rename() replaces atomically: a reader sees the old template or the new one, whole.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
        throw std::runtime_error("cannot put the template database in place");
}

QString freshDatabase(const QString &name)
{
    ensureEngine();
    static std::atomic<int> counter {0};
    // The counter gives each call its own folder, so tests can reuse the same file name, from
    // several threads too.
    const QString folder = processDir().path() + QStringLiteral("/db%1").arg(++counter);
    QDir().mkpath(folder);
    const QString target = folder + QLatin1Char('/') + name;
    QString source = templatePath();
    if (!QFileInfo::exists(source)) {
        // Run outside ctest: make a private template once.
        source = processDir().path() + QStringLiteral("/template.fdb");
        if (!QFileInfo::exists(source))
            createTemplateDatabase(source);
    }
    if (!QFile::copy(source, target))
        throw std::runtime_error("cannot copy the template database");
    // The copy takes over the template's permissions, and a read-only template would give a
    // database that cannot be written.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return target;
}

void ensureApp()
{
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "gc-tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

bool waitUntil(const std::function<bool()> &done, int limitMs)
{
    QDeadlineTimer limit(limitMs);
    // The condition is tested before the limit, so one that already holds succeeds even with a
    // limit of 0.
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

QString gbakProgram() { return QStringLiteral(GC_GBAK_PROGRAM); }
QString isqlProgram() { return QStringLiteral(GC_ISQL_PROGRAM); }
QProcessEnvironment engineEnvironment() { return gc::db::engineEnvironment(); }

} // namespace gc::test
