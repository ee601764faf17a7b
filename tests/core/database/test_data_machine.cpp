// The machine that holds the data, with a Firebird server of the test's own serving them to the
// workstations: a restore made there while a workstation is attached through the server is
// refused and leaves every file as it was; a restored file takes the owner, group and
// permissions of the file it replaces, so that the server still opens it; the program's own
// engine, meeting a file the server holds, says what PATCH.TXT must hold on that machine.

#include "core/database/backup.h"
#include "core/database/failures.h"
#include "core/database/restore.h"
#include "platform/db/connection.h"
#include "tests/core/coretestsupport.h"
#include "tests/support/fbserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace gc::test;

namespace {

QString backupOf(const TestInstallation &inst, const TempDir &dir)
{
    const QString backup = dir.filePath(QStringLiteral("dossier.fbk"));
    gc::core::backupFolderDatabase(inst.gestion(), backup, gbakProgram());
    return backup;
}

// The folder's files apart from the database itself (kept copies, restored files, markers).
QStringList besideTheDatabase(const QString &database)
{
    QStringList names = QFileInfo(database).dir().entryList(QDir::Files);
    names.removeAll(QFileInfo(database).fileName());
    names.removeAll(QStringLiteral("SYSCO.GDB"));
    return names;
}

} // namespace

// The copy on the computer that holds the data names its folder database by its path (the
// program's own engine) or through the server of the computer, as PATCH.TXT "127.0.0.1:<folder>"
// gives it: either way a workstation at work stops the restore.
TEST(DataMachineRestore, RefusedWhileAWorkstationIsAttachedThroughTheServer)
{
    for (const bool throughServer : {false, true}) {
        SCOPED_TRACE(throughServer ? "through the server" : "by its path");
        TestInstallation inst;
        InProgramFolder here(inst.root());
        TempDir backups;
        const QString backup = backupOf(inst, backups);
        const QStringList before = besideTheDatabase(inst.gestion());

        std::unique_ptr<FirebirdServer> server;
        try {
            server = std::make_unique<FirebirdServer>(0);
        } catch (const std::exception &e) {
            FAIL() << e.what();
        }
        // A workstation at work: attached through the server, a transaction open.
        ensureEngine();
        gc::db::Connection workstation;
        workstation.setDatabase(server->database(inst.gestion()));
        workstation.connect();
        exec(workstation,
             QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID) VALUES (77, 2, 'AVANT', 1)"));

        const QString named =
            throughServer ? QStringLiteral("127.0.0.1/%1:%2").arg(server->port()).arg(inst.gestion()) : inst.gestion();
        try {
            gc::core::restoreFolderDatabase(backup, named, gbakProgram());
            ADD_FAILURE() << "restored while a workstation works on the database";
        } catch (const gc::core::FolderFileError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("utilisée par un autre poste")))
                << e.message().toStdString();
        }
        EXPECT_EQ(besideTheDatabase(inst.gestion()), before);

        // The workstation's next commit lands in the database everyone uses.
        exec(workstation,
             QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID) VALUES (78, 2, 'APRES', 1)"));
        workstation.close();
        gc::db::Connection again;
        again.setDatabase(server->database(inst.gestion()));
        again.connect();
        EXPECT_EQ(queryText(again, QStringLiteral("SELECT COUNT(*) FROM TIERS WHERE TIERE_ID IN (77, 78)")),
                  QStringLiteral("2"));
        again.close();
    }
}

// With nobody attached, the restore through the server of the computer replaces the file, keeps
// the replaced one beside it, and the workstations find the restored data through the server.
TEST(DataMachineRestore, ThroughTheServerOfTheComputerReplacesTheFile)
{
    TestInstallation inst;
    InProgramFolder here(inst.root());
    TempDir backups;
    const QString backup = backupOf(inst, backups);
    std::unique_ptr<FirebirdServer> server;
    try {
        server = std::make_unique<FirebirdServer>(0);
    } catch (const std::exception &e) {
        FAIL() << e.what();
    }
    ensureEngine();
    const QString database = server->database(inst.gestion());
    {
        gc::db::Connection workstation;
        workstation.setDatabase(database);
        workstation.connect();
        exec(workstation,
             QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID) VALUES (77, 2, 'APRES', 1)"));
        workstation.close();
    }
    const gc::core::RestoreResult result = gc::core::restoreFolderDatabase(backup, database, gbakProgram());
    ASSERT_TRUE(result.restored);
    EXPECT_TRUE(QFileInfo::exists(result.kept)) << result.kept.toStdString();
    EXPECT_FALSE(QFileInfo::exists(gc::core::outOfServiceMarker(inst.gestion())));

    gc::db::Connection workstation;
    workstation.setDatabase(database);
    workstation.connect();
    EXPECT_EQ(queryText(workstation, QStringLiteral("SELECT COUNT(*) FROM TIERS WHERE TIERE_ID = 77")),
              QStringLiteral("0"));
    workstation.close();
}

