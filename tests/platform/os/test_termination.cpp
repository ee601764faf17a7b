#include "platform/os/termination.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>
#include <vector>

using namespace gc::os;

namespace {

// Runs the event loop until `done` or five seconds pass.
template <class F> bool processUntil(F done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

// An outside request to end reaches the main thread as a call, once per signal, and the
// process keeps running until the program decides to end; afterwards the default comes back.
TEST(TerminationRequests, EachSignalBecomesOneCallOnTheMainThread)
{
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    std::vector<int> received;
    {
        TerminationRequests requests([&](int s) { received.push_back(s); });
        ASSERT_TRUE(requests.installed());
        // A second receiver in the same process is refused; the first keeps working.
        TerminationRequests second([&](int) { received.push_back(-1); });
        EXPECT_FALSE(second.installed());

        for (int s : {SIGTERM, SIGINT, SIGHUP})
            ASSERT_EQ(std::raise(s), 0);
        EXPECT_TRUE(processUntil([&] { return received.size() == 3; }));
        EXPECT_EQ(received, (std::vector<int> {SIGTERM, SIGINT, SIGHUP}));
    }
    struct sigaction now { };
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}
