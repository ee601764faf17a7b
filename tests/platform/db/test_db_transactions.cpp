// Transactions, auto-commit, connections: commit and rollback (plain and retaining),
// isolation of a dedicated transaction, reconnection before a statement, close, metadata tests
// and generators, and the engine's text on a failed connect.
#include "test_db_fixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <thread>

namespace gc::db::testing {
namespace {

// Each test works on table T through two connections to the same database file: `db` from the
// fixture and `other` declared here. What `other` counts is what `db` has really committed, as
// pending rows stay invisible to it.
class Transactions : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)");
        // Only the parameters are set here. The first statement run on `other` opens the
        // connection, so a test that never uses it has no second attachment.
        other.setParams(embedded(path));
    }
    // Counts the rows of T as the other connection sees them: 0 while an insert on `db` is
    // pending, 1 once it is committed.
    std::int64_t seenByOther()
    {
        Statement s(other);
        s.setSql("SELECT COUNT(*) FROM T");
        const std::int64_t n = s.scalar().toInt();
        other.defaultTransaction().commit(); // a fresh snapshot next time
        return n;
    }
    // With no transaction given, the row goes into the default transaction of `db`, and
    // auto-commit decides whether it is committed at once. With one given, the row stays pending
    // until the caller ends that transaction. ID is the primary key, so a test must not repeat an
    // id still in the table.
    void insert(int id, Transaction *t = nullptr)
    {
        Statement s(db, t);
        s.setSql("INSERT INTO T VALUES (:ID)");
        s.setParam("ID", id);
        s.execute();
    }
    // Table C's one row, changed on the other connection by `held` and left uncommitted.
    void changePendingOnOther(Transaction &held)
    {
        // The table and its row are created through `db` with auto-commit on; the update below
        // finds them on the other connection only because they are already committed.
        exec("CREATE TABLE C (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER)");
        exec("INSERT INTO C VALUES (1, 0)");
        other.connect();
        held.start();
        Statement s(other, &held);
        // N goes from 0 to 1 but stays uncommitted, which keeps the row locked against other
        // writers until the caller ends `held`. A rival that adds 10 must therefore end at 11.
        s.setSql("UPDATE C SET N = N + 1 WHERE ID = 1");
        s.execute();
    }
    Connection other;
};

TEST_F(Transactions, AReadOnlyTransactionReadsCommittedRowsAndRefusesWrites)
{
    Transaction reader(db);
    reader.setReadOnly(true);
    Statement count(db, &reader);
    count.setSql("SELECT COUNT(*) FROM T");
    EXPECT_EQ(count.scalar().toInt(), 0);
    insert(1);                            // auto-committed on the default transaction
    EXPECT_EQ(count.scalar().toInt(), 1); // read committed: the new row is seen at once
    // The refused write leaves nothing behind: the last count of this test is still 1, the row
    // inserted on the default transaction.
    EXPECT_THROW(insert(2, &reader), Error);
    reader.commit();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T").toInt(), 1);
}

// Runs the four ways of ending a transaction over the same steps: one pending insert, the end,
// then the row count from both connections. Auto-commit is off, as otherwise the row would be
// committed before the method under test is called.
TEST_F(Transactions, EndingTheDefaultTransaction)
{
    db.setAutoCommit(false);
    struct Case {
        const char *name;
        void (Transaction::*end)();
        std::int64_t kept;
        bool stillActive;
    };
    // Both commits keep the one row and both rollbacks keep none. The retaining forms differ only
    // in leaving the transaction active.
    const Case cases[] = {
        {"commit", &Transaction::commit, 1, false},
        {"commitRetaining", &Transaction::commitRetaining, 1, true},
        {"rollback", &Transaction::rollback, 0, false},
        {"rollbackRetaining", &Transaction::rollbackRetaining, 0, true},
    };
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a row and an active transaction. Deleting and committing
        // gives each case an empty table, so the expected count is 0 or 1 and not a running total.
        exec("DELETE FROM T");
        db.defaultTransaction().commit();
        insert(++id);
        EXPECT_EQ(seenByOther(), 0);
        (db.defaultTransaction().*c.end)();
        EXPECT_EQ(db.defaultTransaction().active(), c.stillActive);
        EXPECT_EQ(seenByOther(), c.kept);
        // The same count is read through `db` itself. Where the transaction has ended, this read
        // starts a new one, which the commit at the top of the next round closes.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM T").toInt(), c.kept);
    }
}

