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

namespace gc::core {

// "2026_04_20": the name of a backup file of that day (".fbk" added by the caller).
QString backupDateText(const QDate &day);

// "Sauvegarde enregistrée dans <file>": where a backup was written.
QString backupWrittenText(const QString &file);

// Backs `database` up into `target` (overwritten) with the backup tool `gbak`.
void backupFolderDatabase(const QString &database, const QString &target, const QString &gbak);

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
