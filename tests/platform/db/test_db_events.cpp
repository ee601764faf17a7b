// Database events: delivered on the main thread from another attachment or another process,
// held while the gate is closed, errors of the handler kept away from the engine.
#include "test_db_fixture.h"

#include "platform/db/events.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

namespace gc::db::testing {
namespace {

// Uses two attachments to one database: the listeners under test sit on the inherited db, while
// poster commits the events, so a notification has to cross from one attachment to the other.
class Events : public DbTest {
protected:
    void SetUp() override
    {
        // record() reads qApp->thread(), so the application object has to exist before a handler
        // can run.
        gc::test::ensureApp();
        DbTest::SetUp();
        // path is filled by DbTest::SetUp(), so the second attachment can only be set up after
        // that call.
        poster.setParams(embedded(path));
        poster.connect();
    }

    // Posts the names in one committed transaction of the second attachment.
    void post(const QStringList &names)
    {
        // For {"A", "B"} the text becomes EXECUTE BLOCK AS BEGIN POST_EVENT 'A'; POST_EVENT 'B';
        // END. Names go between the quotes as they are, so they must hold no apostrophe.
        QString sql = QStringLiteral("EXECUTE BLOCK AS BEGIN ");
        for (const QString &n : names)
            sql += QStringLiteral("POST_EVENT '%1'; ").arg(n);
        sql += QStringLiteral("END");
        Statement s(poster);
        s.setSql(sql);
        s.execute(); // auto-commit: events go out at commit
    }

    static bool waitFor(const std::function<bool()> &done) { return gc::test::waitUntil(done); }

    struct Received {
        QStringList names;
        bool allOnMainThread = true;
    };
    // The handler keeps a reference to r, so r must live as long as deliveries can come. The count
    // is checked to be at least 1 but is not kept.
    static void record(EventListener &l, Received &r)
    {
        l.setHandler([&r](const QString &name, int count) {
            EXPECT_GE(count, 1);
            r.names.append(name);
            // Combined with the old value, so one delivery on another thread leaves the flag false
            // whatever follows.
            r.allOnMainThread = r.allOnMainThread && QThread::currentThread() == qApp->thread();
        });
    }