TEST_F(Transactions, AutoCommitIsPerConnection)
{
    EXPECT_TRUE(db.autoCommit());
    EXPECT_TRUE(other.autoCommit());
    insert(1);
    EXPECT_EQ(seenByOther(), 1);

    // From here row 2 waits for an explicit commit, so the other connection keeps counting 1 until
    // commitRetaining makes it 2.
    db.setAutoCommit(false);
    EXPECT_TRUE(other.autoCommit());
    insert(2);
    EXPECT_EQ(seenByOther(), 1);
    db.defaultTransaction().commitRetaining();
    EXPECT_EQ(seenByOther(), 2);

    // Statements of the other connection commit on their own.
    Statement s(other);
    s.setSql("INSERT INTO T VALUES (3)");
    s.execute();
    // The default transaction of `db` is still the one kept by commitRetaining, yet it counts the
    // row the other connection has just committed: it reads committed rows, not a fixed snapshot.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T").toInt(), 3);
}

TEST_F(Transactions, DedicatedTransactionRowsAreInvisibleUntilCommitted)
{
    Transaction dedicated(db);
    EXPECT_FALSE(dedicated.isDefault());
    EXPECT_TRUE(db.defaultTransaction().isDefault());
    insert(1, &dedicated);
    insert(2, &dedicated);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T", &dedicated).toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T").toInt(), 0); // default transaction, auto-commit on
    dedicated.rollback();
    // The rollback ended the transaction, and this statement starts it again without an explicit
    // start. Row 3 below is inserted and committed in the same way.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T", &dedicated).toInt(), 0);

    insert(3, &dedicated);
    dedicated.commit();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T").toInt(), 1); // read committed: seen at once
}

// The same Statement object is used before and after the close: it needs no new SQL text, since
// running it opens the connection again.
TEST_F(Transactions, CloseRollsBackAndStatementsReconnect)
{
    db.setAutoCommit(false);
    Statement s(db);
    s.setSql("SELECT COUNT(*) FROM T");
    insert(1);
    EXPECT_EQ(s.scalar().toInt(), 1);

    // The spies are set while the connection is already open, so the first connect is not counted.
    // The two changes expected at the end are the close and the reconnection.
    QSignalSpy closing(&db, &Connection::aboutToClose);
    QSignalSpy changed(&db, &Connection::connectedChanged);
    db.close();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_FALSE(db.connected());
    db.close(); // closing twice does nothing
    EXPECT_EQ(closing.count(), 1);

    EXPECT_EQ(s.scalar().toInt(), 0); // reconnected, the uncommitted row is gone
    EXPECT_TRUE(db.connected());
    EXPECT_EQ(changed.count(), 2);
}

// What survives is the Statement object, not its cursor. After the close it reports not open and
// fetch returns false without throwing. Opening it again reconnects and starts from the first row,
// so the value is 1 and not 2.
TEST_F(Transactions, OpenCursorSurvivesClose)
{
    insert(1);
    insert(2);
    Statement s(db);
    s.setSql("SELECT ID FROM T ORDER BY ID");
    s.open();
    ASSERT_TRUE(s.fetch());
    db.close();
    EXPECT_FALSE(s.isOpen());
    EXPECT_FALSE(s.fetch());
    s.open();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.value(0).toInt(), 1);
}

