/*
 * Runs the engine's backup tool as a child process to save, restore and archive databases, and
 * looks for backups of installation databases whose file is gone. A backup, or the restore of a
 * missing installation database, is first written to a neighbouring ".part" file and takes its
 * final name once the result has been checked. The archive of a year chains a backup and a restore
 * into the year's folder, going through the server when the target lies on another computer. The
 * remaining helpers build paths and messages, read drive mappings and copy folders.
 */
#include "core/database/backup.h"

#include "core/database/account.h"
#include "core/database/installation.h"
#include "platform/db/connection.h"
#include "platform/db/fbenv.h"
#include "platform/os/files.h"
#include "platform/os/process.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>

namespace gc::core {

QString backupDateText(const QDate &day) { return day.toString(QStringLiteral("yyyy_MM_dd")); }

QString backupWrittenText(const QString &file)
{
    return QStringLiteral("Sauvegarde enregistrée dans %1").arg(QDir::toNativeSeparators(file));
}

// The order of the steps matters: folder, free space, empty owner-only file, tool run,
// permissions, replacement. A failure before the last step leaves an earlier backup as it was, and
// because the permissions are set before the replacement, the new file is already restricted when
// it appears under its final name.
void backupFolderDatabase(const QString &database, const QString &target, const QString &gbak)
{
    const QFileInfo info(target);
    if (!info.dir().exists() && !QDir().mkpath(info.absolutePath()))
        throw FolderFileError(
            QStringLiteral("Le dossier %1 ne peut pas être créé.").arg(QDir::toNativeSeparators(info.absolutePath())));
    // Room for the backup: the database's size at most (a database of another computer, or a
    // size unknown, at least the program's minimum).
    const qint64 size = QFileInfo(database).size();
    // QFileInfo gives 0 for a file it can't find, such as a "server:path" name, so the larger of
    // the two values is then kMinimumFreeBytes.
    const QString noRoom = diskSpaceProblem(info.absolutePath(), std::max<qint64>(size, kMinimumFreeBytes));
    if (!noRoom.isEmpty())
        throw FolderFileError(QStringLiteral("La sauvegarde n'est pas faite.\n%1").arg(noRoom));
    // Written beside the target first: an earlier backup of the same name stays until the new
    // one is complete.
    const QString partial = target + QStringLiteral(".part");
    // The file is created below with NewOnly, which fails on an existing one, so the remains of an
    // interrupted run have to go first.
    QFile::remove(partial);
    // A backup holds every row of the database, its users' password hashes included: only the
    // program's own account reads it, wherever it is written. The file is made so before the
    // tool fills it (the tool keeps an existing file's permissions), and set so again after.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    {
        QFile made(partial);
        if (made.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
            made.close();
    }
    // "-v" makes the tool report its progress and "-t" asks for the transportable format. The
    // source comes first and is passed unchanged, because it may carry a server name; the
    // destination comes last.
    const QStringList arguments = QStringList {QStringLiteral("-v"), QStringLiteral("-t")}
                                  + gc::db::accountToolArguments()
                                  + QStringList {database, QDir::toNativeSeparators(partial)};
    gc::os::ProcessOptions options;
    options.environment = gc::db::engineEnvironment();
    options.waitText = QStringLiteral("Sauvegarde en cours...");
    const gc::os::ProcessResult run = gc::os::runProcess(gbak, arguments, options);
    logToolRun(QStringLiteral("Sauvegarde dans %1").arg(QDir::toNativeSeparators(target)), run);
    // The file's existence proves nothing, since it was created empty above: a size of 0 means
    // that the tool wrote no data, whatever its result says.
    if (!run.succeeded() || !QFileInfo(partial).isFile() || QFileInfo(partial).size() == 0) {
        QFile::remove(partial);
        if (volumeFull(run, true))
            throw FolderFileError(
                QStringLiteral("La sauvegarde a échoué.\n%1").arg(diskSpaceText(info.absolutePath())));
        throw FolderFileError(QStringLiteral("La sauvegarde a échoué.\n%1").arg(toolFailureText(run, gbak, true)));
    }
    // One replacing step: the target is the earlier backup or the new one, never missing.
    if (!QFile::setPermissions(partial, ownerOnly) || !replaceFile(partial, target)) {
        QFile::remove(partial);
        throw FolderFileError(
            QStringLiteral("Le fichier %1 ne peut pas être écrit.").arg(QDir::toNativeSeparators(target)));
    }
}

namespace {

// completeBaseName() drops only the last extension, so dots inside the name survive:
// "GC01_2026_04_20.fbk" with "USERS" gives "GC01_2026_04_20_USERS.fbk" in the same folder.
QString besideBackup(const QString &folderBackup, const char *which)
{
    const QFileInfo info(folderBackup);
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('_') + QLatin1String(which)
                               + QStringLiteral(".fbk"));
}

// A colon at index 2 or later marks a server name: "SRV:/data/USERS.FDB" has it at 3, whereas
// "C:/data/USERS.FDB" has it at 1 and counts as local. The second test keeps an absolute path that
// merely contains a colon, such as "/mnt/a:b/USERS.FDB", on this computer.
bool onAnotherComputer(const QString &database)
{
    return database.indexOf(QLatin1Char(':')) > 1 && !QDir::isAbsolutePath(database);
}

// The newest "*_<which>.fbk" in the program folder and its AutoSave/<folder> folders.
QString newestBackupOf(const QString &programFolder, const char *which)
{
    // This must match the ending that besideBackup() gives; a folder's own backup, which lacks it,
    // is passed over.
    const QString pattern = QStringLiteral("*_") + QLatin1String(which) + QStringLiteral(".fbk");
    QFileInfoList found = QDir(programFolder).entryInfoList({pattern}, QDir::Files);
    const QString autoSave = gc::os::findCaseInsensitive(programFolder, QStringLiteral("AutoSave"));
    // Only the direct subfolders of AutoSave are searched, neither AutoSave itself nor anything
    // deeper.
    for (const QFileInfo &folder : QDir(autoSave).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        found += QDir(folder.filePath()).entryInfoList({pattern}, QDir::Files);
    QString newest;
    QDateTime when;
    // Age is the file's modification time, not the date in its name. Empty files are skipped, and
    // of two files with the same time the first one found stays.
    for (const QFileInfo &f : found)
        if (f.size() > 0 && (newest.isEmpty() || f.lastModified() > when)) {
            newest = f.filePath();
            when = f.lastModified();
        }
    return newest;
}

} // namespace

QString usersBackupBeside(const QString &folderBackup) { return besideBackup(folderBackup, "USERS"); }
QString paramsBackupBeside(const QString &folderBackup) { return besideBackup(folderBackup, "PARAMS"); }

// The users database goes first and a failure ends the loop: when the settings database then
// fails, the new users backup stays beside the earlier settings backup.
void backupInstallationDatabases(const QString &folderBackup, const QString &usersDatabase,
                                 const QString &paramsDatabase, const QString &gbak)
{
    const std::pair<QString, QString> saves[] = {{usersDatabase, usersBackupBeside(folderBackup)},
                                                 {paramsDatabase, paramsBackupBeside(folderBackup)}};
    for (const auto &[database, target] : saves) {
        try {
            backupFolderDatabase(database, target, gbak);
        } catch (const FolderFileError &e) {
            // The file name is put in front because the inner message may not tell which of the
            // two databases failed.
            throw FolderFileError(
                QStringLiteral("La sauvegarde de %1 a échoué.\n%2").arg(QFileInfo(database).fileName(), e.message()));
        }
    }
}

std::vector<MissingDatabase> missingInstallationDatabases(const QString &usersDatabase, const QString &paramsDatabase,
                                                          const QString &programFolder)
{
    std::vector<MissingDatabase> missing;
    const std::pair<QString, const char *> databases[] = {{usersDatabase, "USERS"}, {paramsDatabase, "PARAMS"}};
    for (const auto &[database, which] : databases) {
        // A path on another computer can't be tested from here, so it is left out rather than
        // reported as missing.
        if (database.isEmpty() || onAnotherComputer(database) || QFileInfo::exists(database))
            continue;
        const QString backup = newestBackupOf(programFolder, which);
        // A missing database without a backup is left out as well: the result holds only what can
        // be offered for restoring.
        if (!backup.isEmpty())
            missing.push_back({database, backup});
    }
    return missing;
}

QString restoreMissingQuestion(const MissingDatabase &missing)
{
    // A single arg() call fills the three places at once, so a "%2" occurring inside a path is not
    // taken for a placeholder.
    return QStringLiteral("Le fichier %1 est absent.\rLe restaurer depuis la sauvegarde %2 du %3 ?")
        .arg(QDir::toNativeSeparators(missing.database), QDir::toNativeSeparators(missing.backup),
             backupFileDate(missing.backup));
}

// The caller has established that the database is missing. The work is done on a neighbouring
// file, so an interrupted restore never leaves a half-filled database under the real name.
void restoreInstallationDatabase(const QString &backup, const QString &database, const QString &gbak)
{
    const QString partial = database + QStringLiteral(".part");
    QFile::remove(partial);
    // "-c" creates a database from a backup, so the arguments are reversed compared with a backup
    // run: the backup first, the new database last.
    const QStringList arguments = QStringList {QStringLiteral("-c"), QStringLiteral("-v")}
                                  + gc::db::accountToolArguments()
                                  + QStringList {QDir::toNativeSeparators(backup), QDir::toNativeSeparators(partial)};
    gc::os::ProcessOptions options;
    options.environment = gc::db::engineEnvironment();
    options.waitText = QStringLiteral("Restauration en cours...");
    const gc::os::ProcessResult run = gc::os::runProcess(gbak, arguments, options);
    logToolRun(QStringLiteral("Restauration de %1").arg(QDir::toNativeSeparators(backup)), run);
    // The tests run from left to right: the file gets its name only after the tool has succeeded
    // and the result opens. Since the rename doesn't overwrite, a database that has appeared in
    // the meantime stays and the restore counts as failed.
    if (!run.succeeded() || !databaseOpens(partial) || !gc::os::renameNoOverwrite(partial, database)) {
        QFile::remove(partial);
        throw FolderFileError(QStringLiteral("La restauration de %1 a échoué.\n%2")
                                  .arg(QFileInfo(database).fileName(), toolFailureText(run, gbak)));
    }
}

bool isArchiveYear(const QString &text)
{
    // The whole text has to match: "2025" passes, "25" and "2025-26" do not. The pattern is built
    // once, at the first call.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    return fourDigits.match(text).hasMatch();
}

QString archiveDatabasePath(const QString &base, const QString &year, int dosId)
{
    return QDir(base).filePath(year + QLatin1Char('/') + folderCode(dosId) + QStringLiteral("/GESTION.FDB"));
}

namespace {

// The archive written by the server of the computer that holds the data (a workstation's
// closing): the backup comes through the server into a file of this computer, and the server
// creates the archive from it. The server makes no folder, and an archive already there stays.
void archiveThroughServer(const QString &database, const QString &target, const QString &gbak)
{
    // The folder and the intermediate backup in it are deleted when this object goes out of scope,
    // also when an exception is thrown.
    QTemporaryDir here;
    if (!here.isValid())
        throw FolderFileError(QStringLiteral("Le dossier temporaire de ce poste ne peut pas être créé."));
    const QString backup = here.filePath(QStringLiteral("GESTION_ARCHIVE.fbk"));
    backupFolderDatabase(database, backup, gbak);
    // The target keeps its server name and its separators, because the path is meant for the other
    // computer. With "-c" the tool refuses a database that already exists, which is what protects
    // an earlier archive here.
    const QStringList arguments = QStringList {QStringLiteral("-c"), QStringLiteral("-v")}
                                  + gc::db::accountToolArguments()
                                  + QStringList {QDir::toNativeSeparators(backup), target};
    gc::os::ProcessOptions options;
    options.environment = gc::db::engineEnvironment();
    options.waitText = QStringLiteral("Restauration en cours...");
    const gc::os::ProcessResult run = gc::os::runProcess(gbak, arguments, options);
    logToolRun(QStringLiteral("Archive %1").arg(target), run);
    // This connection is not opened; it only splits the target into host and path for the message
    // below.
    gc::db::Connection place;
    place.setDatabase(target);
    if (!run.succeeded())
        throw FolderFileError(
            QStringLiteral("L'archive %1 n'est pas écrite sur le poste qui contient les données (%2) : "
                           "le dossier %3 doit y exister, sans archive de cette année. Créez-le sur ce "
                           "poste, ou faites la clôture depuis ce poste.\n%4")
                .arg(QDir::toNativeSeparators(place.params().path), place.params().host,
                     QDir::toNativeSeparators(QFileInfo(place.params().path).path()), toolFailureText(run, gbak)));
}

} // namespace

void archiveFolderDatabase(const QString &database, const QString &target, const QString &gbak)
{
    // The archive goes where every workstation reaches it: on another computer, through its server.
    const QString file = fileOfThisComputer(target);
    // An empty local name means that the target belongs to another computer, where this process
    // can neither create folders nor put a file in place.
    if (file.isEmpty()) {
        archiveThroughServer(database, target, gbak);
        if (!databaseOpens(target))
            throw FolderFileError(QStringLiteral("L'archive %1 ne s'ouvre pas.").arg(target));
        return;
    }
    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath()))
        throw FolderFileError(
            QStringLiteral("Le dossier %1 ne peut pas être créé.").arg(QDir::toNativeSeparators(info.absolutePath())));
    // The intermediate backup lies in the archive's folder: GESTION.FDB gives GESTION_ARCHIVE.fbk.
    const QString backup = info.dir().filePath(info.completeBaseName() + QStringLiteral("_ARCHIVE.fbk"));
    try {
        backupFolderDatabase(database, backup, gbak);
        RestoreOptions options;
        options.keepReplaced = false;
        restoreFolderDatabase(backup, target, gbak, options);
    } catch (...) {
        // The intermediate backup is removed whatever was thrown, and the exception then goes on
        // unchanged to the caller.
        QFile::remove(backup);
        throw;
    }
    // The backup goes before the last check, so an archive that doesn't open is reported with the
    // archive file alone left in the folder.
    QFile::remove(backup);
    if (!databaseOpens(target))
        throw FolderFileError(QStringLiteral("L'archive %1 ne s'ouvre pas.").arg(QDir::toNativeSeparators(target)));
}