    Connection poster;
};

TEST_F(Events, FromAnotherAttachmentOnTheMainThread)
{
    post({"OLD"}); // before registration: never reported
    EventListener l(db);
    // OLD is listened to on purpose: the exact comparison of r.names below would show it if posts
    // made before start() were reported.
    l.setNames({"OLD", "NEW_BONS_INSERT", "OTHER"});
    Received r;
    record(l, r);
    QStringList bySignal;
    QObject::connect(&l, &EventListener::eventReceived, [&](const QString &n, int) { bySignal.append(n); });
    l.start();
    EXPECT_TRUE(l.isRunning());

    post({"NEW_BONS_INSERT"});
    // Waiting for each delivery before the next post fixes the order of r.names, which the
    // comparison at the end relies on.
    ASSERT_TRUE(waitFor([&] { return r.names.contains(QLatin1String("NEW_BONS_INSERT")); }));
    // Both names go out in one commit, so once OTHER has arrived the unlisted name has had its
    // chance to be reported too.
    post({"NOT_LISTENED", "OTHER"});
    ASSERT_TRUE(waitFor([&] { return r.names.contains(QLatin1String("OTHER")); }));
    post({"NEW_BONS_INSERT"}); // the callback re-queued itself: a second delivery
    ASSERT_TRUE(waitFor([&] { return r.names.count(QLatin1String("NEW_BONS_INSERT")) == 2; }));

    EXPECT_EQ(r.names, (QStringList {"NEW_BONS_INSERT", "OTHER", "NEW_BONS_INSERT"}));
    EXPECT_EQ(bySignal, r.names);
    EXPECT_TRUE(r.allOnMainThread);
}

TEST_F(Events, GateHoldsThenDeliversInOrder)
{
    EventListener l(db);
    l.setNames({"A", "B"});
    // Nothing tells the listener that ruleRunning has changed, so it has to ask the gate again by
    // itself; a short interval keeps that wait brief.
    l.setRetryInterval(10);
    bool ruleRunning = true;
    l.setGate([&] { return !ruleRunning; });
    Received r;
    record(l, r);
    l.start();

    // Two commits, not one, so that "A before B" is a defined order to check.
    post({"A"});
    post({"B"});
    // Both notifications have reached the listener at this point, so an empty r.names means they
    // are held, not merely late.
    ASSERT_TRUE(waitFor([&] { return l.pendingCount() == 2; }));
    EXPECT_TRUE(r.names.isEmpty());

    ruleRunning = false;
    ASSERT_TRUE(waitFor([&] { return r.names.size() == 2; }));
    EXPECT_EQ(r.names, (QStringList {"A", "B"}));
    EXPECT_EQ(l.pendingCount(), 0);

    // Held notifications are dropped when the listener stops.
    ruleRunning = true;
    post({"A"});
    ASSERT_TRUE(waitFor([&] { return l.pendingCount() == 1; }));
    l.stop();
    EXPECT_EQ(l.pendingCount(), 0);
    ruleRunning = false;
    EXPECT_EQ(r.names.size(), 2);
}

TEST_F(Events, HandlerErrorsGoToTheErrorHandler)
{
    EventListener l(db);
    l.setNames({"A", "B"});
    QStringList errors;
    QStringList handled;
    l.setHandler([&](const QString &name, int) {
        // Throws before the append, so only B can ever appear in handled.
        if (name == QLatin1String("A"))
            throw DatabaseError(QStringLiteral("échec de la règle"));
        handled.append(name);
    });
    l.setErrorHandler([&](std::exception_ptr e) {
        // An exception_ptr can only be inspected by throwing it again; catching the base Error
        // also takes the DatabaseError thrown by the handler.
        try {
            std::rethrow_exception(e);
        } catch (const Error &err) {
            errors.append(err.message());
        }
    });
    l.start();
    post({"A"});
    ASSERT_TRUE(waitFor([&] { return errors.size() == 1; }));
    post({"B"}); // still listening after the failure
    ASSERT_TRUE(waitFor([&] { return handled.size() == 1; }));
    EXPECT_EQ(errors, QStringList {QStringLiteral("échec de la règle")});
    EXPECT_TRUE(l.isRunning());
}

TEST_F(Events, StopAndCloseEndTheRegistration)
{
    EventListener stopped(db), sentinel(db);
    stopped.setNames({"A"});
    // The sentinel shares A with the stopped listener and adds B, which serves below as the mark
    // that A has already gone by.
    sentinel.setNames({"A", "B"});
    Received rs, rn;
    record(stopped, rs);
    record(sentinel, rn);
    stopped.start();
    sentinel.start();
    stopped.stop();
    EXPECT_FALSE(stopped.isRunning());

    // A is committed before B: when the sentinel has B, a registration still alive in the stopped
    // listener would have had its A, so no fixed delay is needed to prove that nothing came.
    post({"A"});
    post({"B"});
    ASSERT_TRUE(waitFor([&] { return rn.names.contains(QLatin1String("B")); }));
    EXPECT_TRUE(rs.names.isEmpty());

    db.close();
    EXPECT_FALSE(sentinel.isRunning());
    // Started again after reconnecting, as the program does after moving to another database.
    sentinel.start();
    post({"B"});
    // One B came before close() and this is the second. No connect() is called in between, so
    // start() has to lead to a working attachment by itself.
    ASSERT_TRUE(waitFor([&] { return rn.names.count(QLatin1String("B")) == 2; }));
}

TEST_F(Events, FromAnotherProcess)
{
    EventListener l(db);
    l.setNames({"FROM_ISQL"});
    Received r;
    record(l, r);
    l.start();

    gc::test::TempDir dir;
    const QString scriptPath = dir.filePath("post.sql");
    QFile script(scriptPath);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // With the terminator switched to ^, isql lets the semicolon inside the block pass. The event
    // goes out only with the COMMIT.
    script.write("SET TERM ^ ;\nEXECUTE BLOCK AS BEGIN POST_EVENT 'FROM_ISQL'; END^\nSET TERM ; ^\nCOMMIT;\n");
    script.close();

    QProcess isql;
    // The child opens the same database file that this process holds open, so it is given the
    // tests' engine environment instead of the system's default one.
    isql.setProcessEnvironment(gc::test::engineEnvironment());
    isql.start(gc::test::isqlProgram(), {"-q", "-user", "SYSDBA", "-i", scriptPath, path});
    ASSERT_TRUE(isql.waitForFinished(60000));
    ASSERT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
    ASSERT_TRUE(waitFor([&] { return !r.names.isEmpty(); }));
    EXPECT_EQ(r.names, QStringList {"FROM_ISQL"});
    EXPECT_TRUE(r.allOnMainThread);
}

} // namespace
} // namespace gc::db::testing
