// The creator: four databases with the rows a new business starts with, never over existing ones.
#include "core/data.h"
#include "core/database/installation.h"
#include "core/database/passwordhash.h"
#include "core/database/update.h"
#include "core/session/rights.h"
#include "platform/db/connection.h"
#include "tests/core/coretestsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using namespace gc::test;

namespace {

QStringList installationFiles(const QString &root)
{
    return {gc::core::usersDatabasePath(root), gc::core::paramsDatabasePath(root),
            gc::core::folderDatabasePath(root, 1), gc::core::printLogPath(root, 1)};
}

TEST(Installation, FolderPathsUseTwoDigitIds)
{
    EXPECT_EQ(gc::core::folderCode(7), QStringLiteral("GC07"));
    EXPECT_EQ(gc::core::folderCode(12), QStringLiteral("GC12"));
    EXPECT_EQ(gc::core::folderDatabasePath(QStringLiteral("/r"), 1), QStringLiteral("/r/DATA/GC01/GESTION.FDB"));
    EXPECT_EQ(gc::core::printLogPath(QStringLiteral("/r"), 3), QStringLiteral("/r/DATA/GC03/SYSCO.GDB"));
}

TEST(Installation, CreatesTheFourDatabasesWithTheirSettings)
{
    TestInstallation inst; // made by gc-createdb
    for (const QString &path : {inst.users(), inst.params(), inst.gestion(), inst.sysco()}) {
        gc::db::Connection c;
        openDatabase(c, path);
        EXPECT_EQ(queryText(c, QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")), QStringLiteral("4096"));
        EXPECT_EQ(queryText(c, QStringLiteral("SELECT MON$SQL_DIALECT FROM MON$DATABASE")), QStringLiteral("3"));
        EXPECT_EQ(queryText(c, QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")),
                  QStringLiteral("WIN1256"));
    }
}

TEST(Installation, SeedsANewBusiness)
{
    TestInstallation inst;
    gc::db::Connection g;
    openDatabase(g, inst.gestion());
    EXPECT_EQ(tableRows(g, QStringLiteral("MODE_REG"), QStringLiteral("REG_ID")),
              QStringList({"0|SOLDE", "1|A Terme", "2|Espèces", "3|Cheque", "4|Vir.Banq", "5|Versement"}));
    EXPECT_EQ(tableRows(g, QStringLiteral("TVA"), QStringLiteral("TVA_ID")), QStringList({"1|0", "2|9", "3|19"}));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT LIST(TIERE_ID) FROM TIERS")), QStringLiteral("0"));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT COUNT(*) FROM SOCIETE")), QStringLiteral("1"));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT ANNEE FROM SOCIETE")), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT COUNT(*) FROM BONS")), QStringLiteral("0"));
    // The marker is the program's: the first sign-in starts no update run.
    EXPECT_EQ(gc::core::schemaMarker(g), gc::core::programSchemaDate());
    EXPECT_FALSE(gc::core::updateFolderIfNeeded(g, nullptr));

    gc::db::Connection u;
    openDatabase(u, inst.users());
    EXPECT_EQ(tableRows(u, QStringLiteral("DOSS"), QStringLiteral("DOS_ID")), QStringList({"1|DOSSIER 01|0"}));
    EXPECT_EQ(queryText(u, QStringLiteral("SELECT COUNT(*) FROM USERS")), QStringLiteral("1"));
    // No password in clear, from the start: the administrator's and the security ones are hashes.
    EXPECT_EQ(queryText(u, QStringLiteral("SELECT LIBELET || '/' || COALESCE(PASSWORD, '-') || '/' || TP FROM USERS")),
              QStringLiteral("ADMIN/-/0"));
    EXPECT_TRUE(gc::core::passwordHashMatches(QStringLiteral("admin"),
                                              queryText(u, QStringLiteral("SELECT PASSWORD_H FROM USERS"))));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT COALESCE(PASSE, '-') || COALESCE(PASSE2, '-') FROM SOCIETE")),
              QStringLiteral("--"));
    for (const char *column : {"PASSE_H", "PASSE2_H"})
        EXPECT_TRUE(gc::core::passwordHashMatches(
            QStringLiteral("0000"), queryText(g, QStringLiteral("SELECT %1 FROM SOCIETE").arg(QLatin1String(column)))))
            << column;
    // Every right column of the table holds the value that grants its right, but the privacy
    // (TVATIMBRE), which only restricts: the administrator sees every sale.
    for (const gc::core::RightColumn &c : gc::core::rightColumns()) {
        const QString column = QString::fromLatin1(c.column);
        EXPECT_EQ(queryText(u, QStringLiteral("SELECT COALESCE(%1, -1) FROM USERS").arg(column)),
                  QString::number(column == QLatin1String("TVATIMBRE") ? 0 : c.grants))
            << c.column;
    }

    gc::db::Connection p;
    openDatabase(p, inst.params());
    EXPECT_EQ(queryText(p, QStringLiteral("SELECT COUNT(*) FROM PARAMS")), QStringLiteral("1"));

    gc::db::Connection s;
    openDatabase(s, inst.sysco());
    EXPECT_EQ(queryText(s, QStringLiteral("SELECT COUNT(*) FROM IMP")), QStringLiteral("0"));
}

