#include "core/database/restore.h"

#include "core/database/backup.h"
#include "core/database/failures.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/fbenv.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/os/files.h"
#include "platform/os/process.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace gc::core {

namespace {

// The dated name of a replaced database beside it: GESTION_2026_12_13_061005.FDB.
QString keptName(const QFileInfo &database)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_HHmmss"));
    QString name = database.dir().filePath(database.completeBaseName() + QLatin1Char('_') + stamp + QLatin1Char('.')
                                           + database.suffix());
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = database.dir().filePath(database.completeBaseName() + QLatin1Char('_') + stamp + QLatin1Char('_')
                                       + QString::number(n) + QLatin1Char('.') + database.suffix());
    return name;
}

const char *const kRestoreFailed = "La restauration a échoué, la base de données est inchangée.";

// The number that the counting statement `sql` gives on `database`, on a connection of its own.
int countOn(const QString &database, const QString &sql)
{
    gc::db::Connection c;
    c.setDatabase(database);
    c.connect();
    int count = 0;
    {
        gc::db::Transaction t(c);
        gc::db::Statement s(c, &t);
        s.setSql(sql);
        count = int(s.scalar().toInt());
    }
    c.close();
    return count;
}

// The engine's "database already opened with engine instance, incompatible with current": a
// Firebird server (or another embedded program) holds the file.
constexpr long kAlreadyOpened = 335545107;

// Whether `database` (a file of this computer) is missing or is no database the engine can
// read: then nobody can be working on it. Any other refusal (the file held by a server on this
// computer, an account refused, a lock folder out of reach) says nothing of who uses it.
bool fileUnusable(const QString &database)
{
    if (!QFileInfo::exists(database))
        return true;
    gc::db::Connection c;
    c.setDatabase(database);
    try {
        c.connect();
        c.close();
        return false;
    } catch (const gc::db::DatabaseError &e) {
        if (e.hasCode(kAlreadyOpened))
            return false;
        const FailureKind kind = failureKind(e);
        return kind == FailureKind::Damaged || kind == FailureKind::Missing;
    } catch (const std::exception &) {
        return false;
    }
}

// Gives `file` the owner, group and permissions of `model`, the file it is to replace: the
// server's account must reach the new file as it reached the old one. False when the owner or
// the group cannot be given (a program that does not run as the files' owner or administrator).
bool takeOwnership(const QString &file, const QString &model)
{
    struct stat was { };
    if (::stat(QFile::encodeName(model).constData(), &was) != 0)
        return true; // nothing to take after
    const QByteArray path = QFile::encodeName(file);
    struct stat now { };
    if (::stat(path.constData(), &now) != 0)
        return false;
    if ((now.st_uid != was.st_uid || now.st_gid != was.st_gid)
        && ::chown(path.constData(), was.st_uid, was.st_gid) != 0) {
        // The group alone still lets the server in through the group's permissions.
        if (now.st_gid != was.st_gid && ::chown(path.constData(), uid_t(-1), was.st_gid) != 0)
            return false;
    }
    return ::chmod(path.constData(), was.st_mode & 07777) == 0;
}

} // namespace

QString fileOfThisComputer(const QString &database)
{
    gc::db::Connection c;
    c.setDatabase(database);
    const QString host = c.params().host;
    if (host.isEmpty())
        return database;
    const bool loopback = host == QLatin1String("127.0.0.1") || host == QLatin1String("::1")
                          || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    return loopback ? c.params().path : QString();
}


QString backupToolLogFile() { return QDir::current().filePath(QStringLiteral("SAUVEGARDE.LOG")); }

void logToolRun(const QString &what, const gc::os::ProcessResult &run)
{
    QFile log(backupToolLogFile());
    if (!log.open(QIODevice::Append | QIODevice::Text))
        return;
    QByteArray text = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")).toUtf8()
                      + what.toUtf8() + (run.succeeded() ? " : terminé\n" : " : échec\n");
    text += run.output;
    text += run.errors;
    if (!text.endsWith('\n'))
        text += '\n';
    log.write(text);
}

void logToolNote(const QString &line)
{
    QFile log(backupToolLogFile());
    if (!log.open(QIODevice::Append | QIODevice::Text))
        return;
    log.write(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")).toUtf8() + line.toUtf8()
              + '\n');
}

bool volumeFull(const gc::os::ProcessResult &run, bool writingBackup)
{
    const QString output = QString::fromLocal8Bit(run.errors + run.output);
    static const char *const full[] = {"No space left on device", "Disk full", "disk is full", "Not enough space"};
    for (const char *pattern : full)
        if (output.contains(QString::fromLatin1(pattern), Qt::CaseInsensitive))
            return true;
    // A backup that fills its disk: the tool asks for the next volume, nobody answers.
    return writingBackup && output.contains(QStringLiteral("Done with volume"), Qt::CaseInsensitive)
           && output.contains(QStringLiteral("Backup incomplete"), Qt::CaseInsensitive);
}

