// The restore of a backup killed at each stage of the replacement of the folder database, then
// the program started again and signed in on the folder.
//
// The restore runs in a process of its own (this test binary run again on its disabled test),
// which kills itself (SIGKILL) when the replacement reaches the chosen stage. The sign-in must
// then open the folder on the data it had or on the backup's, never refuse it, and the replaced
// data must still be on the disk once the restored ones are in place. A folder database missing
// altogether is taken back, when the user agrees, from the newest copy a restore kept.

#include "core/data.h"
#include "core/database/backup.h"
#include "core/database/installation.h"
#include "core/database/restore.h"
#include "core/login.h"
#include "platform/db/connection.h"
#include "platform/db/value.h"
#include "platform/hooks/prompt.h"
#include "tests/core/coretestsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <signal.h>

using namespace gc::test;

namespace {

QString env(const char *name) { return QString::fromLocal8Bit(qgetenv(name)); }

// The party whose name tells which data a folder holds.
QString holds(const QString &database)
{
    gc::db::Connection c;
    openDatabase(c, database);
    const QString name = queryText(c, QStringLiteral("SELECT SOCIETE FROM TIERS WHERE TIERE_ID = 77"));
    c.close();
    return name;
}

// The sign-in of ADMIN on folder 1 of `root`, as at start-up; the name the folder's party has.
QString signIn(const QString &root)
{
    gc::core::TData1 data;
    gc::core::TData1Host host;
    host.databaseRoot = [root] { return root; };
    host.programDir = [root] { return root; };
    host.computerName = [] { return QStringLiteral("POSTE-A"); };
    data.setHost(host);
    data.DataModuleCreate();
    gc::core::LoginHost lh;
    lh.databaseRoot = [root] { return root; };
    lh.programDir = [root] { return root; };
    lh.openFolder = [&data] { data.TableOpen(); };
    gc::core::LoginFlow flow(data, lh);
    flow.preselectUser();
    if (!data.DOSS.locate(QStringLiteral("DOS_ID"), gc::db::Value(1)) || !flow.signIn(QStringLiteral("admin")))
        return QStringLiteral("<refused>");
    return gc::test::queryText(data.FBConnection1, QStringLiteral("SELECT SOCIETE FROM TIERS WHERE TIERE_ID = 77"));
}

void ensureCoreApp(std::unique_ptr<QCoreApplication> &app)
{
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name};
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
}

// A folder that holds "ACTUEL", and a backup of it when it held "SAUVEGARDE".
QString prepare(const TestInstallation &inst)
{
    gc::db::Connection c;
    openDatabase(c, inst.gestion());
    exec(
        c,
        QStringLiteral(
            "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, T_CREANCE, T_DETTE) VALUES (77, 2, 'SAUVEGARDE', 1, 0, 0)"));
    c.close();
    const QString backup = QDir(inst.root()).filePath(QStringLiteral("SAUVEGARDE.fbk"));
    gc::core::backupFolderDatabase(inst.gestion(), backup, gbakProgram());
    openDatabase(c, inst.gestion());
    exec(c, QStringLiteral("UPDATE TIERS SET SOCIETE = 'ACTUEL' WHERE TIERE_ID = 77"));
    c.close();
    return backup;
}

} // namespace

// The restoring process: kills itself when the replacement reaches GC_KILL_STAGE.
TEST(KilledRestore, DISABLED_RestoresTheBackup)
{
    const QString database = env("GC_KILL_DATABASE");
    if (database.isEmpty())
        GTEST_SKIP() << "a process of KillDuringRestore.EveryStageLeavesAFolderTheSignInOpens";
    const QString stage = env("GC_KILL_STAGE");
    gc::core::RestoreOptions options;
    options.reached = [stage](const QString &reached) {
        if (reached == stage)
            ::raise(SIGKILL);
    };
    gc::core::restoreFolderDatabase(env("GC_KILL_BACKUP"), database, gbakProgram(), options);
}