TEST_F(Transactions, MetadataTests)
{
    exec("CREATE GENERATOR G_TEST");
    exec("CREATE PROCEDURE P_TEST AS BEGIN EXIT; END");
    exec("CREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN END");
    struct Case {
        const char *what;
        bool expected;
        bool actual;
    };
    // Every lookup runs while this table is being built, before the first check. Lower-case names
    // such as "t" and "p_test" must match the engine's upper-case ones. The last entry would be
    // true if the name were pasted into the query as SQL; it has to be compared as a plain name.
    const Case cases[] = {
        {"table", true, db.tableExists("t")},
        {"no table", false, db.tableExists("NOPE")},
        {"column", true, db.columnExists("T", "id")},
        {"no column", false, db.columnExists("T", "NOPE")},
        {"trigger", true, db.triggerExists("T_BI")},
        {"no trigger", false, db.triggerExists("T_NOPE")},
        {"procedure", true, db.procedureExists("p_test")},
        {"no procedure", false, db.procedureExists("P_NOPE")},
        {"generator", true, db.generatorExists("G_TEST")},
        {"no generator", false, db.generatorExists("G_NOPE")},
        {"quote in name", false, db.tableExists("T' OR '1'='1")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST_F(Transactions, GeneratorsCanBeSetToAnyValue)
{
    exec("CREATE SEQUENCE G_KEY");
    EXPECT_EQ(db.nextGeneratorValue("G_KEY"), 1);
    EXPECT_EQ(db.nextGeneratorValue("g_key"), 2);
    // The second argument is the step: 2 plus 10 gives 12. Without it the generator advances by 1.
    EXPECT_EQ(db.nextGeneratorValue("G_KEY", 10), 12);
    // After setting v, the next value is v + 1, so 41 gives 42. The value 5000000000 does not fit
    // in 32 bits and shows that the whole path is 64-bit.
    for (std::int64_t v : {std::int64_t(0), std::int64_t(41), std::int64_t(5000000000)}) {
        db.setGenerator("G_KEY", v);
        EXPECT_EQ(db.nextGeneratorValue("G_KEY"), v + 1);
    }
    EXPECT_THROW(db.nextGeneratorValue("G_NOPE"), DatabaseError);
}

TEST(Connections, FailedConnectCarriesTheEngineText)
{
    gc::test::TempDir dir;
    Connection c;
    c.setParams(embedded(dir.filePath("missing.fdb")));
    // The exception is caught by hand because its text and codes are checked, not only its type.
    // The failure after connect() covers the case where nothing is thrown.
    try {
        c.connect();
        ADD_FAILURE() << "connected to a missing file";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("missing.fdb"))) << e.message().toStdString();
        EXPECT_NE(e.gdsCode(), 0);
        EXPECT_NE(e.sqlCode(), 0);
    }
    EXPECT_FALSE(c.connected());
}

// Only the text is split here; nothing connects. A single letter before the colon is a drive, so
// "C:\\GC\\GESTION.FDB" has no host, while "srv:C:/GC/G.FDB" has host srv and keeps the drive in
// its path. The port defaults to 3050, surrounding spaces are dropped, and the connection string
// shows the port only when there is a host.
TEST(Connections, DatabaseTextGivesHostAndPath)
{
    struct Case {
        const char *text;
        const char *host;
        int port;
        const char *path;
        const char *conn;
    };
    const Case cases[] = {
        {"/data/GESTION.FDB", "", 3050, "/data/GESTION.FDB", "/data/GESTION.FDB"},
        {"serveur:/data/GESTION.FDB", "serveur", 3050, "/data/GESTION.FDB", "serveur/3050:/data/GESTION.FDB"},
        {"10.0.0.2/3051:D:\\GC\\GESTION.FDB", "10.0.0.2", 3051, "D:\\GC\\GESTION.FDB",
         "10.0.0.2/3051:D:\\GC\\GESTION.FDB"},
        {"C:\\GC\\GESTION.FDB", "", 3050, "C:\\GC\\GESTION.FDB", "C:\\GC\\GESTION.FDB"},
        {" srv:C:/GC/G.FDB ", "srv", 3050, "C:/GC/G.FDB", "srv/3050:C:/GC/G.FDB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Connection conn;
        conn.setDatabase(QString::fromLatin1(c.text));
        EXPECT_EQ(conn.params().host, QLatin1String(c.host));
        EXPECT_EQ(conn.params().port, c.port);
        EXPECT_EQ(conn.params().path, QLatin1String(c.path));
        EXPECT_EQ(conn.connectionString(), QLatin1String(c.conn));
    }
}

TEST_F(Transactions, PathChangesOnlyWhileClosed)
{
    // The fixture has left `db` connected, which is why the change is refused. After the close the
    // same call is accepted, and finding T proves that the connection reached the right file.
    EXPECT_THROW(db.setDatabase("/elsewhere.fdb"), UsageError);
    db.close();
    db.setDatabase(path);
    db.connect();
    EXPECT_TRUE(db.tableExists("T"));
}

// With a lock timeout, a writer that meets another's pending change of the same row fails after
// about that many seconds instead of waiting for it; set back to 0, it waits again.
TEST_F(Transactions, ALockTimeoutBoundsTheWaitForAnotherWriter)
{
    Transaction held(other);
    changePendingOnOther(held);
    db.setLockTimeout(1);
    EXPECT_EQ(db.lockTimeout(), 1);
    QElapsedTimer timer;
    timer.start();
    {
        Transaction t(db);
        Statement s(db, &t);
        s.setSql("UPDATE C SET N = N + 10 WHERE ID = 1");
        EXPECT_THROW(s.execute(), DatabaseError);
    }
    // The bounds are loose around the one-second timeout: 900 ms allows for timer rounding, and
    // 5000 ms for a slow machine while still excluding an endless wait.
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_LT(timer.elapsed(), 5000);

    db.setLockTimeout(0);
    std::atomic<bool> done {false};
    // The thread uses `db` while the test thread touches only `other`, through `held`, until the
    // join. Keep it so: the two threads must not work on `db` together.
    std::thread waiting([&] {
        Transaction t(db);
        Statement s(db, &t);
        s.setSql("UPDATE C SET N = N + 10 WHERE ID = 1");
        s.execute();
        t.commit();
        done = true;
    });
    // Longer than the earlier timeout of one second, so a timeout still in force would have ended
    // the wait by now.
    QThread::msleep(1500);
    EXPECT_FALSE(done.load());
    held.commit();
    waiting.join();
    Statement n(db);
    n.setSql("SELECT N FROM C WHERE ID = 1");
    EXPECT_EQ(n.scalar().toInt(), 11);
}

} // namespace
} // namespace gc::db::testing

