#pragma once
// A Firebird server of a test's own: its root, configuration and security database in a
// folder of the test, listening on the loopback interface. Workstations reach it through
// "127.0.0.1/<port>:<path>" with the program's usual account (SYSDBA / masterkey).

#include "tests/support/testsupport.h"

#include <QProcess>
#include <QString>

#include <stdexcept>

namespace gc::test {

// Whether a connection to the loopback `port` succeeds (whoever listens there).
bool accepts(int port);

// Whether the process `pid` is the one listening on the loopback `port` (a connection that
// succeeds may reach another program that holds the port).
bool listensOn(qint64 pid, int port);

// The firebird.conf of a test's own server: listening on `port` of the loopback interface only,
// with `security` as its security database and no external functions.
QByteArray loopbackServerConfiguration(int port, const QString &security);

class FirebirdServer {
public:
    // Starts the server on `port` when it is free, otherwise (or with 0) on a free port of the
    // system. A test that stops and starts its server takes 0: a well-known port left free a
    // moment could be taken by another test's server.
    // Throws std::runtime_error when it cannot start (the message says why).
    explicit FirebirdServer(int preferredPort = 3050);
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer &) = delete;
    FirebirdServer &operator=(const FirebirdServer &) = delete;

    int port() const { return port_; }
    // Stops the server as a shutdown would (its clients' attachments are cut), and starts it
    // again on the same port with the same databases.
    void stop();
    void start();

    // The connection text of a database file on this server.
    QString database(const QString &path) const;
    // What the server wrote to its log (for a failing test's message).
    QString log() const;

    // Thrown by start() when another program listens on the server's port.
    struct PortTaken : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

private:
    void configure(int port);

    TempDir dir_;
    QString root_;
    int port_ = 0;
    QProcess process_;
};

} // namespace gc::test
