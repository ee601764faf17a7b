/*
 * Prepares a private root folder for the embedded Firebird engine, points the process at it
 * through environment variables, and loads the client library on first use. setupSharedEngine()
 * must run before fbMaster(), which fbUtil(), fbProvider() and the status objects go through,
 * because the root is fixed from then on. The chosen root and lock folder are kept under one
 * mutex, and engineEnvironment() hands them to child processes. Loading the library also records
 * the program's signal handlers so that they can be put back. The last part turns engine failures
 * into DatabaseError and counts those that mean a lost attachment.
 */
#include "platform/db/fbenv.h"
#include "platform/db/errors.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#ifndef GC_FIREBIRD_SYSTEM_ROOT
#define GC_FIREBIRD_SYSTEM_ROOT "/usr/lib/x86_64-linux-gnu/firebird/3.0"
#endif

namespace gc::db {

namespace {

// Guards currentRoot and currentLock; an empty currentRoot means that no setup has succeeded yet.
// clientLoaded is atomic because fbMaster() sets it without taking this mutex.
std::mutex setupMutex;
QString currentRoot;
QString currentLock;
std::atomic<bool> clientLoaded {false};

const char *const kConf =
    "# Configuration of the embedded engine used by this program.\n"
    "# SuperClassic lets several processes (a second instance, gbak, isql) open the same database.\n"
    "ServerMode = SuperClassic\n"
    "UdfAccess = None\n";

// Files and folders of the installed engine that our root reuses as they are.
const char *const kLinked[] = {"plugins", "UDF", "lib", "firebird.msg", "plugins.conf"};
// The character-set module is refused when reached through a link, so the intl folder holds
// copies.
const char *const kCopiedFolder = "intl";

// Copies the plain files of one folder, without its subfolders. A missing source folder lists no
// entries, so the result is then an empty target folder and no error.
void copyFolder(const QString &from, const QString &to)
{
    QFileInfo existing(to);
    // If the target folder is itself a link, the copies would land in the linked place, so the
    // link is replaced by a real folder.
    if (existing.isSymLink())
        QFile::remove(to);
    if (!QDir().mkpath(to))
        throw Error(QStringLiteral("Impossible de créer le dossier %1").arg(to));
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::Files);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        // Sameness is judged by size alone: a file already there with the same number of bytes is
        // not copied again.
        QFileInfo present(target);
        if (present.exists() && present.size() == entry.size())
            continue;
        // Copy beside, then rename: another process may be setting up the same root.
        const QString temp = target + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
        QFile::remove(temp);
        if (!QFile::copy(entry.absoluteFilePath(), temp)
            || std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
            QFile::remove(temp);
            // A failed copy or rename is an error only when there is no target; one already there,
            // for instance from another process, is kept.
            if (!QFileInfo(target).exists())
                throw Error(QStringLiteral("Impossible de copier %1").arg(entry.absoluteFilePath()));
        }
    }
}

void linkInto(const QString &target, const QString &link)
{
    // The link test comes first because exists() follows links: a dangling one would look absent,
    // stay in place and make QFile::link() fail.
    QFileInfo existing(link);
    if (existing.isSymLink()) {
        if (existing.symLinkTarget() == QFileInfo(target).absoluteFilePath())
            return;
        QFile::remove(link);
    } else if (existing.exists()) {
        return; // a real file or folder put there on purpose stays
    }
    // Another process may create the link between the test above and this call, so a failure
    // counts only if nothing is found there afterwards.
    if (!QFile::link(target, link) && !QFileInfo(link).exists())
        throw Error(QStringLiteral("Impossible de préparer le dossier du moteur : lien %1").arg(link));
}

} // namespace

QString systemFirebirdRoot() { return QStringLiteral(GC_FIREBIRD_SYSTEM_ROOT); }

