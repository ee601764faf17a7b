// A database server that stops and comes back under a running program: the next use of the
// connection attaches again, the open datasets are read again on the row they were on, and a
// transaction whose unconfirmed work went with the old attachment refuses to commit the rest.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/errors.h"
#include "platform/db/events.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/fbserver.h"
#include "tests/support/testsupport.h"

#include <QThread>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gc::db::testing {
namespace {

constexpr int kRows = 50;
// Past the time a server attachment may stay unused without being checked.
constexpr unsigned long kIdleMs = 1200;

// Codes the engine gives when an attachment is gone or no server answers.
bool lostOrUnreachable(const DatabaseError &e)
{
    for (long code : {335544726L, 335544727L, 335544648L, 335544856L, 335544721L})
        if (e.hasCode(code))
            return true;
    return false;
}

class ServerComesBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        gc::test::ensureEngine();
        path = gc::test::freshDatabase();
        {
            Connection local;
            local.setDatabase(path);
            local.connect();
            run(local, "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
            for (int i = 1; i <= kRows; ++i)
                run(local, QStringLiteral("INSERT INTO T VALUES (%1, 'ROW %1')").arg(i));
            local.close();
        }
        try {
            server = std::make_unique<gc::test::FirebirdServer>(0);
        } catch (const std::exception &e) {
            FAIL() << e.what();
        }
        db.setDatabase(server->database(path));
        db.connect();
        rows.setConnection(&db);
        rows.setSql(QStringLiteral("SELECT ID, NAME FROM T ORDER BY ID"));
        rows.setKeyFields(QStringLiteral("ID"));
        rows.setFetchPacket(10); // its cursor is still open when the server goes
        rows.open();
        ASSERT_TRUE(rows.locate(QStringLiteral("ID"), Value(7)));
    }
    void TearDown() override
    {
        rows.close();
        db.close();
    }
    static void run(Connection &c, const QString &sql, Transaction *t = nullptr)
    {
        Statement s(c, t);
        s.setSql(sql);
        s.execute();
    }
    std::int64_t count(const QString &where = QStringLiteral("1 = 1"))
    {
        Statement s(db);
        s.setSql(QStringLiteral("SELECT COUNT(*) FROM T WHERE ") + where);
        return s.scalar().toInt();
    }
    void restart()
    {
        server->stop();
        server->start();
    }

    QString path;
    std::unique_ptr<gc::test::FirebirdServer> server;
    Connection db;
    Dataset rows {QStringLiteral("T")};
};

// The tests' servers take a port that was free when chosen; one is up only when it is the
// program listening there, not when a connection to the port succeeds (another program may
// hold it).
TEST(TestServer, TheListenerOfAPortIsKnownByItsProcess)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len), 0);
    const int port = ntohs(a.sin_port);
    EXPECT_FALSE(gc::test::listensOn(::getpid(), port)); // bound, not yet listening
    ASSERT_EQ(::listen(s, 1), 0);
    EXPECT_TRUE(gc::test::listensOn(::getpid(), port));
    EXPECT_FALSE(gc::test::listensOn(::getppid(), port));
    ::close(s);
    EXPECT_FALSE(gc::test::listensOn(::getpid(), port));
}

TEST_F(ServerComesBack, TheNextUseAttachesAgainWithTheDatasetsOnTheirRows)
{
    restart();
    QThread::msleep(kIdleMs);
    EXPECT_EQ(count(), kRows) << server->log().toStdString();
    EXPECT_TRUE(db.connected());
    // Read again on the row it was on, every row there (not only those fetched before).
    ASSERT_TRUE(rows.active());
    EXPECT_EQ(rows.fieldByName(QStringLiteral("ID")).asInteger(), 7);
    EXPECT_EQ(rows.recordCount(), kRows);
    // Writing works as before.
    run(db, QStringLiteral("INSERT INTO T VALUES (%1, 'NEW')").arg(kRows + 1));
    EXPECT_EQ(count(QStringLiteral("NAME = 'NEW'")), 1);
}

TEST_F(ServerComesBack, EventsListenedToAreRegisteredAgain)
{
    gc::test::ensureApp();
    EventListener listener(db);
    listener.setNames({QStringLiteral("T_CHANGED")});
    int received = 0;
    listener.setHandler([&received](const QString &, int) { ++received; });
    listener.start();
    restart();
    QThread::msleep(kIdleMs);
    EXPECT_EQ(count(), kRows);
    EXPECT_TRUE(listener.isRunning());
    Connection poster;
    poster.setDatabase(server->database(path));
    poster.connect();
    run(poster, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'T_CHANGED'; END"));
    EXPECT_TRUE(gc::test::waitUntil([&] { return received > 0; }));
}

TEST_F(ServerComesBack, AFailedUseIsToldAndTheUseAfterItWorks)
{
    // Used at once, before the idle check: the statement may meet the dead attachment.
    Statement s(db);
    s.setSql(QStringLiteral("SELECT COUNT(*) FROM T"));
    EXPECT_EQ(s.scalar().toInt(), kRows);
    restart();
    try {
        EXPECT_EQ(s.scalar().toInt(), kRows);
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(lostOrUnreachable(e)) << e.message().toStdString();
    }
    EXPECT_EQ(s.scalar().toInt(), kRows);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("ID")).asInteger(), 7);
}

