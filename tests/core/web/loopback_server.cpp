#include "tests/core/web/loopback_server.h"

#include "platform/db/fbenv.h"
#include "tests/support/fbserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gc::test {

namespace {

const char *const kServerProgram = "/usr/sbin/firebird";

// A port of the loopback interface that nobody listens on now.
int freeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

void copyFiles(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &f : QDir(from).entryInfoList(QDir::Files))
        QFile::copy(f.absoluteFilePath(), to + QLatin1Char('/') + f.fileName());
}

} // namespace

LoopbackServer::LoopbackServer() = default;

LoopbackServer::~LoopbackServer() { stop(); }

QProcessEnvironment LoopbackServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root_.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root_.filePath(QStringLiteral("lock")));
    env.insert(QStringLiteral("FIREBIRD_MSG"), root_.path());
    return env;
}

bool LoopbackServer::prepareRoot()
{
    if (!QFileInfo(QLatin1String(kServerProgram)).isExecutable()) {
        why_ = QStringLiteral("no Firebird server program (%1): package firebird3.0-server")
                   .arg(QLatin1String(kServerProgram));
        return false;
    }
    const QString system = gc::db::systemFirebirdRoot();
    for (const char *name : {"plugins", "UDF", "lib", "firebird.msg", "plugins.conf"}) {
        const QString target = system + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo::exists(target))
            QFile::link(target, root_.filePath(QLatin1String(name)));
    }
    // The character-set module is refused through a link: the folder holds copies.
    copyFiles(system + QStringLiteral("/intl"), root_.filePath(QStringLiteral("intl")));
    QDir().mkpath(root_.filePath(QStringLiteral("lock")));

    return writeConfiguration();
}

// The configuration for a loopback port nobody listens on now.
bool LoopbackServer::writeConfiguration()
{
    port_ = freeLoopbackPort();
    if (port_ == 0) {
        why_ = QStringLiteral("no free loopback port");
        return false;
    }
    const QString security = root_.filePath(QStringLiteral("security3.fdb"));
    QFile conf(root_.filePath(QStringLiteral("firebird.conf")));
    QFile aliases(root_.filePath(QStringLiteral("databases.conf")));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !aliases.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        why_ = QStringLiteral("cannot write the server configuration");
        return false;
    }
    conf.write(loopbackServerConfiguration(port_, security));
    aliases.write(QStringLiteral("security.db = %1\n").arg(security).toUtf8());
    return true;
}

// Runs isql on the private root with the given input; false with why() when it fails or
// does not end within a minute.
bool LoopbackServer::runIsql(const QStringList &arguments, const QByteArray &input)
{
    QProcess isql;
    isql.setProcessEnvironment(environment());
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(gc::test::isqlProgram(), arguments);
    if (!isql.waitForStarted()) {
        why_ = QStringLiteral("isql does not start");
        return false;
    }
    isql.write(input);
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000)) {
        isql.kill();
        isql.waitForFinished();
        why_ = QStringLiteral("isql did not end");
        return false;
    }
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0) {
        why_ = QString::fromLocal8Bit(isql.readAll());
        return false;
    }
    return true;
}

// The server's own security database, made empty (the authentication plugin lays out its
// tables on first use), with an administrator who has the password the tests use.
bool LoopbackServer::makeSecurityDatabase()
{
    const QString security = root_.filePath(QStringLiteral("security3.fdb"));
    if (!runIsql({QStringLiteral("-q")}, QStringLiteral("CREATE DATABASE '%1';\nQUIT;\n").arg(security).toUtf8())) {
        why_ = QStringLiteral("cannot create the security database: ") + why_;
        return false;
    }
    if (!runIsql({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), security},
                 "CREATE OR ALTER USER SYSDBA PASSWORD 'masterkey' USING PLUGIN Srp;\nCOMMIT;\nQUIT;\n")) {
        why_ = QStringLiteral("cannot set the administrator's password: ") + why_;
        return false;
    }
    return true;
}

bool LoopbackServer::start()
{
    if (running())
        return true;
    if (!prepareRoot() || !makeSecurityDatabase())
        return false;
    // The port was free when chosen; should another program take it first, the server
    // cannot listen and ends: try again on another one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0 && !writeConfiguration())
            return false;
        if (launch())
            return true;
    }
    return false;
}

bool LoopbackServer::launch()
{
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(environment());
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // The server goes with the test process, however that ends.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_->start(QLatin1String(kServerProgram), {});
    if (!process_->waitForStarted()) {
        why_ = QStringLiteral("the server does not start");
        process_.reset();
        return false;
    }
    // Another program may hold the port: a connection then succeeds, but not to this server.
    const bool up =
        waitUntil([this] { return listensOn(process_->processId(), port_) || process_->state() != QProcess::Running; });
    if (!up || process_->state() != QProcess::Running) {
        why_ = QStringLiteral("the server did not come up: ") + QString::fromLocal8Bit(process_->readAll());
        stop();
        return false;
    }
    return true;
}

void LoopbackServer::stop()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        // The listener may sleep in its wait for clients without noticing the request:
        // a connection wakes it. Past the limit the server is killed.
        QDeadlineTimer limit(15000);
        do
            accepts(port_);
        while (!process_->waitForFinished(100) && !limit.hasExpired());
        if (process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished(10000);
        }
    }
    process_.reset();
}

bool LoopbackServer::running() const { return process_ && process_->state() == QProcess::Running; }

QString LoopbackServer::database(const QString &path) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(port_).arg(path);
}

} // namespace gc::test