qint64 freeBytes(const QString &path)
{
    const QString local = path.isEmpty() ? QString() : fileOfThisComputer(path);
    if (local.isEmpty())
        return -1;
    QFileInfo at(QDir::cleanPath(QDir(local).absolutePath()));
    while (!at.exists() && !at.isRoot() && at.absolutePath() != at.absoluteFilePath())
        at = QFileInfo(at.absolutePath());
    const QStorageInfo storage(at.absoluteFilePath());
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

QString diskSpaceText(const QString &folder)
{
    const qint64 free = std::max<qint64>(freeBytes(folder), 0);
    return QStringLiteral("Espace disque insuffisant : %1 Mo libres dans %2.")
        .arg(free / (1024 * 1024))
        .arg(QDir::toNativeSeparators(folder));
}

QString diskSpaceProblem(const QString &folder, qint64 needed)
{
    const qint64 free = freeBytes(folder);
    if (free < 0 || free >= needed)
        return {};
    return diskSpaceText(folder);
}

QString toolFailureText(const gc::os::ProcessResult &run, const QString &tool, bool writingBackup)
{
    if (!run.started)
        return QStringLiteral("L'outil de sauvegarde %1 ne peut pas être lancé.").arg(QDir::toNativeSeparators(tool));
    const QString output = QString::fromLocal8Bit(run.errors + run.output);
    if (volumeFull(run, writingBackup))
        return QStringLiteral(
                   "Espace disque insuffisant : le disque de destination est plein.\nLe détail est enregistré dans %1.")
            .arg(QDir::toNativeSeparators(backupToolLogFile()));
    static const char *const notABackup[] = {"expected backup description record",
                                             "Press return to reopen",
                                             "unexpected end of file",
                                             "not a valid backup",
                                             "Invalid backup",
                                             "expected record length",
                                             "bad attribute",
                                             "Unexpected I/O error while reading"};
    QString text = QStringLiteral("L'outil de sauvegarde a signalé une erreur.");
    for (const char *pattern : notABackup)
        if (output.contains(QString::fromLatin1(pattern), Qt::CaseInsensitive)) {
            text = QStringLiteral("Ce fichier n'est pas une sauvegarde complète de dossier.");
            break;
        }
    return text
           + QStringLiteral("\nLe détail est enregistré dans %1.").arg(QDir::toNativeSeparators(backupToolLogFile()));
}


bool databaseOpens(const QString &database)
{
    if (const QString file = fileOfThisComputer(database); !file.isEmpty() && !QFileInfo::exists(file))
        return false;
    gc::db::Connection c;
    c.setDatabase(database);
    try {
        c.connect();
        {
            gc::db::Transaction t(c);
            gc::db::Statement s(c, &t);
            s.setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS"));
            s.scalar();
        }
        c.close();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

int otherAttachments(const QString &database)
{
    if (const QString file = fileOfThisComputer(database); !file.isEmpty() && !QFileInfo::exists(file))
        return 0;
    try {
        return countOn(database,
                       QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS A"
                                      " WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND A.MON$SYSTEM_FLAG = 0"));
    } catch (const gc::db::Error &e) {
        throw FolderFileError(QStringLiteral("La base de données %1 ne peut pas être vérifiée : %2")
                                  .arg(QDir::toNativeSeparators(database), e.message()));
    }
}

bool isFolderDatabase(const QString &database)
{
    try {
        return countOn(database, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN"
                                                " ('SOCIETE', 'BONS', 'BONS_LIG', 'ARTICLES', 'TIERS')"))
               == 5;
    } catch (const std::exception &) {
        return false;
    }
}

QString backupFileDate(const QString &backupFile)
{
    QFile f(backupFile);
    QDateTime when;
    if (f.open(QIODevice::ReadOnly)) {
        // The tool writes the date of the backup near the start, as "Sun Dec 13 06:01:03 2026".
        const QString head = QString::fromLatin1(f.read(512));
        static const QRegularExpression stamp(
            QStringLiteral("[A-Z][a-z]{2} ([A-Z][a-z]{2}) +([0-9]{1,2}) ([0-9]{2}:[0-9]{2}:[0-9]{2}) ([0-9]{4})"));
        const QRegularExpressionMatch m = stamp.match(head);
        if (m.hasMatch())
            when = QLocale::c().toDateTime(m.captured(1) + QLatin1Char(' ') + m.captured(2) + QLatin1Char(' ')
                                               + m.captured(4) + QLatin1Char(' ') + m.captured(3),
                                           QStringLiteral("MMM d yyyy HH:mm:ss"));
    }
    if (!when.isValid())
        when = QFileInfo(backupFile).lastModified();
    return when.toString(QStringLiteral("dd/MM/yyyy à HH:mm"));
}

QString replaceWithBackupQuestion(const QString &backupDate)
{
    return (QStringLiteral("Remplacer les données actuelles par la sauvegarde du %1 ?").arg(backupDate));
}

QString restoredText(const RestoreResult &result)
{
    QString text = QStringLiteral("La sauvegarde du %1 a été restaurée.").arg(result.backupDate);
    if (!result.kept.isEmpty())
        text += QStringLiteral("\nLes données remplacées sont conservées dans %1.")
                    .arg(QDir::toNativeSeparators(result.kept));
    return text;
}

void takeDatabaseAlone(const QString &database)
{
    const QString inUse = QStringLiteral("La base de données est utilisée par un autre poste.");
    const QString file = fileOfThisComputer(database);
    const bool local = !file.isEmpty();
    int others = 0;
    try {
        others = otherAttachments(database);
    } catch (const FolderFileError &) {
        if (local && fileUnusable(file))
            return; // nobody can be working on a file that is no database
        throw FolderFileError(inUse);
    }
    if (others > 0)
        throw FolderFileError(inUse);
    if (local && !QFileInfo::exists(file))
        return;
    // The marker first: whatever stops the program after the shutdown, the next sign-in knows
    // that the program took the database out of service.
    if (local) {
        QFile marker(outOfServiceMarker(file));
        if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
            marker.close();
    }
    // The monitoring shows an account other than the engine's administrator only its own
    // attachments: the engine alone can say that nobody else is there.
    try {
        gc::db::shutDownDatabase(database);
    } catch (const gc::db::Error &) {
        if (local)
            QFile::remove(outOfServiceMarker(file));
        if (local && fileUnusable(file))
            return;
        throw FolderFileError(inUse);
    }
}

QString outOfServiceMarker(const QString &database) { return database + QStringLiteral(".ARRET"); }

QString restoredFileOf(const QString &database)
{
    const QFileInfo info(database);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_RESTORE.") + info.suffix());
}

void releaseDatabase(const QString &database)
{
    try {
        gc::db::bringDatabaseOnline(database);
    } catch (const std::exception &) {
        // a file that does not open was not taken out of service
    }
    if (const QString file = fileOfThisComputer(database); !file.isEmpty())
        QFile::remove(outOfServiceMarker(file));
}

bool replaceFile(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdString()), std::filesystem::path(to.toStdString()), error);
    return !error;
}

