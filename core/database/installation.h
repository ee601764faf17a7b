#pragma once
// A new installation: the users database and the first company folder (folder database and
// print log) under a data root, and the settings database in the program folder, each with the
// rows a new business starts with.

#include <QString>
#include <functional>
#include <stdexcept>

namespace gc::core {

// Refusals and failures of the creator, with a French text for the user.
class InstallationError : public std::runtime_error {
public:
    explicit InstallationError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) { }
    const QString &message() const { return message_; }

private:
    QString message_;
};

inline constexpr const char *kDefaultAdminName = "ADMIN";
inline constexpr const char *kDefaultAdminPassword = "admin";

struct InstallationOptions {
    QString programDir; // PARAMS.FDB; empty: the data root
    int fiscalYear = 0; // 0: the current year
    QString adminName = QString::fromLatin1(kDefaultAdminName);
    QString adminPassword = QString::fromLatin1(kDefaultAdminPassword);
};

// "GC01": a folder id with at least two digits.
QString folderCode(int dosId);
// <root>/DATA/GC<id>
QString folderDir(const QString &dataRoot, int dosId);
QString folderDatabasePath(const QString &dataRoot, int dosId); // .../GESTION.FDB
QString printLogPath(const QString &dataRoot, int dosId);       // .../SYSCO.GDB
QString usersDatabasePath(const QString &dataRoot);             // <root>/USERS.FDB
QString paramsDatabasePath(const QString &programDir);          // <program folder>/PARAMS.FDB

// Creates USERS.FDB, PARAMS.FDB, DATA/GC01/GESTION.FDB and DATA/GC01/SYSCO.GDB (page size 4096,
// WIN1256, dialect 3) with their seed. Refuses, creating nothing, when any of them exists.
// The engine must be set up by the caller. Throws InstallationError.
void createInstallation(const QString &dataRoot, const InstallationOptions &options = {});

// The pieces, for a new folder or a test: each creates its file and fails if it exists.
void createFolderDatabase(const QString &path, int fiscalYear);
void createPrintLog(const QString &path);
void createUsersDatabase(const QString &path, const QString &adminName, const QString &adminPassword);
void createParamsDatabase(const QString &path);

// The body of a command-line installer tool: runs `work`; a refusal of the creator or an error
// of the database is written to stderr and gives 1, else 0.
int runInstallerWork(const std::function<void()> &work);

} // namespace gc::core
