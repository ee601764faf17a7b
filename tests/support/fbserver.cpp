/*
 * Runs a private Firebird server process on a loopback port. The constructor picks a port, writes
 * the configuration, has isql create the security database, then starts the server, changing port
 * when another program holds the chosen one. Stopping and starting reuse the same process object,
 * port and root folder, so the databases outlive a restart. To tell its own listener from a
 * stranger's, the code matches socket inodes in the system's TCP tables with the descriptors of
 * the process.
 */
#include "tests/support/fbserver.h"

#include "platform/db/fbenv.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QThread>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#ifndef GC_FIREBIRD_SERVER_PROGRAM
// Must stay a string literal: start() joins it to its error text at compile time.
#define GC_FIREBIRD_SERVER_PROGRAM "/usr/sbin/firebird"
#endif

namespace gc::test {

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// True when nothing listens on the loopback port and it can be bound.
bool portFree(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    // Connections lingering from a server that has just stopped do not block the bind with this
    // option; a socket still listening on the port does.
    const int one = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = loopback(port);
    const bool ok = ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// A port the system gives out now (a race with another process is unlikely on a test machine).
int anyFreePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        throw std::runtime_error("no socket for a free port");
    // Port 0 lets the system choose, and getsockname reads the choice back. Closing the socket
    // releases the port, so the number returned is not reserved.
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        ::close(s);
        throw std::runtime_error("no free port");
    }
    ::close(s);
    return ntohs(a.sin_port);
}

// The inodes of the sockets listening on the loopback `port`, as the system lists them;
// nothing when it does not list them.
std::optional<QSet<QByteArray>> listeningSockets(int port)
{
    std::optional<QSet<QByteArray>> inodes;
    // The tables write ports as four uppercase hexadecimal digits: 3050 is searched as ":0BEA".
    // The colon and the padding make the suffix match the whole port.
    const QByteArray local = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f {QLatin1String(table)};
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // An empty set means the tables were read and nobody listens; no set at all means neither
        // table could be opened. listensOn() treats the two differently.
        if (!inodes)
            inodes.emplace();
        f.readLine(); // the heading
        while (!f.atEnd()) {
            // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
            const QList<QByteArray> w = f.readLine().simplified().split(' ');
            // State 0A is a listening socket. The paired columns (tx:rx, tr:when) count as one
            // word each, which puts the inode at index 9.
            if (w.size() > 9 && w.at(1).endsWith(local) && w.at(3) == "0A")
                inodes->insert(w.at(9));
        }
    }
    return inodes;
}

QProcessEnvironment serverEnvironment(const QString &root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root + QStringLiteral("/lock"));
    env.insert(QStringLiteral("FIREBIRD_MSG"), root);
    return env;
}

} // namespace

bool accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in a = loopback(port);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

bool listensOn(qint64 pid, int port)
{
    const std::optional<QSet<QByteArray>> sockets = listeningSockets(port);
    if (!sockets)
        return accepts(port); // the system does not tell: a connection does, if not whose
    if (sockets->isEmpty() || pid <= 0)
        return false;
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    // For QDir a socket is neither a file nor a folder, so without the System filter its
    // descriptor would not be listed.
    for (const QString &fd : QDir(fds).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        char target[64];
        // readlink adds no terminator, so the length comes from n. For "socket:[12345]" n is 14:
        // skipping 8 characters and taking 14 - 9 = 5 leaves "12345".
        const ssize_t n =
            ::readlink(QFile::encodeName(fds + QLatin1Char('/') + fd).constData(), target, sizeof target - 1);
        // "socket:[<inode>]"
        if (n > 9 && std::strncmp(target, "socket:[", 8) == 0 && sockets->contains(QByteArray(target + 8, int(n) - 9)))
            return true;
    }
    return false;
}

QByteArray loopbackServerConfiguration(int port, const QString &security)
{
    return QStringLiteral("ServerMode = Super\n"
                          "RemoteServicePort = %1\n"
                          "RemoteBindAddress = 127.0.0.1\n"
                          "SecurityDatabase = %2\n"
                          "UdfAccess = None\n")
        .arg(port)
        .arg(security)
        .toUtf8();
}