void prepareEngineRoot(const QString &root, const QByteArray &conf, const QString &systemRoot)
{
    const QString system = systemRoot.isEmpty() ? systemFirebirdRoot() : systemRoot;
    if (!QDir().mkpath(root))
        throw Error(QStringLiteral("Impossible de créer le dossier du moteur %1").arg(root));

    for (const char *name : kLinked) {
        const QString target = system + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo::exists(target))
            linkInto(target, root + QLatin1Char('/') + QLatin1String(name));
    }

    copyFolder(system + QLatin1Char('/') + QLatin1String(kCopiedFolder),
               root + QLatin1Char('/') + QLatin1String(kCopiedFolder));

    const QString confPath = root + QStringLiteral("/firebird.conf");
    QFile current(confPath);
    const bool upToDate = current.open(QIODevice::ReadOnly) && current.readAll() == conf;
    current.close();
    if (!upToDate) {
        // QSaveFile writes a temporary file and renames it on commit(), so another process reads
        // the old or the new configuration, never half of one.
        QSaveFile file(confPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(conf) < 0 || !file.commit())
            throw Error(QStringLiteral("Impossible d'écrire %1").arg(confPath));
    }
}

void setupSharedEngine(const EngineSetup &setup)
{
    std::lock_guard lock(setupMutex);
    const QString root = QDir(setup.configRoot).absolutePath();
    const QString lockDir =
        QDir(setup.lockDir.isEmpty() ? root + QStringLiteral("/lock") : setup.lockDir).absolutePath();
    // The same root and lock folder again return at once, without looking at the disk. A different
    // pair is accepted only while the client library is not loaded.
    if (!currentRoot.isEmpty()) {
        if (currentRoot == root && currentLock == lockDir)
            return;
        if (clientLoaded)
            throw UsageError(QStringLiteral("Le moteur est déjà initialisé avec le dossier %1").arg(currentRoot));
    } else if (clientLoaded) {
        throw UsageError(QStringLiteral("Le moteur est déjà initialisé sans dossier de configuration"));
    }

    // The steps that throw run before the variables and the two strings change, so a failed setup
    // leaves the earlier choice in force.
    prepareEngineRoot(root, QByteArray(kConf), setup.systemRoot);
    if (!QDir().mkpath(lockDir))
        throw Error(QStringLiteral("Impossible de créer le dossier du moteur %1").arg(root));

    qputenv("FIREBIRD", QFile::encodeName(root));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lockDir));
    qputenv("FIREBIRD_MSG", QFile::encodeName(root));
    currentRoot = root;
    currentLock = lockDir;
}

bool sharedEngineReady()
{
    std::lock_guard lock(setupMutex);
    return !currentRoot.isEmpty();
}

QProcessEnvironment engineEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    std::lock_guard lock(setupMutex);
    if (!currentRoot.isEmpty()) {
        env.insert(QStringLiteral("FIREBIRD"), currentRoot);
        env.insert(QStringLiteral("FIREBIRD_LOCK"), currentLock);
        env.insert(QStringLiteral("FIREBIRD_MSG"), currentRoot);
    }
    return env;
}

namespace {

// The client library takes SIGINT and SIGTERM for itself: on either it shuts down every
// attachment of the process from a thread of its own, then calls the handler it replaced. A
// program that handles them (closing its windows, its automatic backup, then its connections,
// in that order) would find its connections cut under it. Its own handlers are put back.
constexpr int kEndSignals[] = {SIGINT, SIGTERM};
// Indexed like kEndSignals. Until fbMaster() fills it the entries are zero, which reads as the
// default action, so keepProgramSignalHandlers() changes nothing.
struct sigaction g_programHandlers[std::size(kEndSignals)];

bool ownHandler(const struct sigaction &a)
{
    const bool info = (a.sa_flags & SA_SIGINFO) != 0;
    return info ? a.sa_sigaction != nullptr : (a.sa_handler != SIG_DFL && a.sa_handler != SIG_IGN);
}

void noteProgramHandlers()
{
    for (size_t i = 0; i < std::size(kEndSignals); ++i)
        ::sigaction(kEndSignals[i], nullptr, &g_programHandlers[i]);
}

} // namespace

