#include "core/database/restore.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/fbenv.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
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

namespace gc::core {

namespace {

// "host:path" names a database on another computer; a local path has no host.
bool onAnotherComputer(const QString &database)
{
    const qsizetype colon = database.indexOf(QLatin1Char(':'));
    return colon > 1 && !QDir::isAbsolutePath(database);
}

// The dated name of a replaced database beside it: GESTION_2026_12_13_061005.FDB.
QString keptName(const QFileInfo &database)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_HHmmss"));
    QString name = database.dir().filePath(database.completeBaseName() + QLatin1Char('_') + stamp
                                           + QLatin1Char('.') + database.suffix());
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

} // namespace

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
    log.write(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")).toUtf8() + line.toUtf8() + '\n');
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
    if (path.isEmpty() || onAnotherComputer(path))
        return -1;
    QFileInfo at(QDir::cleanPath(QDir(path).absolutePath()));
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
        return QStringLiteral("Espace disque insuffisant : le disque de destination est plein.\nLe détail est enregistré dans %1.")
            .arg(QDir::toNativeSeparators(backupToolLogFile()));
    static const char *const notABackup[] = {"expected backup description record", "Press return to reopen",
                                             "unexpected end of file", "not a valid backup", "Invalid backup",
                                             "expected record length", "bad attribute", "Unexpected I/O error while reading"};
    QString text = QStringLiteral("L'outil de sauvegarde a signalé une erreur.");
    for (const char *pattern : notABackup)
        if (output.contains(QString::fromLatin1(pattern), Qt::CaseInsensitive)) {
            text = QStringLiteral("Ce fichier n'est pas une sauvegarde complète de dossier.");
            break;
        }
    return text + QStringLiteral("\nLe détail est enregistré dans %1.").arg(QDir::toNativeSeparators(backupToolLogFile()));
}


bool databaseOpens(const QString &database)
{
    if (!QFileInfo::exists(database))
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
    if (!onAnotherComputer(database) && !QFileInfo::exists(database))
        return 0;
    try {
        return countOn(database, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS A"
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
        static const QRegularExpression stamp(QStringLiteral(
            "[A-Z][a-z]{2} ([A-Z][a-z]{2}) +([0-9]{1,2}) ([0-9]{2}:[0-9]{2}:[0-9]{2}) ([0-9]{4})"));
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
        text += QStringLiteral("\nLes données remplacées sont conservées dans %1.").arg(QDir::toNativeSeparators(result.kept));
    return text;
}

void takeDatabaseAlone(const QString &database)
{
    const QString inUse = QStringLiteral("La base de données est utilisée par un autre poste.");
    int others = 0;
    try {
        others = otherAttachments(database);
    } catch (const FolderFileError &) {
        if (!onAnotherComputer(database) && !databaseOpens(database))
            return;   // nobody can be working on a database that does not open
        throw;
    }
    if (others > 0)
        throw FolderFileError(inUse);
    if (!onAnotherComputer(database) && !QFileInfo::exists(database))
        return;
    // The marker first: whatever stops the program after the shutdown, the next sign-in knows
    // that the program took the database out of service.
    const bool local = !onAnotherComputer(database);
    if (local) {
        QFile marker(outOfServiceMarker(database));
        if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
            marker.close();
    }
    // The monitoring shows an account other than the engine's administrator only its own
    // attachments: the engine alone can say that nobody else is there.
    try {
        gc::db::shutDownDatabase(database);
    } catch (const gc::db::Error &) {
        if (local)
            QFile::remove(outOfServiceMarker(database));
        if (local && !databaseOpens(database))
            return;
        throw FolderFileError(inUse);
    }
}

QString outOfServiceMarker(const QString &database) { return database + QStringLiteral(".ARRET"); }

void releaseDatabase(const QString &database)
{
    try {
        gc::db::bringDatabaseOnline(database);
    } catch (const std::exception &) {
        // a file that does not open was not taken out of service
    }
    if (!onAnotherComputer(database))
        QFile::remove(outOfServiceMarker(database));
}

bool replaceFile(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdString()), std::filesystem::path(to.toStdString()), error);
    return !error;
}

QStringList keptDatabases(const QString &database)
{
    const QFileInfo info(database);
    const QRegularExpression kept(QStringLiteral("^%1_[0-9]{4}_[0-9]{2}_[0-9]{2}_[0-9]{6}(_[0-9]+)?\\.%2$")
                                      .arg(QRegularExpression::escape(info.completeBaseName()),
                                           QRegularExpression::escape(info.suffix())),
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
    if (database.isEmpty() || onAnotherComputer(database))
        return false;
    const QString marker = outOfServiceMarker(database);
    if (QFileInfo::exists(database)) {
        if (!QFileInfo::exists(marker))
            return false;
        releaseDatabase(database);
        return true;
    }
    QFile::remove(marker);
    const QStringList kept = keptDatabases(database);
    if (kept.isEmpty() || !offer || !offer(kept.first()))
        return false;
    // A copy, put in place in one step: the kept file stays as it is.
    const QString partial = database + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(kept.first(), partial) || !replaceFile(partial, database)) {
        QFile::remove(partial);
        throw FolderFileError(QStringLiteral("La copie %1 ne peut pas être reprise.").arg(QDir::toNativeSeparators(kept.first())));
    }
    QFile(database).setPermissions(QFile(kept.first()).permissions());
    releaseDatabase(database);
    return true;
}

RestoreResult restoreFolderDatabase(const QString &backupFile, const QString &database, const QString &gbak,
                                    const RestoreOptions &restoreOptions)
{
    if (onAnotherComputer(database))
        throw FolderFileError(QStringLiteral("La restauration se fait sur le poste qui contient les données."));
    if (!QFileInfo::exists(backupFile))
        throw FolderFileError(QStringLiteral("Le fichier %1 n'existe pas.").arg(QDir::toNativeSeparators(backupFile)));
    const QFileInfo target(database);
    if (!target.dir().exists())
        throw FolderFileError(QStringLiteral("Le dossier %1 n'existe pas.")
                                  .arg(QDir::toNativeSeparators(target.absolutePath())));

    const QString restored = target.dir().filePath(target.completeBaseName() + QStringLiteral("_RESTORE.")
                                                   + target.suffix());
    QFile::remove(restored);
    // The installation's account, as for every connection.
    const QStringList arguments = QStringList{QStringLiteral("-r"), QStringLiteral("o"), QStringLiteral("-v")}
                                  + gc::db::accountToolArguments()
                                  + QStringList{QDir::toNativeSeparators(backupFile), QDir::toNativeSeparators(restored)};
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

    const QString inUse = QStringLiteral("La base de données est utilisée par un autre poste : "
                                         "la restauration n'est pas faite.");
    // Nobody is asked about a database that another workstation is seen to work on.
    int seen = 0;
    try {
        seen = otherAttachments(database);
    } catch (const FolderFileError &) {
        seen = 0;   // a database that cannot be opened at all is what the restore replaces
    }
    if (seen > 0) {
        QFile::remove(restored);
        throw FolderFileError(inUse);
    }

    RestoreResult result;
    result.backupDate = backupFileDate(backupFile);
    const bool hadDatabase = QFileInfo::exists(database);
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
        const QString noRoom = diskSpaceProblem(target.absolutePath(), QFileInfo(database).size() + kMinimumFreeBytes);
        if (!noRoom.isEmpty()) {
            releaseDatabase(database);
            QFile::remove(restored);
            throw FolderFileError(noRoom + QStringLiteral("\nLa restauration n'est pas faite."));
        }
        const QString kept = keptName(target);
        const QString partial = kept + QStringLiteral(".part");
        QFile::remove(partial);
        if (!QFile::copy(database, partial) || !replaceFile(partial, kept)) {
            QFile::remove(partial);
            releaseDatabase(database);
            QFile::remove(restored);
            throw FolderFileError(notReplaced);
        }
        releaseDatabase(kept);
        result.kept = kept;
    }
    reached("kept");
    if (!replaceFile(restored, database)) {
        releaseDatabase(database);
        QFile::remove(restored);
        if (!result.kept.isEmpty())
            QFile::remove(result.kept);
        throw FolderFileError(notReplaced);
    }
    reached("replaced");
    QFile::remove(outOfServiceMarker(database));
    result.restored = true;
    return result;
}

} // namespace gc::core