QString backupToolProgram()
{
    const QString local = gc::os::findCaseInsensitive(QDir::currentPath(), QStringLiteral("gbak"));
    if (QFileInfo(local).isFile() && QFileInfo(local).isExecutable())
        return local;
    return QStringLiteral(GC_GBAK_PROGRAM);
}

bool rewriteDatabaseFile(const QString &database, const QString &gbak,
                         const std::function<void(gc::db::Connection &copy)> &finishCopy)
{
    const QString file = fileOfThisComputer(database);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return false;
    try {
        if (otherAttachments(database) > 0)
            return false;
    } catch (const FolderFileError &) {
        return false;
    }
    const QFileInfo info(file);
    const QString backup = info.dir().filePath(info.completeBaseName() + QStringLiteral("_REECRIT.fbk"));
    const QString copy = info.dir().filePath(info.completeBaseName() + QStringLiteral("_REECRIT.") + info.suffix());
    const auto note = [&](const QString &why) {
        logToolNote(QStringLiteral("%1 n'est pas réécrit : %2").arg(QDir::toNativeSeparators(file), why));
    };
    const auto cleanUp = [&] {
        QFile::remove(backup);
        QFile::remove(copy);
    };
    cleanUp();
    try {
        backupFolderDatabase(database, backup, gbak);
    } catch (const FolderFileError &e) {
        note(e.message());
        cleanUp();
        return false;
    }
    const QStringList arguments = QStringList {QStringLiteral("-c"), QStringLiteral("-v")}
                                  + gc::db::accountToolArguments()
                                  + QStringList {QDir::toNativeSeparators(backup), QDir::toNativeSeparators(copy)};
    gc::os::ProcessOptions options;
    options.environment = gc::db::engineEnvironment();
    const gc::os::ProcessResult run = gc::os::runProcess(gbak, arguments, options);
    logToolRun(QStringLiteral("Réécriture de %1").arg(QDir::toNativeSeparators(file)), run);
    QFile::remove(backup);
    if (!run.succeeded() || !databaseOpens(copy)) {
        note(toolFailureText(run, gbak));
        cleanUp();
        return false;
    }
    try {
        gc::db::Connection c;
        c.setDatabase(copy);
        c.connect();
        if (finishCopy)
            finishCopy(c);
        c.close();
    } catch (const std::exception &e) {
        note(QString::fromLocal8Bit(e.what()));
        cleanUp();
        return false;
    }
    if (!takeOwnership(copy, file)) {
        note(QStringLiteral("le propriétaire et les droits du fichier ne peuvent pas être repris"));
        cleanUp();
        return false;
    }
    // The copy takes the database's place only while nobody can attach to it.
    try {
        takeDatabaseAlone(database);
    } catch (const FolderFileError &e) {
        note(e.message());
        cleanUp();
        return false;
    }
    if (!replaceFile(copy, file)) {
        releaseDatabase(database);
        note(QStringLiteral("le fichier ne peut pas être remplacé"));
        cleanUp();
        return false;
    }
    // The new file was never taken out of service.
    QFile::remove(outOfServiceMarker(file));
    return true;
}

