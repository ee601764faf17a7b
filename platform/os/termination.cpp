/*
 * Turns termination signals into ordinary calls from the event loop. The handler writes the signal
 * number into a pipe, a socket notifier wakes on the read end, and readSignals sets the end flag
 * and runs the callback. The pipe and the previous handlers are process-wide, so one object at a
 * time can be installed.
 */
#include "platform/os/termination.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace gc::os {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe the handler writes the signal number into; -1 when none.
volatile sig_atomic_t g_writeFd = -1;
int g_readFd = -1;
struct sigaction g_previous[sizeof(kSignals) / sizeof(kSignals[0])];
bool g_endRequested = false;

void onSignal(int signal)
{
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const int fd = g_writeFd;
    if (fd >= 0) {
        const unsigned char n = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &n, 1);
    }
    errno = saved;
}

} // namespace

TerminationRequests::TerminationRequests(std::function<void(int)> onRequest, QObject *parent)
    : QObject(parent), onRequest_(std::move(onRequest))
{
    if (g_writeFd >= 0)
        return; // one receiver for the process
    int fds[2];
    // Non-blocking on both ends: a full pipe must not stall the handler, and the read loop must
    // end when the pipe is empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_readFd = fds[0];
    g_writeFd = fds[1];

    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // The pipe exists before the handlers, so a signal arriving before the notifier is set up
    // waits in it.
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);

    notifier_ = new QSocketNotifier(g_readFd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readSignals(); });
    installed_ = true;
}

TerminationRequests::~TerminationRequests()
{
    if (!installed_)
        return;
    // The handlers go first, then the notifier, and the descriptors last, so that neither is left
    // using a closed one.
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    const int writeFd = g_writeFd;
    g_writeFd = -1;
    delete notifier_;
    ::close(writeFd);
    ::close(g_readFd);
    g_readFd = -1;
}

void TerminationRequests::readSignals()
{
    unsigned char n = 0;
    while (::read(g_readFd, &n, 1) == 1) {
        g_endRequested = true;
        if (onRequest_)
            onRequest_(int(n));
    }
}

bool endRequested() { return g_endRequested; }

void setEndRequested(bool requested) { g_endRequested = requested; }

} // namespace gc::os
