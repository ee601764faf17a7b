// A full disk: a backup that has no room says so with the free space, leaves no file behind and
// keeps an earlier backup; the backup tool's own "disk full" is recognised; the start-up's
// check of the program and data folders.

#include "core/database/backup.h"
#include "core/database/failures.h"
#include "core/database/restore.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/fbenv.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/os/process.h"
#include "tests/core/coretestsupport.h"
#include "tests/support/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <optional>

#include <gtest/gtest.h>

namespace {

using gc::test::SmallDisk;

TEST(DiskSpace, BackupWithoutRoomSaysHowMuchIsFreeAndKeepsTheEarlierFile)
{
    SmallDisk disk(QStringLiteral("512k"));
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    gc::test::TestInstallation inst;
    const QString target = QDir(disk.path()).filePath(QStringLiteral("2026_12_13.fbk"));
    {
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("sauvegarde de la veille");
    }
    try {
        gc::core::backupFolderDatabase(inst.gestion(), target, gc::test::gbakProgram());
        FAIL() << "a backup was written on a disk without room";
    } catch (const gc::core::FolderFileError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("La sauvegarde n'est pas faite.\nEspace disque insuffisant : 0 Mo libres dans %1.")
                      .arg(QDir::toNativeSeparators(disk.path())));
    }
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList {QStringLiteral("2026_12_13.fbk")});
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("sauvegarde de la veille"));
}

// The tool run on a disk that fills up while it writes: its text is recognised, in French.
TEST(DiskSpace, TheBackupToolsDiskFullIsRecognised)
{
    SmallDisk disk(QStringLiteral("64k"));
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    gc::test::TestInstallation inst;
    gc::os::ProcessOptions options;
    options.environment = gc::db::engineEnvironment();
    const gc::os::ProcessResult run =
        gc::os::runProcess(gc::test::gbakProgram(),
                           QStringList {QStringLiteral("-v"), QStringLiteral("-t")} + gc::db::accountToolArguments()
                               + QStringList {inst.gestion(), QDir(disk.path()).filePath(QStringLiteral("plein.fbk"))},
                           options);
    ASSERT_FALSE(run.succeeded());
    EXPECT_TRUE(gc::core::volumeFull(run, true)) << QByteArray(run.errors + run.output).right(600).toStdString();
    const QString said = gc::core::toolFailureText(run, gc::test::gbakProgram(), true);
    EXPECT_TRUE(said.startsWith(QStringLiteral("Espace disque insuffisant"))) << said.toStdString();
}

// A restore into a folder on a nearly full disk: refused in French, the database as it was
// and in service, nothing left beside it.
TEST(DiskSpace, RestoreWithoutRoomLeavesTheDatabaseAsItWas)
{
    SmallDisk disk(QStringLiteral("4m"));
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    gc::test::TestInstallation inst;
    gc::test::TempDir backups;
    const QString backup = backups.filePath(QStringLiteral("dossier.fbk"));
    gc::core::backupFolderDatabase(inst.gestion(), backup, gc::test::gbakProgram());
    const QString database = QDir(disk.path()).filePath(QStringLiteral("GESTION.FDB"));
    ASSERT_TRUE(QFile::copy(inst.gestion(), database));
    {
        gc::db::Connection c;
        gc::test::openDatabase(c, database);
        gc::test::exec(c,
                       QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID) VALUES (77, 2, 'ACTUEL', 1)"));
    }
    try {
        gc::core::restoreFolderDatabase(backup, database, gc::test::gbakProgram());
        FAIL() << "restored on a disk without room";
    } catch (const gc::core::FolderFileError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Espace disque insuffisant"))) << e.message().toStdString();
    }
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList {QStringLiteral("GESTION.FDB")});
    gc::db::Connection c;
    gc::test::openDatabase(c, database);
    EXPECT_EQ(gc::test::queryText(c, QStringLiteral("SELECT SOCIETE FROM TIERS WHERE TIERE_ID = 77")),
              QStringLiteral("ACTUEL"));
    c.close();
}