TEST(Installation, LibraryCallTakesTheAdministratorAndYear)
{
    ensureEngine();
    TempDir root;
    gc::core::InstallationOptions o;
    o.fiscalYear = 2031;
    o.adminName = QStringLiteral("Gérant");
    o.adminPassword = QStringLiteral("1234");
    gc::core::createInstallation(root.path(), o);
    gc::db::Connection g;
    openDatabase(g, gc::core::folderDatabasePath(root.path(), 1));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT ANNEE FROM SOCIETE")), QStringLiteral("2031"));
    gc::db::Connection u;
    openDatabase(u, gc::core::usersDatabasePath(root.path()));
    EXPECT_EQ(queryText(u, QStringLiteral("SELECT LIBELET || '/' || COALESCE(PASSWORD, '-') FROM USERS")),
              QStringLiteral("Gérant/-"));
    EXPECT_TRUE(gc::core::passwordHashMatches(QStringLiteral("1234"),
                                              queryText(u, QStringLiteral("SELECT PASSWORD_H FROM USERS"))));
}

// Whether any byte sequence of `file` is `text`, as the engine stores a short Latin text.
bool fileHolds(const QString &file, const char *text)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.readAll().contains(QByteArray(text));
}

// The program opening the users database of `root`, as at start-up, then letting it go.
void openAsTheProgram(const QString &root)
{
    gc::core::TData1 data;
    gc::core::TData1Host host;
    host.databaseRoot = [root] { return root; };
    host.programDir = [root] { return root; };
    host.computerName = [] { return QStringLiteral("POSTE-A"); };
    data.setHost(host);
    data.DataModuleCreate();
    data.DataModuleDestroy();
}

