// The embedded engine in shared mode: an external gbak backs up a database this process holds
// open, when it is given our engine environment; with the system's default set-up it is refused.
#include "test_db_fixture.h"

#include "platform/db/fbenv.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace gc::db::testing {
namespace {

class Engine : public DbTest {
protected:
    struct Run {
        int exitCode = -1;
        QString output;
    };
    static Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        Run r;
        if (!p.waitForFinished(120000))
            return r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.output = QString::fromLocal8Bit(p.readAll());
        return r;
    }
};

TEST_F(Engine, GbakBacksUpBesideAnOpenAttachment)
{
    exec("CREATE TABLE T (ID INTEGER, TXT VARCHAR(20))");
    exec("INSERT INTO T VALUES (1, 'مرحبا')");
    exec("INSERT INTO T VALUES (2, 'été')");
    ASSERT_TRUE(db.connected());

    gc::test::TempDir dir;
    const QString backup = dir.filePath("copy.fbk");
    const Run b = run(gc::test::gbakProgram(), {"-b", "-user", "SYSDBA", path, backup}, gc::db::engineEnvironment());
    ASSERT_EQ(b.exitCode, 0) << b.output.toStdString();
    ASSERT_TRUE(QFileInfo(backup).size() > 0);

    const QString restored = dir.filePath("restored.fdb");
    const Run c =
        run(gc::test::gbakProgram(), {"-c", "-user", "SYSDBA", backup, restored}, gc::db::engineEnvironment());
    ASSERT_EQ(c.exitCode, 0) << c.output.toStdString();
    Connection r;
    r.setParams(embedded(restored));
    Statement s(r);
    s.setSql("SELECT TXT FROM T WHERE ID = 1");
    EXPECT_EQ(s.scalar().toString(), QStringLiteral("مرحبا"));

    // The database is still ours afterwards.
    exec("INSERT INTO T VALUES (3, 'x')");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T").toInt(), 3);
}

// Without our root the external tool runs the engine in its default (Super) mode and cannot
// share the file: this is what the shared root is for.
TEST_F(Engine, DefaultModeIsRefusedWhileWeHoldTheDatabase)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"FIREBIRD", "FIREBIRD_LOCK", "FIREBIRD_MSG"})
        env.remove(QLatin1String(name));
    gc::test::TempDir dir;
    const Run b = run(gc::test::gbakProgram(), {"-b", "-user", "SYSDBA", path, dir.filePath("x.fbk")}, env);
    EXPECT_NE(b.exitCode, 0);
    EXPECT_TRUE(b.output.contains(QLatin1String("incompatible"))) << b.output.toStdString();
}

TEST(EngineSetup, RootHoldsOurConfigurationAndTheSystemFiles)
{
    const QProcessEnvironment env = gc::db::engineEnvironment();
    const QString root = env.value(QStringLiteral("FIREBIRD"));
    ASSERT_FALSE(root.isEmpty());
    EXPECT_FALSE(env.value(QStringLiteral("FIREBIRD_LOCK")).isEmpty());
    QFile conf(root + QStringLiteral("/firebird.conf"));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(conf.readAll().contains("ServerMode = SuperClassic"));
    for (const char *entry : {"plugins", "intl", "firebird.msg"})
        EXPECT_TRUE(QFileInfo::exists(root + QLatin1Char('/') + QLatin1String(entry))) << entry;
    // Setting up the same root again is harmless; another one, once the library runs, is refused.
    gc::db::setupSharedEngine({root, env.value(QStringLiteral("FIREBIRD_LOCK")), {}});
    (void)gc::db::fbMaster();
    EXPECT_THROW(gc::db::setupSharedEngine({root + QStringLiteral("-other"), {}, {}}), UsageError);
}

} // namespace
} // namespace gc::db::testing