TEST(KillDuringRestore, EveryStageLeavesAFolderTheSignInOpens)
{
    std::unique_ptr<QCoreApplication> app;
    ensureCoreApp(app);
    struct Stage {
        const char *name;
        const char *signedInOn; // the data the folder opens on
        bool keptCopy;          // the replaced data kept beside the folder database
    };
    const Stage stages[] = {
        {"restored", "ACTUEL", false},
        {"alone", "ACTUEL", false},
        {"kept", "ACTUEL", true},
        {"replaced", "SAUVEGARDE", true},
    };
    for (const Stage &stage : stages) {
        SCOPED_TRACE(stage.name);
        TestInstallation inst;
        const QString backup = prepare(inst);

        QProcess restore;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("GC_KILL_DATABASE"), inst.gestion());
        e.insert(QStringLiteral("GC_KILL_BACKUP"), backup);
        e.insert(QStringLiteral("GC_KILL_STAGE"), QString::fromLatin1(stage.name));
        restore.setProcessEnvironment(e);
        restore.setProcessChannelMode(QProcess::MergedChannels);
        restore.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=KilledRestore.DISABLED_RestoresTheBackup"),
                       QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(restore.waitForFinished(120000));
        ASSERT_EQ(restore.exitStatus(), QProcess::CrashExit) << restore.readAll().toStdString();
        ASSERT_TRUE(QFileInfo::exists(inst.gestion()));

        gc::hooks::ScriptedPrompts prompts;
        EXPECT_EQ(signIn(inst.root()), QString::fromLatin1(stage.signedInOn));
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(gc::core::outOfServiceMarker(inst.gestion())));
        // Nothing of the stopped restore is left beside the folder database.
        EXPECT_FALSE(QFileInfo::exists(
            QDir(QFileInfo(inst.gestion()).absolutePath()).filePath(QStringLiteral("GESTION_RESTORE.FDB"))));
        const QStringList kept = gc::core::keptDatabases(inst.gestion());
        if (stage.keptCopy) {
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(holds(kept[0]), QStringLiteral("ACTUEL"));
        } else {
            EXPECT_EQ(kept, QStringList());
        }

        // The restore done again, whole this time.
        gc::core::RestoreResult done = gc::core::restoreFolderDatabase(backup, inst.gestion(), gbakProgram());
        EXPECT_TRUE(done.restored);
        EXPECT_EQ(signIn(inst.root()), QStringLiteral("SAUVEGARDE"));
    }
}

// The folder database gone (a restore of an earlier release cut between its two renames, a
// careless deletion): the sign-in offers the newest copy kept, and opens on it when accepted.
TEST(KillDuringRestore, MissingFolderDatabaseIsTakenBackFromTheNewestKeptCopy)
{
    std::unique_ptr<QCoreApplication> app;
    ensureCoreApp(app);
    TestInstallation inst;
    const QString backup = prepare(inst);
    // Two restores: the newest kept copy holds "ACTUEL", restored over by "SAUVEGARDE".
    ASSERT_TRUE(gc::core::restoreFolderDatabase(backup, inst.gestion(), gbakProgram()).restored);
    gc::db::Connection c;
    openDatabase(c, inst.gestion());
    exec(c, QStringLiteral("UPDATE TIERS SET SOCIETE = 'DERNIER' WHERE TIERE_ID = 77"));
    c.close();
    QThread::sleep(1); // a kept copy is named to the second
    ASSERT_TRUE(gc::core::restoreFolderDatabase(backup, inst.gestion(), gbakProgram()).restored);
    const QStringList kept = gc::core::keptDatabases(inst.gestion());
    ASSERT_EQ(kept.size(), 2);
    ASSERT_EQ(holds(kept[0]), QStringLiteral("DERNIER"));
    ASSERT_TRUE(QFile::remove(inst.gestion()));

    {
        // Declined: nothing is put in place, and the sign-in fails on the missing file.
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(gc::hooks::Answer::No);
        EXPECT_ANY_THROW(signIn(inst.root()));
        EXPECT_EQ(prompts.texts(), QStringList {gc::core::takeKeptCopyQuestion(inst.gestion(), kept[0])});
        EXPECT_FALSE(QFileInfo::exists(inst.gestion()));
    }
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(gc::hooks::Answer::Yes);
    EXPECT_EQ(signIn(inst.root()), QStringLiteral("DERNIER"));
    EXPECT_EQ(prompts.texts(), QStringList {gc::core::takeKeptCopyQuestion(inst.gestion(), kept[0])});
    EXPECT_EQ(gc::core::keptDatabases(inst.gestion()), kept); // the copy stays
}