// No password can be read in the bytes of the users database: a new installation never writes
// one in clear, and the passwords an older release kept in clear are hashed at open time and
// the file written anew, so that the record versions that held them leave it. Another
// workstation attached puts the rewriting off to a later opening, never the hashing.
TEST(Installation, NoPasswordIsLeftReadableInTheUsersFile)
{
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    {
        ensureEngine();
        TempDir dir;
        const QString users = dir.filePath(QStringLiteral("USERS.FDB"));
        gc::core::createUsersDatabase(users, QStringLiteral("ADMIN"), QStringLiteral("kx9admin"));
        EXPECT_FALSE(fileHolds(users, "kx9admin"));
        gc::db::Connection u;
        openDatabase(u, users);
        EXPECT_TRUE(gc::core::passwordHashMatches(QStringLiteral("kx9admin"),
                                                  queryText(u, QStringLiteral("SELECT PASSWORD_H FROM USERS"))));
    }

    // A users database as an older release left it: passwords in clear, rows written again.
    TestInstallation inst;
    {
        gc::db::Connection u;
        openDatabase(u, inst.users());
        exec(u, QStringLiteral("UPDATE USERS SET PASSWORD = 'nada77', PASSWORD_H = NULL WHERE USER_ID = 1"));
        exec(u,
             QStringLiteral("INSERT INTO USERS (USER_ID, LIBELET, PASSWORD, TP) VALUES (2, 'VENDEUR', 'vend88', 1)"));
        exec(u, QStringLiteral("UPDATE USERS SET TP = 2 WHERE USER_ID = 2"));
        u.close();
    }
    ASSERT_TRUE(fileHolds(inst.users(), "nada77"));
    ASSERT_TRUE(fileHolds(inst.users(), "vend88"));
    struct stat before { };
    ASSERT_EQ(::stat(QFile::encodeName(inst.users()).constData(), &before), 0);
    const QString rows = QStringLiteral("SELECT LIST(USER_ID || ':' || LIBELET || ':' || COALESCE(PASSWORD, '-') || ':'"
                                        " || TP, ' ') FROM (SELECT * FROM USERS ORDER BY USER_ID)");
    const auto hashesMatch = [](gc::db::Connection &u) {
        return gc::core::passwordHashMatches(
                   QStringLiteral("nada77"),
                   queryText(u, QStringLiteral("SELECT PASSWORD_H FROM USERS WHERE USER_ID = 1")))
               && gc::core::passwordHashMatches(
                   QStringLiteral("vend88"),
                   queryText(u, QStringLiteral("SELECT PASSWORD_H FROM USERS WHERE USER_ID = 2")));
    };

    {
        // Another workstation attached: hashed at once; the file is left for a later opening.
        gc::db::Connection other;
        openDatabase(other, inst.users());
        openAsTheProgram(inst.root());
        EXPECT_EQ(queryText(other, rows), QStringLiteral("1:ADMIN:-:0 2:VENDEUR:-:2"));
        EXPECT_TRUE(hashesMatch(other));
        other.close();
    }
    EXPECT_TRUE(fileHolds(inst.users(), "nada77")) << "the file was replaced under another workstation";

    // Alone: the file written anew holds the same rows, and no password in clear.
    openAsTheProgram(inst.root());
    EXPECT_FALSE(fileHolds(inst.users(), "nada77"));
    EXPECT_FALSE(fileHolds(inst.users(), "vend88"));
    gc::db::Connection u;
    openDatabase(u, inst.users());
    EXPECT_EQ(queryText(u, rows), QStringLiteral("1:ADMIN:-:0 2:VENDEUR:-:2"));
    EXPECT_TRUE(hashesMatch(u));
    EXPECT_EQ(tableRows(u, QStringLiteral("DOSS"), QStringLiteral("DOS_ID")), QStringList({"1|DOSSIER 01|0"}));
    EXPECT_EQ(
        queryText(u, QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME STARTING 'GC_'")),
        QStringLiteral("0"));
    u.close();
    struct stat after { };
    ASSERT_EQ(::stat(QFile::encodeName(inst.users()).constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    // Nothing of the work is left beside it.
    EXPECT_EQ(QDir(inst.root()).entryList({QStringLiteral("USERS*")}, QDir::Files),
              QStringList {QStringLiteral("USERS.FDB")});

    // A later opening keeps the file: written anew once.
    openAsTheProgram(inst.root());
    struct stat later { };
    ASSERT_EQ(::stat(QFile::encodeName(inst.users()).constData(), &later), 0);
    EXPECT_EQ(later.st_ino, after.st_ino);
}

// Whichever of the four files is already there, nothing is created and it is left as it was.
class InstallationRefuses : public ::testing::TestWithParam<int> { };

TEST_P(InstallationRefuses, WhenAnyDatabaseExists)
{
    ensureEngine();
    TempDir root;
    const QStringList files = installationFiles(root.path());
    const QString existing = files[GetParam()];
    QDir().mkpath(QFileInfo(existing).absolutePath());
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    try {
        gc::core::createInstallation(root.path());
        FAIL() << "an existing database was not refused";
    } catch (const gc::core::InstallationError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("existent déjà"))) << qPrintable(e.message());
    }
    for (const QString &f : files) {
        if (f != existing) {
            EXPECT_FALSE(QFileInfo::exists(f)) << qPrintable(f);
        }
    }
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
}

INSTANTIATE_TEST_SUITE_P(EachFile, InstallationRefuses, ::testing::Values(0, 1, 2, 3));

TEST(Installation, ProgramRefusesAnExistingInstallation)
{
    TestInstallation inst;
    QProcess p;
    p.start(QStringLiteral(GC_CREATEDB_PROGRAM), {inst.root()});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("rien n'a été créé")));
}

} // namespace