QStringList keptDatabases(const QString &database)
{
    const QFileInfo info(database);
    const QRegularExpression kept(
        QStringLiteral("^%1_[0-9]{4}_[0-9]{2}_[0-9]{2}_[0-9]{6}(_[0-9]+)?\\.%2$")
            .arg(QRegularExpression::escape(info.completeBaseName()), QRegularExpression::escape(info.suffix())),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (const QString &name : info.dir().entryList(QDir::Files, QDir::Name | QDir::Reversed))
        if (kept.match(name).hasMatch())
            found << info.dir().filePath(name);
    return found;
}

QString takeKeptCopyQuestion(const QString &database, const QString &kept)
{
    return QStringLiteral("Le fichier %1 est absent.\rReprendre la dernière copie conservée, %2 ?")
        .arg(QDir::toNativeSeparators(database), QFileInfo(kept).fileName());
}

bool recoverFolderDatabase(const QString &database, const std::function<bool(const QString &kept)> &offer)
{
    const QString file = database.isEmpty() ? QString() : fileOfThisComputer(database);
    if (file.isEmpty())
        return false;
    const QString marker = outOfServiceMarker(file);
    if (QFileInfo::exists(file)) {
        // A restore stopped before its file took the database's place: the database is whole, and
        // the restored file, as big as it, is of no use (a new restore writes it again).
        if (const QString leftover = restoredFileOf(file); QFileInfo::exists(leftover)) {
            QFile::remove(leftover);
            logToolNote(QStringLiteral("Restauration interrompue : %1 supprimé, %2 gardé tel quel.")
                            .arg(QDir::toNativeSeparators(leftover), QDir::toNativeSeparators(file)));
        }
        if (!QFileInfo::exists(marker))
            return false;
        releaseDatabase(database);
        return true;
    }
    QFile::remove(marker);
    const QStringList kept = keptDatabases(file);
    if (kept.isEmpty() || !offer || !offer(kept.first()))
        return false;
    // A copy, put in place in one step: the kept file stays as it is.
    const QString partial = file + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(kept.first(), partial) || !takeOwnership(partial, kept.first()) || !replaceFile(partial, file)) {
        QFile::remove(partial);
        throw FolderFileError(
            QStringLiteral("La copie %1 ne peut pas être reprise.").arg(QDir::toNativeSeparators(kept.first())));
    }
    releaseDatabase(database);
    return true;
}