// The program's own engine meeting a file that the server of the computer holds: the sentence
// says what PATCH.TXT must hold there, and never that the file is damaged. Another workstation,
// whose server meets the file held by the program of that computer, is told the same line for
// that computer.
TEST(DataMachineFailure, AFileHeldByTheServerSaysWhatToPutInPatchFile)
{
    constexpr long kIoError = 335544344;
    constexpr long kAlreadyOpened = 335545107;
    const struct {
        gc::core::DatabaseFile file;
        const char *path;
    } cases[] = {
        {gc::core::DatabaseFile::Users, "/srv/gestion/USERS.FDB"},
        {gc::core::DatabaseFile::Folder, "/srv/gestion/DATA/GC01/GESTION.FDB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromLatin1(c.path);
        const gc::db::DatabaseError e(
            QStringLiteral("I/O error during \"lock\" operation for file \"%1\"\n"
                           "-Database already opened with engine instance, incompatible with current")
                .arg(path),
            -902, {kIoError, kAlreadyOpened}, 0);
        EXPECT_EQ(gc::core::failureKind(e), gc::core::FailureKind::HeldByServer);
        const QString text = gc::core::failureText(e, {c.file, path, 1, QStringLiteral("SARL")});
        EXPECT_TRUE(text.contains(QStringLiteral("PATCH.TXT du programme : 127.0.0.1:/srv/gestion\r")))
            << text.toStdString();
        // The line for a server on another port than the default one.
        EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.1/<port>:/srv/gestion"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("endommag"))) << text.toStdString();

        // The same answer through the server, on another workstation: the file is held by a
        // program of the computer that holds the data, opened without its server. The line to
        // write is for that computer's PATCH.TXT; this workstation's own is right.
        for (const QString &remote : {QStringLiteral("192.0.2.2:") + path, QStringLiteral("SERVEUR/3051:") + path}) {
            SCOPED_TRACE(remote.toStdString());
            const QString said = gc::core::failureText(e, {c.file, remote, 1, QStringLiteral("SARL")});
            EXPECT_TRUE(said.contains(QStringLiteral("ouverte directement par le programme du poste des données")))
                << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("Sur le poste des données, quittez le programme et mettez dans le "
                                                     "fichier PATCH.TXT de son dossier : 127.0.0.1:/srv/gestion\r")))
                << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("ce poste doit passer par lui"))) << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("endommag"))) << said.toStdString();
        }
    }
}

// A server that cannot reach a file for the permissions of its folders says so, and what the
// folder needs; a server that cannot be reached is named with its port and the database asked
// for, as the connection gave them.
TEST(DataMachineFailure, TheServerRefusingAFileOrUnreachableIsToldWithWhatItNeeds)
{
    constexpr long kIoError = 335544344;
    const gc::db::DatabaseError denied(
        QStringLiteral("I/O error during \"open\" operation for file \"/home/boutique/DATA/GC01/GESTION.FDB\"\n"
                       "-Error while trying to open file\n-Permission denied"),
        -902, {kIoError}, EACCES);
    const QString text = gc::core::failureText(
        denied, {gc::core::DatabaseFile::Folder, QStringLiteral("SERVEUR/3051:/home/boutique/DATA/GC01/GESTION.FDB"), 1,
                 QString()});
    EXPECT_TRUE(text.contains(QStringLiteral("droits insuffisants"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("firebird"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SERVEUR/3051:/home/boutique/DATA/GC01/GESTION.FDB")))
        << text.toStdString();

    // A real connection to a port where nothing listens.
    gc::test::ensureEngine();
    gc::db::Connection c;
    c.setDatabase(QStringLiteral("127.0.0.1/1:/srv/gestion/USERS.FDB"));
    try {
        c.connect();
        ADD_FAILURE() << "connected to port 1";
    } catch (const gc::db::DatabaseError &e) {
        const QString said = gc::core::explainDatabaseError(e);
        EXPECT_TRUE(said.contains(QStringLiteral("injoignable sur le port 1"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("127.0.0.1/1:/srv/gestion/USERS.FDB"))) << said.toStdString();
    }
}

// A server gives the system's failure only as the last line of its text, no number: a mistyped
// path is still "introuvable" and a folder the server may not enter still "droits insuffisants",
// never a damaged file.
TEST(DataMachineFailure, AFileTheServerCannotOpenIsNamedByTheSystemsReason)
{
    constexpr long kIoError = 335544344;
    const struct {
        const char *last;
        gc::core::FailureKind kind;
        const char *said;
    } cases[] = {
        {"No such file or directory", gc::core::FailureKind::Missing, "introuvable"},
        {"Not a directory", gc::core::FailureKind::Missing, "introuvable"},
        {"Permission denied", gc::core::FailureKind::AccessDenied, "droits insuffisants"},
        {"Operation not permitted", gc::core::FailureKind::AccessDenied, "droits insuffisants"},
        {"Read-only file system", gc::core::FailureKind::AccessDenied, "droits insuffisants"},
    };
    const QString database = QStringLiteral("SERVEUR:/srv/gestion/USERS.FDB");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.last);
        const gc::db::DatabaseError e(
            QStringLiteral("I/O error during \"open\" operation for file \"/srv/gestion/USERS.FDB\"\n"
                           "-Error while trying to open file\n-%1")
                .arg(QLatin1String(c.last)),
            -902, {kIoError}, 0);
        EXPECT_EQ(gc::core::failureKind(e), c.kind);
        const QString text = gc::core::failureText(e, {gc::core::DatabaseFile::Users, database, 0, QString()});
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.said))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("endommag"))) << text.toStdString();
    }

    // The same through a real server: a path that is not there, and (when the tests do not run
    // as the administrator, whom no permission stops) a folder the server may not enter.
    std::unique_ptr<FirebirdServer> server;
    try {
        server = std::make_unique<FirebirdServer>(0);
    } catch (const std::exception &ex) {
        FAIL() << ex.what();
    }
    TestInstallation inst;
    TempDir closed;
    const QString inside = closed.filePath(QStringLiteral("DATA/USERS.FDB"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(inside).absolutePath()));
    ASSERT_TRUE(QFile::copy(inst.users(), inside));
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(inside).absolutePath()).constData(), 0), 0);
    const struct {
        QString path;
        const char *said;
    } real[] = {
        {inst.root() + QStringLiteral("/USRES.FDB"), "introuvable"},
        {inside, ::geteuid() == 0 ? nullptr : "droits insuffisants"},
    };
    gc::test::ensureEngine();
    for (const auto &r : real) {
        if (!r.said)
            continue;
        SCOPED_TRACE(r.path.toStdString());
        gc::db::Connection c;
        c.setDatabase(server->database(r.path));
        try {
            c.connect();
            ADD_FAILURE() << "opened";
        } catch (const gc::db::DatabaseError &e) {
            const QString text =
                gc::core::failureText(e, {gc::core::DatabaseFile::Users, server->database(r.path), 0, QString()});
            EXPECT_TRUE(text.contains(QString::fromUtf8(r.said))) << text.toStdString() << "\n"
                                                                  << e.message().toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("endommag"))) << text.toStdString();
        }
    }
    ::chmod(QFile::encodeName(QFileInfo(inside).absolutePath()).constData(), 0700);
}

