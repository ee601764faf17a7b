#pragma once
// Putting a backup back into a folder: the backup tool restores it into a new file beside the
// folder database, and that file takes the database's place only once the restore has
// succeeded and nobody is attached to the database. A failed restore leaves the folder as it was.
//
// Also the check that a folder database is not in use, before it is replaced or deleted.

#include <QString>
#include <stdexcept>

namespace gc::core {

// A refusal or a failure, with a French text for the user.
class FolderFileError : public std::runtime_error {
public:
    explicit FolderFileError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }
private:
    QString message_;
};

// Whether `database` (a file of this computer) exists and the engine opens it.
bool databaseOpens(const QString &database);

// The number of attachments to `database` other than the checker's own (0 when the file does
// not exist). Throws FolderFileError when the database cannot be reached to be checked.
int otherAttachments(const QString &database);

// Restores `backupFile` over `database` (a file of this computer) with the backup tool `gbak`.
// Throws FolderFileError when the tool fails, when the database is in use, or when it is on
// another computer; the database is then unchanged.
void restoreFolderDatabase(const QString &backupFile, const QString &database, const QString &gbak);

} // namespace gc::core