TEST_F(ServerComesBack, WhileTheServerIsAwayEachUseFailsAndTheFirstAfterItsReturnWorks)
{
    server->stop();
    QThread::msleep(kIdleMs);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            count();
            ADD_FAILURE() << "a use with the server away succeeded";
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(lostOrUnreachable(e)) << e.message().toStdString();
        }
    }
    // The rows fetched before stay readable meanwhile.
    ASSERT_TRUE(rows.active());
    EXPECT_EQ(rows.fieldByName(QStringLiteral("ID")).asInteger(), 7);
    server->start();
    EXPECT_EQ(count(), kRows);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("ID")).asInteger(), 7);
    EXPECT_EQ(rows.recordCount(), kRows);
}

TEST_F(ServerComesBack, UnconfirmedWorkOfALostTransactionIsNeverCompletedAlone)
{
    Transaction work(db);
    run(db, QStringLiteral("INSERT INTO T VALUES (101, 'FIRST HALF')"), &work);
    restart();
    QThread::msleep(kIdleMs);
    // The second half would start a new transaction on the new attachment: refused, so is the commit.
    EXPECT_THROW(run(db, QStringLiteral("INSERT INTO T VALUES (102, 'SECOND HALF')"), &work), DatabaseError);
    EXPECT_THROW(work.commit(), DatabaseError);
    work.rollback();
    EXPECT_EQ(count(QStringLiteral("ID > 100")), 0);
    // Rolled back, the transaction serves again.
    run(db, QStringLiteral("INSERT INTO T VALUES (103, 'AGAIN')"), &work);
    work.commit();
    EXPECT_EQ(count(QStringLiteral("ID > 100")), 1);
}

// A line being inserted under a document when the server comes back: the document's rows are
// not read again under the line (which would post it inside its own post, then drop the row
// being written), the line is written once and stays the current row.
TEST_F(ServerComesBack, ALineBeingInsertedUnderItsDocumentIsWrittenOnce)
{
    {
        Connection local;
        local.setDatabase(server->database(path));
        local.connect();
        // No primary key: a row written twice is seen, not refused.
        run(local, QStringLiteral("CREATE TABLE L (LIG_ID INTEGER NOT NULL, ID INTEGER, QTY INTEGER)"));
        run(local, QStringLiteral("INSERT INTO L VALUES (1, 7, 1)"));
        local.close();
    }
    db.setAutoCommit(true); // as the folder's connection: each line is committed once posted
    DataSource documents(&rows);
    Dataset lines {QStringLiteral("L")};
    lines.setConnection(&db);
    lines.setSql(QStringLiteral("SELECT LIG_ID, ID, QTY FROM L WHERE ID = :ID ORDER BY LIG_ID"));
    lines.setUpdatingTable(QStringLiteral("L"));
    lines.setKeyFields(QStringLiteral("LIG_ID"));
    lines.setMasterSource(&documents);
    lines.open();
    ASSERT_EQ(lines.recordCount(), 1);

    for (int lig = 2; lig <= 3; ++lig) {
        ASSERT_TRUE(lines.append());
        lines.fieldByName(QStringLiteral("LIG_ID")).setAsInteger(lig);
        lines.fieldByName(QStringLiteral("QTY")).setAsInteger(lig);
        EXPECT_EQ(lines.fieldByName(QStringLiteral("ID")).asInteger(), 7);
        restart();
        QThread::msleep(kIdleMs);
        bool posted = false;
        EXPECT_NO_THROW(posted = lines.post()) << server->log().toStdString();
        EXPECT_TRUE(posted);
        EXPECT_FALSE(lines.isEditing());
        EXPECT_EQ(count(), kRows);
        Statement s(db);
        s.setSql(QStringLiteral("SELECT COUNT(*) FROM L WHERE LIG_ID = %1 AND ID = 7").arg(lig));
        EXPECT_EQ(s.scalar().toInt(), 1) << "line " << lig;
        EXPECT_EQ(rows.fieldByName(QStringLiteral("ID")).asInteger(), 7);
        EXPECT_EQ(lines.recordCount(), lig);
    }
    // The document's rows are read again at their next refresh, the lines with them.
    rows.refresh();
    EXPECT_EQ(rows.recordCount(), kRows);
    EXPECT_EQ(lines.recordCount(), 3);
    lines.close();
}

} // namespace
} // namespace gc::db::testing
