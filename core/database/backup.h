#pragma once
// Backups of a folder database with the engine's backup tool, and the archive copy of a year:
// a backup restored into the year's folder, so that the copy is a consistent database even
// when the folder is in use while it is made.
//
// Every failure throws FolderFileError (core/database/restore.h) with a French text; a failed
// backup leaves no partial file behind, a failed archive leaves an earlier archive in place.

#include "core/database/restore.h"

#include "platform/os/places.h"

#include <QDate>
#include <QString>
#include <vector>

namespace gc::core {

// "2026_04_20": the name of a backup file of that day (".fbk" added by the caller).
QString backupDateText(const QDate &day);

// "Sauvegarde enregistrée dans <file>": where a backup was written.
QString backupWrittenText(const QString &file);

// Backs `database` up into `target` (overwritten) with the backup tool `gbak`.
void backupFolderDatabase(const QString &database, const QString &target, const QString &gbak);

// The backups of the installation's users database (USERS.FDB) and settings database
// (PARAMS.FDB) that go beside a folder's backup: <name>_USERS.fbk and <name>_PARAMS.fbk.
QString usersBackupBeside(const QString &folderBackup);
QString paramsBackupBeside(const QString &folderBackup);
// Backs the users and settings databases up beside `folderBackup` (each replacing an earlier
// one in one step). Throws FolderFileError naming the database that could not be saved.
void backupInstallationDatabases(const QString &folderBackup, const QString &usersDatabase,
                                 const QString &paramsDatabase, const QString &gbak);

// A database of the installation missing on this computer, and the newest backup of it found.
struct MissingDatabase {
    QString database;
    QString backup;
};
// USERS.FDB and PARAMS.FDB when their file is missing (a database of another computer is not
// looked at) and a backup of them lies in `programFolder` or its AutoSave/GCnn folders.
std::vector<MissingDatabase> missingInstallationDatabases(const QString &usersDatabase, const QString &paramsDatabase,
                                                          const QString &programFolder);
// "Le fichier … est absent.\rLe restaurer depuis la sauvegarde … du … ?"
QString restoreMissingQuestion(const MissingDatabase &missing);
// Restores `backup` into `database` (missing); throws FolderFileError, nothing left behind.
void restoreInstallationDatabase(const QString &backup, const QString &database, const QString &gbak);

// A fiscal year as typed for an archive: exactly four digits.
bool isArchiveYear(const QString &text);
// <base>/<year>/GC<id>/GESTION.FDB
QString archiveDatabasePath(const QString &base, const QString &year, int dosId);

// Writes the archive of `database` into `target` (its folders created): backup, restore beside
// the target, checked to open, then put in its place.
void archiveFolderDatabase(const QString &database, const QString &target, const QString &gbak);

// The drive letters of the settings mapped to mount points, from the "[Lecteurs]" section of
// the program folder's GESTION.INI ("E=/media/sauvegarde").
gc::os::Places installationDrives(const QString &programFolder);

// Copies the folder `source` into `target` (created, files overwritten); false when any file
// could not be copied or the source is missing.
bool copyFolder(const QString &source, const QString &target);

} // namespace gc::core
