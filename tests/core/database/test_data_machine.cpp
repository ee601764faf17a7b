// The machine that holds the data, with a Firebird server of the test's own serving them to the
// workstations: a restore made there while a workstation is attached through the server is
// refused and leaves every file as it was; a restored file takes the owner, group and
// permissions of the file it replaces, so that the server still opens it.

#include "core/database/backup.h"
#include "core/database/restore.h"
#include "platform/db/connection.h"
#include "tests/core/coretestsupport.h"
#include "tests/support/fbserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

TEST(DataMachineRestore, RefusedWhileAWorkstationIsAttachedThroughTheServer)
{
    TestInstallation inst;
    InProgramFolder here(inst.root());
    TempDir backups;
    const QString backup = backupOf(inst, backups);
    const QStringList before = besideTheDatabase(inst.gestion());

    std::unique_ptr<FirebirdServer> server;
    try {
        server = std::make_unique<FirebirdServer>(3050);
    } catch (const std::exception &e) {
        FAIL() << e.what();
    }
    // A workstation at work: attached through the server, a transaction open.
    ensureEngine();
    gc::db::Connection workstation;
    workstation.setDatabase(server->database(inst.gestion()));
    workstation.connect();
    exec(workstation, QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID) VALUES (77, 2, 'AVANT', 1)"));

    try {
        gc::core::restoreFolderDatabase(backup, inst.gestion(), gbakProgram());
        FAIL() << "restored while a workstation works on the database";
    } catch (const gc::core::FolderFileError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("utilisée par un autre poste"))) << e.message().toStdString();
    }
    EXPECT_EQ(besideTheDatabase(inst.gestion()), before);

    // The workstation's next commit lands in the database everyone uses.
    exec(workstation, QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID) VALUES (78, 2, 'APRES', 1)"));
    workstation.close();
    gc::db::Connection again;
    again.setDatabase(server->database(inst.gestion()));
    again.connect();
    EXPECT_EQ(queryText(again, QStringLiteral("SELECT COUNT(*) FROM TIERS WHERE TIERE_ID IN (77, 78)")), QStringLiteral("2"));
    again.close();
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

TEST(DataMachineRestore, TheRestoredFileKeepsTheOwnerGroupAndModeOfTheReplacedOne)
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

    gc::core::RestoreOptions options;
    options.keepReplaced = false;
    ASSERT_TRUE(gc::core::restoreFolderDatabase(backup, inst.gestion(), gbakProgram(), options).restored);
    struct stat now {};
    ASSERT_EQ(::stat(path.constData(), &now), 0);
    EXPECT_EQ(now.st_uid, owner);
    EXPECT_EQ(now.st_gid, group);
    EXPECT_EQ(now.st_mode & 07777, 0640u);
}