// Keeps port_ and the written configuration in step. The process must be stopped at this point, as
// a running server would keep listening on its former port.
void FirebirdServer::configure(int port)
{
    port_ = port;
    const QByteArray conf = "# The server of one test: its own port, security database and lock folder.\n"
                            + loopbackServerConfiguration(port_, root_ + QStringLiteral("/security3.fdb"));
    gc::db::prepareEngineRoot(root_, conf);
}

FirebirdServer::FirebirdServer(int preferredPort) : root_(dir_.filePath(QStringLiteral("server")))
{
    configure(preferredPort > 0 && portFree(preferredPort) ? preferredPort : anyFreePort());
    const QString security = root_ + QStringLiteral("/security3.fdb");
    QDir().mkpath(root_ + QStringLiteral("/lock"));

    // The security database, with the administrator the program signs in as.
    QProcess isql;
    isql.setProcessEnvironment(serverEnvironment(root_));
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // The script's path names no host, so isql creates the file through the embedded engine,
    // before any server runs.
    isql.start(isqlProgram(), {QStringLiteral("-q")});
    isql.write(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA';\n"
                              "CREATE USER SYSDBA PASSWORD 'masterkey' USING PLUGIN Srp;\n"
                              "COMMIT;\n")
                   .arg(security)
                   .toUtf8());
    // End of input makes isql finish; otherwise it would wait for more statements until the
    // timeout below.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || isql.exitCode() != 0 || !QFile::exists(security))
        throw std::runtime_error("cannot make the server's security database: " + isql.readAll().toStdString());

    process_.setProcessEnvironment(serverEnvironment(root_));
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps the output of earlier attempts and restarts for log().
    process_.setStandardOutputFile(root_ + QStringLiteral("/server.out"), QIODevice::Append);
    // The port was free when chosen, but another test's server may take it first: this one
    // then cannot listen, and starts again on another port.
    for (int attempt = 1;; ++attempt) {
        try {
            start();
            return;
        } catch (const PortTaken &) {
            // start() returns at once while the process runs, so it has to be stopped before the
            // next port is tried. Errors other than PortTaken leave the loop immediately.
            stop();
            if (attempt == 3)
                throw std::runtime_error("no port of its own for the server: " + log().toStdString());
            configure(anyFreePort());
        }
    }
}

void FirebirdServer::start()
{
    if (process_.state() != QProcess::NotRunning)
        return;
    process_.start(QStringLiteral(GC_FIREBIRD_SERVER_PROGRAM), {});
    if (!process_.waitForStarted(10000))
        throw std::runtime_error("cannot start " GC_FIREBIRD_SERVER_PROGRAM);
    // Listening on the port is not enough: it must be this server that listens there.
    for (int i = 0; i < 300; ++i) {
        // Up to 300 checks 50 ms apart, about 15 seconds for the server to begin listening.
        if (listensOn(process_.processId(), port_))
            return;
        if (process_.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    // Tested before the stopped process: a server that lost its port may have exited too, and the
    // constructor retries on PortTaken alone.
    if (accepts(port_))
        throw PortTaken("another program listens on port " + std::to_string(port_));
    if (process_.state() == QProcess::NotRunning)
        throw std::runtime_error("the server stopped at start: " + log().toStdString());
    throw std::runtime_error("the server does not listen: " + log().toStdString());
}

void FirebirdServer::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // Asks for an orderly shutdown first and kills the process only after 10 seconds.
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

FirebirdServer::~FirebirdServer() { stop(); }

QString FirebirdServer::database(const QString &path) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(port_).arg(path);
}

QString FirebirdServer::log() const
{
    QString text;
    // The captured output comes first, then the engine's own log; a file that cannot be opened is
    // skipped.
    for (const char *name : {"/server.out", "/firebird.log"}) {
        QFile f(root_ + QLatin1String(name));
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(f.readAll());
    }
    return text;
}

} // namespace gc::test
