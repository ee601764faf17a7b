#pragma once
// The failures of the installation's databases and files put in plain French: which file, what
// is wrong with it, and what to do. The engine's own text goes with them, for the failure log.

#include "platform/db/errors.h"

#include <QString>

namespace gc::db {
class Connection;
}

namespace gc::core {

// What the engine's answer says, whatever the file.
enum class FailureKind {
    Other,             // none of the common failures: the engine's text stays
    Missing,           // the file is not there
    Damaged,           // the file is there but is not a readable database
    AccessDenied,      // the file or its folder cannot be written
    LockFolder,        // the engine cannot use its lock files in the program folder
    ServerUnreachable, // no server answers at the host named
    ConnectionLost,    // the server dropped the connection (stopped, restarted, network cut)
    AccountRefused,    // the server refuses the account of GESTION.INI
    ShutDown,          // the database was taken out of service
    MissingValue,      // a value the row needs was left empty
    Conflict,          // another workstation is writing the same row
    HeldByServer,      // a Firebird server of this computer holds the file for the workstations
    MissingReference,  // the row names a row that is not there (deleted elsewhere)
    StillReferenced,   // the row cannot go: other rows name it
    DiskFull,          // the disk of the database has no room left for what was being written
};
FailureKind failureKind(const gc::db::DatabaseError &e);

// The file a failure is about.
enum class DatabaseFile { Other, Folder, Users, Params, PrintLog };
struct FailureSubject {
    DatabaseFile file = DatabaseFile::Other;
    QString database;   // as connected: a path, or "host/port:path"
    int dosId = 0;      // a folder's id
    QString folderName; // a folder's DOS_NAME
};

// The sentence for `e` met on `subject`; empty when it is none of the common failures.
QString failureText(const gc::db::DatabaseError &e, const FailureSubject &subject);
// The same when the file is not known: the file and the host named in the engine's text.
// It is what the error report shows for an engine error that reaches it.
QString explainDatabaseError(const gc::db::DatabaseError &e);
// The failure as the user is to read it, the engine's text kept beside it; an error that is
// none of the common ones keeps its own text.
gc::db::ExplainedError explainedFailure(const gc::db::Error &e, const FailureSubject &subject);

// A sound database of another kind in the place of `subject` (a copy put under the wrong name):
// the sentence that names the file, what it holds and what to do; empty when `c` holds the
// tables of its kind, or when the kind of `subject` is not known. Reads only.
QString wrongKindText(gc::db::Connection &c, const FailureSubject &subject);
// Thrown as an ExplainedError when wrongKindText() says anything: nothing is repaired nor
// written in a database of the wrong kind.
void requireDatabaseKind(gc::db::Connection &c, const FailureSubject &subject);

// The program folder's PATCH.TXT holds "host:folder", "host/port:folder" or a folder, the
// folder an absolute path. The sentence that refuses `content` (the file's bytes), empty when it
// can be used.
QString databaseRootProblem(const QString &patchFile, const QByteArray &content);
// A root that names this computer (or no host) and a folder other than the program's own: a
// copied program folder works on the original's data. The sentence that says which folder is
// used; empty otherwise.
QString otherDataFolderText(const QString &root, const QString &programDir, const QString &computerName);

} // namespace gc::core