RestoreResult restoreFolderDatabase(const QString &backupFile, const QString &database, const QString &gbak,
                                    const RestoreOptions &restoreOptions)
{
    const QString file = fileOfThisComputer(database);
    if (file.isEmpty())
        throw FolderFileError(QStringLiteral("La restauration se fait sur le poste qui contient les données."));
    if (!QFileInfo::exists(backupFile))
        throw FolderFileError(QStringLiteral("Le fichier %1 n'existe pas.").arg(QDir::toNativeSeparators(backupFile)));
    const QFileInfo target(file);
    if (!target.dir().exists())
        throw FolderFileError(
            QStringLiteral("Le dossier %1 n'existe pas.").arg(QDir::toNativeSeparators(target.absolutePath())));

    const QString restored = restoredFileOf(file);
    QFile::remove(restored);
    // The installation's account, as for every connection.
    const QStringList arguments =
        QStringList {QStringLiteral("-r"), QStringLiteral("o"), QStringLiteral("-v")} + gc::db::accountToolArguments()
        + QStringList {QDir::toNativeSeparators(backupFile), QDir::toNativeSeparators(restored)};
    gc::os::ProcessOptions options;
    options.environment = gc::db::engineEnvironment();
    options.waitText = QStringLiteral("Restauration en cours...");
    const gc::os::ProcessResult run = gc::os::runProcess(gbak, arguments, options);
    logToolRun(QStringLiteral("Restauration de %1").arg(QDir::toNativeSeparators(backupFile)), run);
    const bool ok = run.succeeded() && QFileInfo::exists(restored) && databaseOpens(restored);
    if (!ok) {
        QFile::remove(restored);
        throw FolderFileError(QString::fromUtf8(kRestoreFailed) + QLatin1Char('\n') + toolFailureText(run, gbak));
    }
    // A sound backup of another database (the users', the settings') would leave the folder
    // without its tables.
    if (!isFolderDatabase(restored)) {
        QFile::remove(restored);
        throw FolderFileError(QString::fromUtf8(kRestoreFailed)
                              + QStringLiteral("\nCe fichier n'est pas une sauvegarde de dossier de gestion."));
    }
    // The restored file is written by this program's account: it takes the owner, group and
    // permissions of the file it replaces, or the server would no longer open it.
    if (!takeOwnership(restored, file)) {
        QFile::remove(restored);
        throw FolderFileError(
            QString::fromUtf8(kRestoreFailed)
            + QStringLiteral("\nLe fichier restauré ne peut pas recevoir le propriétaire et les droits de %1 : "
                             "lancez la restauration avec le compte propriétaire des données.")
                  .arg(QDir::toNativeSeparators(file)));
    }

    const QString inUse = QStringLiteral("La base de données est utilisée par un autre poste : "
                                         "la restauration n'est pas faite.");
    // Nobody is asked about a database that another workstation is seen to work on.
    // A check that cannot be made counts as "in use", save for a file that is no database any
    // more: that is what the restore replaces.
    int seen = 0;
    try {
        seen = otherAttachments(database);
    } catch (const FolderFileError &) {
        seen = fileUnusable(file) ? 0 : 1;
    }
    if (seen > 0) {
        QFile::remove(restored);
        throw FolderFileError(inUse);
    }

    RestoreResult result;
    result.backupDate = backupFileDate(backupFile);
    const bool hadDatabase = QFileInfo::exists(file);
    if (hadDatabase && restoreOptions.confirm && !restoreOptions.confirm(result.backupDate)) {
        QFile::remove(restored);
        return result;
    }

    const auto reached = [&](const char *stage) {
        if (restoreOptions.reached)
            restoreOptions.reached(QString::fromLatin1(stage));
    };
    reached("restored");

    // The restored file takes the database's place only when nobody works on it.
    try {
        takeDatabaseAlone(database);
    } catch (const FolderFileError &) {
        QFile::remove(restored);
        throw FolderFileError(inUse);
    }
    reached("alone");
    const QString notReplaced = QStringLiteral("La base de données ne peut pas être remplacée : "
                                               "la restauration n'est pas faite.");
    // A copy of the replaced database first, complete before it takes its dated name; the
    // database itself stays in place until the restored file replaces it in one step.
    if (hadDatabase && restoreOptions.keepReplaced) {
        const QString noRoom = diskSpaceProblem(target.absolutePath(), QFileInfo(file).size() + kMinimumFreeBytes);
        if (!noRoom.isEmpty()) {
            releaseDatabase(database);
            QFile::remove(restored);
            throw FolderFileError(noRoom + QStringLiteral("\nLa restauration n'est pas faite."));
        }
        const QString kept = keptName(target);
        const QString partial = kept + QStringLiteral(".part");
        QFile::remove(partial);
        // The copy belongs to the server's account as the database does, so that the server
        // opens it when it is consulted or taken back.
        if (!QFile::copy(file, partial) || !takeOwnership(partial, file) || !replaceFile(partial, kept)) {
            QFile::remove(partial);
            releaseDatabase(database);
            QFile::remove(restored);
            throw FolderFileError(notReplaced);
        }
        releaseDatabase(kept);
        result.kept = kept;
    }
    reached("kept");
    if (!replaceFile(restored, file)) {
        releaseDatabase(database);
        QFile::remove(restored);
        if (!result.kept.isEmpty())
            QFile::remove(result.kept);
        throw FolderFileError(notReplaced);
    }
    reached("replaced");
    QFile::remove(outOfServiceMarker(file));
    result.restored = true;
    return result;
}

} // namespace gc::core
