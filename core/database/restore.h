#pragma once
// Putting a backup back into a folder: the backup tool restores it into a new file beside the
// folder database, and that file takes the database's place only once the restore has
// succeeded and nobody is attached to the database. A failed restore leaves the folder as it was.
//
// Also the check that a folder database is not in use, before it is replaced or deleted.

#include "platform/os/process.h"

#include <QString>
#include <functional>
#include <stdexcept>

namespace gc::db {
class Connection;
} // namespace gc::db

namespace gc::core {

// A refusal or a failure, with a French text for the user.
class FolderFileError : public std::runtime_error {
public:
    explicit FolderFileError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) { }
    const QString &message() const { return message_; }

private:
    QString message_;
};

// The file of this computer that `database` names: a path, or a path on this computer's own
// server ("127.0.0.1/3050:/data/..."). Empty for a database of another computer.
QString fileOfThisComputer(const QString &database);

// Whether `database` exists (a file of this computer) and the engine opens it.
bool databaseOpens(const QString &database);

// The number of attachments to `database` other than the checker's own (0 when the file does
// not exist). Throws FolderFileError when the database cannot be reached to be checked.
int otherAttachments(const QString &database);

// Whether the database holds a company folder's own tables (SOCIETE, BONS, ARTICLES, TIERS...):
// a valid backup of another database of the installation (the users', the settings') is not one.
bool isFolderDatabase(const QString &database);

// The date and time written by the backup tool in `backupFile` ("13/12/2026 à 06:01"), or the
// file's own date when the file has none.
QString backupFileDate(const QString &backupFile);

// The file the backup tool's output is appended to, beside the program.
QString backupToolLogFile();
// Appends one run of the tool (what it was for, its outcome and output) to that file.
void logToolRun(const QString &what, const gc::os::ProcessResult &run);
// One dated line in the same log (what was done or skipped without a tool run).
void logToolNote(const QString &line);
// The French sentence for a failed run of the tool, naming the log file; the tool's own lines
// stay in the log.
// `writingBackup`: the run wrote a backup file (its "next volume" question then means a full disk,
// where a restore's means a backup file cut short).
QString toolFailureText(const gc::os::ProcessResult &run, const QString &tool, bool writingBackup = false);
// Whether the tool stopped because the disk it wrote to is full.
bool volumeFull(const gc::os::ProcessResult &run, bool writingBackup = false);

// Free space. What the program needs at least in its own folder (the engine's lock files live
// there) and in the data folder to start.
inline constexpr qint64 kMinimumFreeBytes = 16 * 1024 * 1024;
// The free bytes of the disk where `path` lies (its nearest existing folder); -1 when unknown.
qint64 freeBytes(const QString &path);
// "Espace disque insuffisant : <n> Mo libres dans <folder>."
QString diskSpaceText(const QString &folder);
// That text when the disk of `folder` has less than `needed` bytes free; empty otherwise, and
// when the free space cannot be known (a folder of another computer).
QString diskSpaceProblem(const QString &folder, qint64 needed = kMinimumFreeBytes);

struct RestoreOptions {
    // Asked once, with the backup's date, before the database is replaced; false leaves it as
    // it is. Empty: not asked.
    std::function<bool(const QString &backupDate)> confirm;
    // The replaced database stays beside the new one as a dated file (<name>_<date>.FDB).
    bool keepReplaced = true;
    // Called as the replacement goes: "restored" (the backup restored beside the database),
    // "alone" (the database taken out of service), "kept" (its copy made), "replaced".
    std::function<void(const QString &stage)> reached;
};
struct RestoreResult {
    bool restored = false; // false: the user declined, nothing changed
    QString backupDate;
    QString kept; // the replaced database's dated file, empty when none
};

// "Remplacer les données actuelles par la sauvegarde du … ?", asked to the user.
QString replaceWithBackupQuestion(const QString &backupDate);
// "La sauvegarde du … a été restaurée." and where the replaced data are kept.
QString restoredText(const RestoreResult &result);

// Restores `backupFile` over `database` (a file of this computer) with the backup tool `gbak`.
// Throws FolderFileError when the tool fails, when the backup is not a folder's, when the
// database is in use (seen by the engine's monitoring or refused an exclusive attachment), or
// when it is on another computer; the database is then unchanged.
RestoreResult restoreFolderDatabase(const QString &backupFile, const QString &database, const QString &gbak,
                                    const RestoreOptions &options = {});

// Takes `database` for this workstation alone before its file is removed or replaced; throws
// FolderFileError (the database unchanged) when anyone else is attached or the exclusive
// attachment cannot be had. Only a file that is no database (missing, damaged) is taken as it
// is: a check that cannot be made (the file held by a server of this computer) counts as in use.
// A database of this computer taken out of service gets a marker file beside it (<file>.ARRET)
// until releaseDatabase(): the next sign-in puts it back in service if the program stops first.
void takeDatabaseAlone(const QString &database);
// Puts a database taken by takeDatabaseAlone() back in service, and removes its marker.
void releaseDatabase(const QString &database);
// The marker of a database this program took out of service.
QString outOfServiceMarker(const QString &database);

// The copies a restore kept of replaced databases beside `database` (<name>_<yyyy_MM_dd_HHmmss>
// .<suffix>), newest first.
QStringList keptDatabases(const QString &database);
// "Le fichier … est absent. Reprendre la dernière copie conservée, … ?"
QString takeKeptCopyQuestion(const QString &database, const QString &kept);

// The file a restore writes beside `database` before it takes its place (<name>_RESTORE.<suffix>).
QString restoredFileOf(const QString &database);

// What the sign-in does first to a folder database of this computer that an interrupted
// replacement may have left: one this program took out of service is put back in service, and
// the restored file a stopped restore left beside it is removed; a missing one is taken back
// from the newest kept copy when `offer` accepts it (the copy stays).
// Returns true when the database was put back in service or taken back.
bool recoverFolderDatabase(const QString &database, const std::function<bool(const QString &kept)> &offer);

// Writes `database` (a file of this computer nobody else is attached to) anew: backed up and
// restored beside it, `finishCopy` run on the new file, which then takes the database's place in
// one step, with its owner and permissions. The new file holds the current rows only: what the
// engine keeps of older versions of records and of freed space is gone with the old file. False,
// the database as it was, when it cannot be done now (another attachment, a database of another
// computer, a failure of the tool: written to the tool's log).
bool rewriteDatabaseFile(const QString &database, const QString &gbak,
                         const std::function<void(gc::db::Connection &copy)> &finishCopy = {});
// The backup tool of this installation: the one in the current (program) folder, else the
// engine's.
QString backupToolProgram();

// Puts `from` in the place of `to` in one step, replacing it: `to` is the old file or the new
// one, never missing. False, both files unchanged, when it cannot be done.
bool replaceFile(const QString &from, const QString &to);

} // namespace gc::core
