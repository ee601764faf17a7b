// The database account: one setting of the installation, used by every connection.
#include "core/data.h"
#include "core/database/account.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "tests/core/coretestsupport.h"
#include "tests/core/web/loopback_server.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace gc::test;
using gc::db::DatabaseAccount;

namespace {

// Puts the account of the process back when the test ends.
struct AccountRestorer {
    DatabaseAccount saved = gc::db::databaseAccount();
    ~AccountRestorer() { gc::db::setDatabaseAccount(saved); }
};

void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

TEST(DatabaseAccount, ReadFromTheProgramFolderWithTheEmbeddedDefaultForWhatIsMissing)
{
    struct Case {
        const char *file;
        const char *text;
        const char *user;
        const char *password;
    };
    const Case cases[] = {
        {nullptr, nullptr, "SYSDBA", "masterkey"},
        {"GESTION.INI", "[Base]\nUtilisateur=GERANT\nMotDePasse=\"s3cret;#x\"\n", "GERANT", "s3cret;#x"},
        {"gestion.ini", "[Base]\nMotDePasse=serveur\n", "SYSDBA", "serveur"},
        {"GESTION.INI", "[Autre]\nMotDePasse=ignored\n", "SYSDBA", "masterkey"},
        {"GESTION.INI", "[Base]\nUtilisateur=  \n", "SYSDBA", "masterkey"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        if (c.file)
            writeFile(dir.filePath(QString::fromLatin1(c.file)), c.text);
        const DatabaseAccount a = gc::core::readDatabaseAccount(dir.path());
        EXPECT_EQ(a.user, QString::fromLatin1(c.user)) << (c.text ? c.text : "no file");
        EXPECT_EQ(a.password, QString::fromLatin1(c.password)) << (c.text ? c.text : "no file");
    }
}

// On a database server whose administrator has a password of its own: the configured account
// reaches every connection of the data module and the connections other screens make.
TEST(DatabaseAccount, EveryConnectionSignsInWithTheConfiguredAccount)
{
    AccountRestorer restore;
    LoopbackServer server;
    ASSERT_TRUE(server.start()) << "database server: " << server.why().toStdString();
    TestInstallation inst;
    // The server's administrator password is "masterkey"; the installation says otherwise.
    writeFile(QDir(inst.root()).filePath(QStringLiteral("GESTION.INI")), "[Base]\nMotDePasse=wrong\n");
    gc::core::loadDatabaseAccount(inst.root());
    EXPECT_EQ(gc::db::databaseAccount().password, QStringLiteral("wrong"));

    gc::db::Connection own;
    own.setDatabase(server.database(inst.gestion()));
    EXPECT_THROW(own.connect(), gc::db::DatabaseError);

    const QString serverRoot = server.database(inst.root());
    auto openModule = [&] {
        gc::core::TData1 data;
        gc::core::TData1Host host = workstationHost(inst);
        host.databaseRoot = [serverRoot] { return serverRoot; };
        data.setHost(host);
        data.DataModuleCreate();
        const bool connected = data.USERSConnection.connected();
        data.FBConnection1.setDatabase(server.database(inst.gestion()));
        data.FBConnection1.connect();
        return connected && data.FBConnection1.connected();
    };
    EXPECT_ANY_THROW(openModule());

    writeFile(QDir(inst.root()).filePath(QStringLiteral("GESTION.INI")), "[Base]\nMotDePasse=masterkey\n");
    gc::core::loadDatabaseAccount(inst.root());
    own.connect();
    EXPECT_TRUE(own.connected());
    own.close();
    EXPECT_TRUE(openModule());

    // A connection that names its own account keeps it.
    gc::db::ConnectParams p = own.params();
    p.user = QStringLiteral("SYSDBA");
    p.password = QStringLiteral("other");
    own.setParams(p);
    EXPECT_THROW(own.connect(), gc::db::DatabaseError);
}

} // namespace