namespace gc::db::testing {
namespace {

// Run-time DDL on a table whose rows a cursor of the same attachment is reading.
TEST_F(Transactions, DdlWhileACursorIsOpen)
{
    exec("INSERT INTO T VALUES (1)");
    exec("INSERT INTO T VALUES (2)");
    Statement reading(db);
    reading.setSql("SELECT ID FROM T ORDER BY ID");
    reading.open();
    // The first row is fetched before the DDL, so the cursor is in the middle of its result when
    // the table changes. The fetch after the DDL must still deliver row 2.
    ASSERT_TRUE(reading.fetch());

    exec("ALTER TABLE T ADD NOTE VARCHAR(10) DEFAULT 'x'");
    exec("CREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN NEW.NOTE = 'trigger'; END");
    // The trigger would set NOTE to 'trigger'. Switched off, it leaves the column default, so the
    // row inserted below reads 'x'.
    exec("ALTER TRIGGER T_BI INACTIVE");

    ASSERT_TRUE(reading.fetch());
    EXPECT_EQ(reading.value(0).toInt(), 2);
    reading.close();
    EXPECT_TRUE(db.columnExists("T", "NOTE"));
    exec("INSERT INTO T (ID) VALUES (3)");
    EXPECT_EQ(scalar("SELECT NOTE FROM T WHERE ID = 3").toString(), QStringLiteral("x"));
}

} // namespace
} // namespace gc::db::testing

namespace gc::db::testing {
namespace {

// Two writers of one row, as two workstations posting lines of the same customer: the second
// waits for the first, meets the engine's update conflict when the first commits, and is run
// again on the committed row; both increments are kept. A statement that fails for another
// reason is not run again.
TEST_F(Transactions, AWriteThatMetAConcurrentUpdateRunsAgainOnTheCommittedRow)
{
    Transaction held(other);
    changePendingOnOther(held);
    std::atomic<bool> done {false};
    // Written by the thread and read only after the join, so it needs no lock; `done` is read
    // while the thread runs and is therefore atomic.
    std::string error;
    std::thread second([&] {
        // An exception leaving the thread function would end the whole program, so it is kept as
        // text and checked after the join.
        try {
            Connection c;
            c.setParams(embedded(path));
            c.connect();
            Statement s(c);
            s.setSql("UPDATE C SET N = N + 10 WHERE ID = 1");
            s.execute();
            c.defaultTransaction().commit();
            c.close();
        } catch (const std::exception &e) {
            error = e.what();
        }
        done = true;
    });
    QThread::msleep(300); // the second writer is waiting for the row by now
    EXPECT_FALSE(done.load());
    held.commit();
    second.join();
    EXPECT_EQ(error, "");
    Statement n(db);
    n.setSql("SELECT N FROM C WHERE ID = 1");
    // 0 + 1 + 10. A result of 10 would mean the first increment was overwritten, and 1 that the
    // second was never applied.
    EXPECT_EQ(n.scalar().toInt(), 11);

    Statement bad(db);
    // Key 1 already exists in C, a failure that running the statement again could not cure, so the
    // error must reach the caller.
    bad.setSql("INSERT INTO C VALUES (1, 5)");
    EXPECT_THROW(bad.execute(), DatabaseError);
}

} // namespace
} // namespace gc::db::testing