TEST(DiskSpace, FoldersWithLessThanTheMinimumAreNamed)
{
    SmallDisk disk(QStringLiteral("3m"));
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    gc::test::TempDir roomy;
    EXPECT_EQ(gc::core::diskSpaceProblem(roomy.path()), QString());
    EXPECT_EQ(gc::core::diskSpaceProblem(QDir(disk.path()).filePath(QStringLiteral("DATA/GC01"))),
              QStringLiteral("Espace disque insuffisant : 3 Mo libres dans %1.")
                  .arg(QDir::toNativeSeparators(QDir(disk.path()).filePath(QStringLiteral("DATA/GC01")))));
    // A folder of another computer is not measured.
    EXPECT_EQ(gc::core::diskSpaceProblem(QStringLiteral("SERVEUR:/donnees")), QString());
}

// The disk of a folder fills up while work is written: the failure is said as a full disk, never
// as a damaged folder; what was being written is rolled back whole, and once room is made the
// folder works on with everything committed before.
TEST(DiskSpace, AWriteOnAFullDiskIsSaidAsSuchAndLosesNothingCommitted)
{
    SmallDisk disk(QStringLiteral("48m"));
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    gc::test::TestInstallation inst;
    const QString database = QDir(disk.path()).filePath(QStringLiteral("DATA/GC01/GESTION.FDB"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(database).absolutePath()));
    ASSERT_TRUE(QFile::copy(inst.gestion(), database));
    gc::db::Connection c;
    gc::test::openDatabase(c, database);
    gc::test::exec(c, QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID) VALUES (77, 2, 'AVANT', 1)"));
    const QString before = gc::test::queryText(c, QStringLiteral("SELECT COUNT(*) FROM TIERS"));

    // Another program takes all the room but a few pages.
    const QString filler = QDir(disk.path()).filePath(QStringLiteral("autre.bin"));
    {
        QFile f(filler);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, 'x');
        while (QStorageInfo(disk.path()).bytesAvailable() > 2 * (1 << 20))
            ASSERT_EQ(f.write(block), block.size());
        const QByteArray small(16 * 1024, 'x');
        while (QStorageInfo(disk.path()).bytesAvailable() > 64 * 1024)
            ASSERT_EQ(f.write(small), small.size());
    }

    // A long entry, written in one transaction, finds no room.
    std::optional<gc::db::DatabaseError> failure;
    try {
        gc::db::Transaction t(c);
        for (int i = 0; i < 4000; ++i) {
            gc::db::Statement s(c, &t);
            s.setSql(
                QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, ADRESSE) VALUES (:I, 2, :N, 1, :A)"));
            s.setParam(QStringLiteral("I"), 1000 + i);
            s.setParam(QStringLiteral("N"), QStringLiteral("CLIENT %1 ").arg(i).repeated(5).left(60));
            s.setParam(QStringLiteral("A"), QStringLiteral("RUE %1 ").arg(i).repeated(30).left(200));
            s.execute();
        }
        t.commit();
    } catch (const gc::db::DatabaseError &e) {
        failure = e;
    }
    ASSERT_TRUE(failure.has_value()) << "4000 rows written on a full disk";
    EXPECT_EQ(gc::core::failureKind(*failure), gc::core::FailureKind::DiskFull) << failure->message().toStdString();
    const QString said = gc::core::explainDatabaseError(*failure);
    EXPECT_TRUE(said.startsWith(QStringLiteral("Espace disque insuffisant"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("endommag"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("restaurez"))) << said.toStdString();

    // Room made: the folder answers, holds what was committed and nothing of the failed entry.
    c.close();
    ASSERT_TRUE(QFile::remove(filler));
    gc::db::Connection again;
    gc::test::openDatabase(again, database);
    EXPECT_EQ(gc::test::queryText(again, QStringLiteral("SELECT COUNT(*) FROM TIERS")), before);
    EXPECT_EQ(gc::test::queryText(again, QStringLiteral("SELECT SOCIETE FROM TIERS WHERE TIERE_ID = 77")),
              QStringLiteral("AVANT"));
    gc::test::exec(again,
                   QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID) VALUES (78, 2, 'APRES', 1)"));
    EXPECT_EQ(gc::test::queryText(again, QStringLiteral("SELECT COUNT(*) FROM TIERS WHERE TIERE_ID >= 77")),
              QStringLiteral("2"));
}

} // namespace