TEST(DataMachineRestore, AFileThatIsNoDatabaseIsStillReplaced)
{
    TestInstallation inst;
    InProgramFolder here(inst.root());
    TempDir backups;
    const QString backup = backupOf(inst, backups);
    {
        QFile damaged(inst.gestion());
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(64 * 1024, 'x'));
    }
    const gc::core::RestoreResult result = gc::core::restoreFolderDatabase(backup, inst.gestion(), gbakProgram());
    EXPECT_TRUE(result.restored);
    EXPECT_TRUE(gc::core::databaseOpens(inst.gestion()));
}

TEST(DataMachineRestore, TheRestoredFileAndTheKeptCopyHaveTheOwnerGroupAndModeOfTheReplacedOne)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file another owner needs the administrator";
    TestInstallation inst;
    InProgramFolder here(inst.root());
    TempDir backups;
    const QString backup = backupOf(inst, backups);
    const QByteArray path = QFile::encodeName(inst.gestion());
    // The server's account owns the data; the restoring program runs as another.
    const uid_t owner = 65534;
    const gid_t group = 65534;
    ASSERT_EQ(::chown(path.constData(), owner, group), 0);
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);

    // The copy of the replaced database kept beside it too: the server opens it when it is
    // consulted or taken back.
    const gc::core::RestoreResult result = gc::core::restoreFolderDatabase(backup, inst.gestion(), gbakProgram());
    ASSERT_TRUE(result.restored);
    ASSERT_FALSE(result.kept.isEmpty());
    for (const QString &file : {inst.gestion(), result.kept}) {
        SCOPED_TRACE(file.toStdString());
        struct stat now { };
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &now), 0);
        EXPECT_EQ(now.st_uid, owner);
        EXPECT_EQ(now.st_gid, group);
        EXPECT_EQ(now.st_mode & 07777, 0640u);
    }
}

// A backup holds the whole database: whatever the account's file mask, and over an earlier backup
// every account could read, the folder's backup and the users' and settings' beside it are the
// program account's alone.
TEST(Backups, AreReadByTheProgramsAccountAlone)
{
    TestInstallation inst;
    TempDir dir;
    const QString backup = dir.filePath(QStringLiteral("2026_12_14.fbk"));
    const mode_t mask = ::umask(022);
    QFile earlier(backup);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier backup");
    earlier.close();
    ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(), 0644), 0);
    gc::core::backupFolderDatabase(inst.gestion(), backup, gbakProgram());
    gc::core::backupInstallationDatabases(backup, inst.users(), inst.params(), gbakProgram());
    ::umask(mask);
    for (const QString &file : {backup, gc::core::usersBackupBeside(backup), gc::core::paramsBackupBeside(backup)}) {
        SCOPED_TRACE(file.toStdString());
        struct stat now { };
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &now), 0);
        EXPECT_EQ(now.st_mode & 07777, 0600u);
        EXPECT_GT(now.st_size, 1000);
    }
}