void keepProgramSignalHandlers()
{
    for (size_t i = 0; i < std::size(kEndSignals); ++i) {
        const struct sigaction &mine = g_programHandlers[i];
        if (!ownHandler(mine))
            continue; // the program left the signal to the library
        struct sigaction now { };
        ::sigaction(kEndSignals[i], nullptr, &now);
        // SA_SIGINFO tells which of the two handler members is in use; only that one may be
        // compared.
        const bool same =
            (now.sa_flags & SA_SIGINFO) ? now.sa_sigaction == mine.sa_sigaction : now.sa_handler == mine.sa_handler;
        if (!same)
            ::sigaction(kEndSignals[i], &mine, nullptr);
    }
}

// The local static runs this once, even when several threads call together. The order matters: the
// flag closes setupSharedEngine() to another root, the handlers are noted before the library can
// replace them, and they are put back right after.
Firebird::IMaster *fbMaster()
{
    static Firebird::IMaster *master = [] {
        clientLoaded = true;
        noteProgramHandlers();
        Firebird::IMaster *m = Firebird::fb_get_master_interface();
        keepProgramSignalHandlers();
        return m;
    }();
    return master;
}

Firebird::IUtil *fbUtil()
{
    static Firebird::IUtil *util = fbMaster()->getUtilInterface();
    return util;
}

Firebird::IProvider *fbProvider()
{
    static Firebird::IProvider *provider = fbMaster()->getDispatcher();
    return provider;
}

} // namespace gc::db

#include "platform/db/fbutil_p.h"

#include <atomic>

namespace gc::db::detail {

namespace {
std::atomic<std::uint64_t> g_losses {0};
} // namespace

std::uint64_t connectionLossCount() { return g_losses.load(); }

bool isConnectionLoss(const DatabaseError &e)
{
    // The engine's codes: net_read_err, net_write_err, conn_lost, att_shutdown, network_error.
    for (long code : {335544726L, 335544727L, 335544648L, 335544856L, 335544721L})
        if (e.hasCode(code))
            return true;
    return false;
}

DatabaseError toDatabaseError(Firebird::IStatus *status, const QString &context)
{
    char buffer[2048];
    const unsigned n = fbUtil()->formatStatus(buffer, sizeof buffer, status);
    QString text = QString::fromUtf8(buffer, static_cast<qsizetype>(n)).trimmed();
    const ISC_STATUS *errors = status->getErrors();
    const int sqlCode = static_cast<int>(isc_sqlcode(errors));
    std::vector<long> codes;
    // Keeps the first non-zero operating system error; later ones are ignored, whereas the GDS
    // codes are all collected in order.
    int systemError = 0;
    // The vector is a list of (kind, value) pairs; a string kind with a length takes two more.
    for (const ISC_STATUS *p = errors; p && *p != isc_arg_end;) {
        const ISC_STATUS kind = p[0];
        if (kind == isc_arg_gds)
            codes.push_back(static_cast<long>(p[1]));
        else if ((kind == isc_arg_unix || kind == isc_arg_win32) && systemError == 0)
            systemError = static_cast<int>(p[1]);
        // Example: isc_arg_gds, 335544721, isc_arg_cstring, 5, text, isc_arg_end yields one code,
        // the pointer moving by 2 and then by 3.
        p += kind == isc_arg_cstring ? 3 : 2;
    }
    if (!context.isEmpty())
        text = text.isEmpty() ? context : text + QLatin1Char('\n') + context;
    DatabaseError error(text, sqlCode, std::move(codes), systemError);
    // Counted at each conversion, so one cut that fails three calls adds three: the number shows
    // that something was lost, not how many attachments.
    if (isConnectionLoss(error))
        ++g_losses;
    return error;
}

void rethrow(const Firebird::FbException &e, const QString &context) { throw toDatabaseError(e.getStatus(), context); }

} // namespace gc::db::detail