gc::os::Places installationDrives(const QString &programFolder)
{
    gc::os::Places places;
    const QString path = gc::os::findCaseInsensitive(programFolder, QString::fromLatin1(kSettingsFile));
    if (!QFileInfo(path).isFile())
        return places;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Lecteurs"));
    // Each key of the section is a drive and its value the mount point: "E=/media/sauvegarde"
    // calls mapDrive("E", "/media/sauvegarde"). Without a settings file the returned object has no
    // mapping added.
    for (const QString &key : settings.childKeys())
        places.mapDrive(key, settings.value(key).toString().trimmed());
    return places;
}

// A failed entry doesn't stop the copy: the rest is still attempted and the result is false, so
// the target may then be incomplete. Files that exist only in the target are left there.
bool copyFolder(const QString &source, const QString &target)
{
    const QDir from(source);
    if (source.isEmpty() || !from.exists() || !QDir().mkpath(target))
        return false;
    bool ok = true;
    QDirIterator it(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = from.relativeFilePath(path);
        const QString copy = QDir(target).filePath(relative);
        if (it.fileInfo().isDir()) {
            // The call stands before "&& ok" so that it runs even after an earlier failure; the
            // file copy below is written the same way for the same reason.
            ok = QDir().mkpath(copy) && ok;
            continue;
        }
        // The iterator promises no order, so a file may come up before its folder has been
        // created.
        QDir().mkpath(QFileInfo(copy).absolutePath());
        // QFile::copy() refuses an existing destination, so overwriting means removing the old
        // file first.
        if (QFileInfo::exists(copy))
            QFile::remove(copy);
        ok = QFile::copy(path, copy) && ok;
    }
    return ok;
}

} // namespace gc::core
