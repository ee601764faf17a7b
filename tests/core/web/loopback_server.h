#pragma once
// A private Firebird server for tests that need two client processes' worth of attachments
// (workstations) on one database: started on a free loopback port with a configuration root
// of its own (its own security database, lock folder and log), stopped when the object goes.

#include "tests/support/testsupport.h"

#include <QProcess>
#include <QString>
#include <memory>

namespace gc::test {

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    // Prepares the root and starts the server; false with why() when it cannot run here.
    bool start();
    void stop();
    bool running() const;
    const QString &why() const { return why_; }

    int port() const { return port_; }
    // The database string of a file as a client of this server names it ("127.0.0.1/port:path").
    QString database(const QString &path) const;

private:
    bool prepareRoot();
    bool writeConfiguration();
    bool makeSecurityDatabase();
    bool launch();
    bool runIsql(const QStringList &arguments, const QByteArray &input);
    QProcessEnvironment environment() const;

    TempDir root_;
    QString why_;
    int port_ = 0;
    std::unique_ptr<QProcess> process_;
};

} // namespace gc::test
