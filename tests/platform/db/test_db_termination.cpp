// A request to end the program (SIGTERM at a shutdown or log-out) while databases are open:
// the engine's client library leaves it to the program, whose connections keep working until
// it closes them in order.
#include "test_db_fixture.h"

#include "platform/os/termination.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <csignal>

namespace gc::db::testing {
namespace {

// The program's receiver is installed before the client library loads, as at the start.
class EndRequest : public DbTest {
protected:
    void SetUp() override
    {
        gc::test::ensureApp();
        requests = std::make_unique<gc::os::TerminationRequests>([this](int s) { received.push_back(s); });
        ASSERT_TRUE(requests->installed());
        DbTest::SetUp();
    }
    std::vector<int> received;
    std::unique_ptr<gc::os::TerminationRequests> requests;
};

TEST_F(EndRequest, TheConnectionsStayUntilTheProgramClosesThem)
{
    exec("CREATE TABLE T (ID INTEGER)");
    exec("INSERT INTO T VALUES (1)");
    ASSERT_EQ(std::raise(SIGTERM), 0);
    QElapsedTimer t;
    t.start();
    while (received.empty() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(received, std::vector<int> {SIGTERM});
    QThread::msleep(300); // time for anything the engine would do on its own
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T").toInt(), 1);
    exec("INSERT INTO T VALUES (2)");
    db.close();
}

} // namespace
} // namespace gc::db::testing
