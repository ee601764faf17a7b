/*
 * Opens, watches and closes one Firebird attachment and lends it to the statements, transactions
 * and datasets registered with it. Parameters are set while it is closed; openAttachment() turns
 * them into a parameter block for a plain attach, a database creation or a change of service
 * state. Before use, ensureConnected() attaches if needed, or pings when a loss was counted or a
 * server attachment sat idle, and hands over to reconnect() when the server is gone. Closing and
 * reconnecting both release in the order signal, statements, transactions, attachment, because
 * each depends on what follows it.
 */
#include "platform/db/connection.h"
#include "platform/db/fbutil_p.h"
#include "platform/db/statement.h"
#include "platform/db/traffic.h"
#include "platform/db/transaction.h"

#include <QElapsedTimer>

#include <algorithm>
#include <functional>

namespace gc::db {

using detail::guarded;
using detail::Status;

// The three lists hold borrowed pointers: whoever registers an object must unregister it before it
// dies, or close() and reconnect() would call into freed memory.
struct Connection::Impl {
    ConnectParams params;
    // Null means closed; connected() looks at nothing else.
    Firebird::IAttachment *attachment = nullptr;
    // Lives as long as the connection, across closes and reconnections, and is kept out of
    // `transactions`.
    std::unique_ptr<Transaction> defaultTransaction;
    bool autoCommit = true;
    int lockTimeout = 0;
    // Set while close() runs, so that a slot or a rollback that comes back here neither closes
    // twice nor pings an attachment on its way out.
    bool closing = false;
    bool reconnecting = false;
    std::uint64_t lossesSeen = 0; // detail::connectionLossCount() when last checked
    QElapsedTimer sinceChecked;   // since the attachment was last known to be alive
    bool lostPending = false;     // attached again after a loss: reconnected() still to say
    std::vector<Dataset *> datasets;
    std::vector<Statement *> statements;
    std::vector<Transaction *> transactions;
};

namespace {

template <class T> void removeOne(std::vector<T *> &list, T *item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

// A plain identifier is stored in upper case; anything else is taken as written.
QString identifierName(const QString &name)
{
    // " clients " gives "CLIENTS", while "Mon Client" holds a blank and comes back trimmed but in
    // its own case. A single character outside the plain set is enough to keep the whole name as
    // written.
    const QString trimmed = name.trimmed();
    for (QChar c : trimmed) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) || c.unicode() > 127)
            return trimmed;
    }
    return trimmed.toUpper();
}

// Quoting makes the engine take the name letter for letter, so the upper-casing has to be done
// before: rdv_seq becomes "RDV_SEQ". A quote inside the name is doubled, so that it does not end
// the identifier.
QString quotedIdentifier(const QString &name)
{
    QString n = identifierName(name);
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// A static inside a function is built at its first use, so the account can be read during the
// start-up of other static objects.
DatabaseAccount &configuredAccount()
{
    static DatabaseAccount account;
    return account;
}

// User and password go as a pair: parameters that name a user but no password send none, rather
// than that user with the configured account's password. The caller must dispose of the returned
// block.
Firebird::IXpbBuilder *attachmentParams(Firebird::ThrowStatusWrapper *st, const ConnectParams &p)
{
    const bool own = !p.user.isEmpty();
    const QString user = own ? p.user : databaseAccount().user;
    const QString password = own ? p.password : databaseAccount().password;
    Firebird::IXpbBuilder *dpb = fbUtil()->getXpbBuilder(st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(st, isc_dpb_user_name, user.toUtf8().constData());
    // An empty password is left out of the block altogether, as accountToolArguments() leaves out
    // its option.
    if (!password.isEmpty())
        dpb->insertString(st, isc_dpb_password, password.toUtf8().constData());
    dpb->insertString(st, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(st, isc_dpb_sql_dialect, 3);
    return dpb;
}

} // namespace

const DatabaseAccount &databaseAccount() { return configuredAccount(); }

// Each option and its value are separate items of the list, so a value with a blank in it stays
// one argument when the list is handed over as such. With no password the result is just -user and
// the name.
QStringList accountToolArguments()
{
    const DatabaseAccount &account = databaseAccount();
    QStringList arguments {QStringLiteral("-user"), account.user};
    if (!account.password.isEmpty())
        arguments << QStringLiteral("-password") << account.password;
    return arguments;
}

namespace {

using ExtraParams = std::function<void(Firebird::ThrowStatusWrapper *, Firebird::IXpbBuilder *)>;

// An attachment to the database of `c` with `extra` (when given) added to the usual parameters;
// with `create`, the database is created by it. The parameter block is released either way.
Firebird::IAttachment *openAttachment(const Connection &c, bool create, const ExtraParams &extra)
{
    Status status;
    // Declared outside the try so that the handler can tell whether there is a block to dispose
    // of: it is still null when building it failed.
    Firebird::IXpbBuilder *dpb = nullptr;
    try {
        dpb = attachmentParams(&status, c.params());
        if (extra)
            extra(&status, dpb);
        // Kept in a variable of its own because constData() points into it for the whole call.
        const QByteArray where = c.connectionString().toUtf8();
        Firebird::IAttachment *a =
            create ? fbProvider()->createDatabase(&status, where.constData(), dpb->getBufferLength(&status),
                                                  dpb->getBuffer(&status))
                   : fbProvider()->attachDatabase(&status, where.constData(), dpb->getBufferLength(&status),
                                                  dpb->getBuffer(&status));
        dpb->dispose();
        keepProgramSignalHandlers();
        return a;
    } catch (const Firebird::FbException &e) {
        if (dpb)
            dpb->dispose();
        keepProgramSignalHandlers();
        // connect() relies on this conversion: it catches DatabaseError, not the engine's own
        // exception.
        detail::rethrow(e);
    }
}

// One attachment with `extra` added to the usual parameters, released at once.
void attachOnce(const QString &hostAndPath, const ExtraParams &extra)
{
    // This connection only carries the parameters. The attachment is returned to us and not stored
    // in it, so its destructor finds nothing to close and the detach is done by hand below. No
    // user is set, hence the configured account signs in.
    Connection target;
    target.setDatabase(hostAndPath);
    Firebird::IAttachment *a = openAttachment(target, false, extra);
    guarded([a] {
        Status status;
        a->detach(&status);
        a->release();
    });
}

} // namespace

void shutDownDatabase(const QString &hostAndPath)
{
    // The shutdown is part of the attach request itself: once the attach has succeeded the work is
    // done, and the attachment has no further use.
    attachOnce(hostAndPath, [](Firebird::ThrowStatusWrapper *st, Firebird::IXpbBuilder *dpb) {
        // Waits for no one: refused at once when another attachment exists.
        dpb->insertInt(st, isc_dpb_shutdown, isc_dpb_shut_full | isc_dpb_shut_attachment);
        dpb->insertInt(st, isc_dpb_shutdown_delay, 0);
    });
}

void bringDatabaseOnline(const QString &hostAndPath)
{
    attachOnce(hostAndPath, [](Firebird::ThrowStatusWrapper *st, Firebird::IXpbBuilder *dpb) {
        dpb->insertInt(st, isc_dpb_online, isc_dpb_shut_normal);
    });
}

// Read again for each parameter block, so a change applies to attachments opened from now on;
// those already open keep the account they signed in with.
void setDatabaseAccount(const DatabaseAccount &account)
{
    DatabaseAccount &a = configuredAccount();
    a = account;
    // Only the user falls back to the default. The password stays as given, even when it is empty.
    if (a.user.isEmpty())
        a.user = DatabaseAccount().user;
}

Connection::Connection(QObject *parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->defaultTransaction = std::make_unique<Transaction>(*this);
    // close() and reconnect() put the default transaction at the head of their own list; left in
    // the register as well, it would be ended twice.
    unregisterTransaction(d->defaultTransaction.get());
    d->defaultTransaction->markDefault();
}

Connection::~Connection()
{
    try {
        close();
    } catch (...) {
        // nothing can be reported from a destructor; the attachment is released below
    }
    if (d->attachment) {
        d->attachment->release();
        d->attachment = nullptr;
    }
    // Destroyed by hand while Impl is still whole: a call back into this connection from the
    // transaction's destructor would otherwise meet a half-destroyed Impl.
    d->defaultTransaction.reset();
}

// Refusing the change while attached keeps params() true to the open attachment, and reconnect()
// sure to return to the same database.
void Connection::setParams(const ConnectParams &p)
{
    if (connected())
        throw UsageError(QStringLiteral("La connexion doit être fermée pour changer de base"));
    d->params = p;
}

const ConnectParams &Connection::params() const { return d->params; }

// The first colon separates host from path, so later ones stay in the path:
// "srv/3051:C:\data\a.fdb" gives host srv, port 3051 and path C:\data\a.fdb. User and password are
// carried over from the current parameters. Goes through setParams(), so it throws while
// connected.
void Connection::setDatabase(const QString &hostAndPath)
{
    ConnectParams p = d->params;
    const QString text = hostAndPath.trimmed();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // "C:\..." or "C:/..." is a drive, not a host.
    const bool drive =
        colon == 1 && text.size() > 2 && (text.at(2) == QLatin1Char('\\') || text.at(2) == QLatin1Char('/'));
    if (colon > 0 && !drive) {
        QString host = text.left(colon);
        p.path = text.mid(colon + 1);
        // Back to the standard port first, so that a port left from an earlier database does not
        // stick to a text that gives none.
        p.port = 3050;
        const qsizetype slash = host.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            // A port that is not a number is dropped without an error: "srv/abc:/x.fdb" connects
            // to srv on 3050.
            bool ok = false;
            const int port = host.mid(slash + 1).toInt(&ok);
            if (ok)
                p.port = port;
            host = host.left(slash);
        }
        p.host = host;
    } else {
        p.host.clear();
        p.path = text;
    }
    setParams(p);
}

// The port is written even when it is the standard one: host srv and path /data/a.fdb give
// "srv/3050:/data/a.fdb".
QString Connection::connectionString() const
{
    if (d->params.host.isEmpty())
        return d->params.path;
    return d->params.host + QLatin1Char('/') + QString::number(d->params.port) + QLatin1Char(':') + d->params.path;
}

// Does nothing when already attached, so it can be called freely. On failure the attachment stays
// null and the next call starts afresh.
void Connection::connect()
{
    if (d->attachment)
        return;
    if (d->params.path.isEmpty())
        throw DatabaseError(QStringLiteral("Aucune base de données n'est indiquée"));
    try {
        d->attachment = openAttachment(*this, false, {});
    } catch (const DatabaseError &e) {
        // The engine names the host it could not reach, never the port or the database asked
        // for: whoever explains the failure later, far from this connection, reads them here.
        if (d->params.host.isEmpty())
            throw;
        // The codes of the first error are passed on unchanged, so callers that test them see no
        // difference; only the text grows.
        throw DatabaseError(e.message() + QStringLiteral("\n-Base \"%1\"").arg(connectionString()), e.sqlCode(),
                            e.gdsCodes(), e.systemError());
    }
    // Losses counted before this moment concern earlier attachments. Without this line the next
    // ensureConnected() would ping a fresh attachment for nothing.
    d->lossesSeen = detail::connectionLossCount();
    d->sinceChecked.start();
    detail::connectionChanged();
    // Sent last, so that a slot finds connected() true and can run statements at once.
    Q_EMIT connectedChanged(true);
}

void Connection::createDatabase(int pageSize, const QString &charset)
{
    // An attachment already open is closed first, its pending work rolled back, even if the
    // creation then fails.
    close();
    if (d->params.path.isEmpty())
        throw DatabaseError(QStringLiteral("Aucune base de données n'est indiquée"));
    d->attachment =
        openAttachment(*this, true, [pageSize, &charset](Firebird::ThrowStatusWrapper *st, Firebird::IXpbBuilder *dpb) {
            dpb->insertInt(st, isc_dpb_page_size, pageSize);
            dpb->insertString(st, isc_dpb_set_db_charset, charset.toUtf8().constData());
        });
    detail::connectionChanged();
    Q_EMIT connectedChanged(true);
}

void Connection::close()
{
    // Done even when nothing is attached: a close asked for by the program ends the wait for a
    // lost server, and a later connect() is an ordinary one, without reconnected().
    d->lostPending = false;
    if (!d->attachment || d->closing)
        return;
    d->closing = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset {d->closing};

    // Sent while the attachment still works, so datasets can close their cursors properly.
    Q_EMIT aboutToClose();
    // Statements first: their cursors and prepared forms belong to the attachment.
    for (Statement *s : std::vector<Statement *>(d->statements))
        s->releaseHandles();
    // Pending work of the default transaction is rolled back; so is that of dedicated ones
    // whose owners did not end them.
    std::vector<Transaction *> all(d->transactions);
    // A copy of the register, because ending a transaction may change the list being walked.
    all.insert(all.begin(), d->defaultTransaction.get());
    for (Transaction *t : all) {
        try {
            t->rollback();
        } catch (const Error &) {
            // One rollback that fails must not keep the others, or the attachment, from being
            // released.
            t->forgetHandle();
        }
    }
    Status status;
    try {
        d->attachment->detach(&status);
    } catch (const Firebird::FbException &) {
        d->attachment->release();
    }
    d->attachment = nullptr;
    detail::connectionChanged();
    Q_EMIT connectedChanged(false);
}

bool Connection::connected() const { return d->attachment != nullptr; }

namespace {

// How long a server attachment may stay unused before its next use checks it.
constexpr qint64 kIdleCheckMs = 1000;

} // namespace

// With a host set, a use 400 ms after the last one goes through without a ping and restarts the
// clock; after 1500 ms the ping comes first. An embedded database is pinged only when the loss
// count has moved. Throws what connect() throws when the database cannot be reached.
void Connection::ensureConnected()
{
    if (!d->attachment) {
        connect();
        // An earlier reconnect() dropped the lost attachment but could not attach again. This is
        // the attempt that succeeded, so the signal it still owed is sent now.
        if (d->lostPending) {
            d->lostPending = false;
            Q_EMIT reconnected();
        }
        return;
    }
    // Slots called during a close or a reconnection may run statements; checking again from there
    // would start a second reconnection inside the first.
    if (d->closing || d->reconnecting)
        return;
    const std::uint64_t losses = detail::connectionLossCount();
    const bool lossSeen = losses != d->lossesSeen;
    const bool idle =
        !d->params.host.isEmpty() && (!d->sinceChecked.isValid() || d->sinceChecked.elapsed() > kIdleCheckMs);
    if (!lossSeen && !idle) {
        // Each use restarts the clock, so a connection in steady use is not slowed down by pings.
        d->sinceChecked.start();
        return;
    }
    d->lossesSeen = losses;
    bool alive = true;
    try {
        Status status;
        detail::countRequest(*this, EngineRequest::Ping);
        d->attachment->ping(&status);
    } catch (const Firebird::FbException &e) {
        // Another kind of error does not prove that the attachment is gone, so it is kept and the
        // statement that follows reports its own failure.
        alive = !detail::isConnectionLoss(detail::toDatabaseError(e.getStatus()));
    }
    // Read again, since the count may have risen during the ping; otherwise the same loss could
    // trigger a further check at the next use.
    d->lossesSeen = detail::connectionLossCount();
    if (alive) {
        d->sinceChecked.start();
        return;
    }
    reconnect();
}

// Only called with a dead attachment. Unlike close(), it asks no transaction to roll back on the
// server: their handles are simply given up, and each transaction decides what its owner must do.
void Connection::reconnect()
{
    d->reconnecting = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset {d->reconnecting};

    // Whoever holds something of the lost attachment lets it go first (cursors, event
    // registrations); then its statements, transactions and the attachment itself.
    Q_EMIT attachmentLost();
    for (Statement *s : std::vector<Statement *>(d->statements))
        s->releaseHandles();
    std::vector<Transaction *> all(d->transactions);
    all.insert(all.begin(), d->defaultTransaction.get());
    for (Transaction *t : all)
        t->loseHandle();
    try {
        Status status;
        d->attachment->detach(&status);
    } catch (const Firebird::FbException &) {
        d->attachment->release();
    }
    d->attachment = nullptr;
    // Set before connect() is tried: if that throws, the flag remains and ensureConnected()
    // completes the reconnection later.
    d->lostPending = true;
    detail::connectionChanged();
    Q_EMIT connectedChanged(false);

    connect(); // throws while the server is still away: the next use tries again
    d->lostPending = false;
    Q_EMIT reconnected();
}

Transaction &Connection::defaultTransaction() { return *d->defaultTransaction; }

void Connection::setAutoCommit(bool on) { d->autoCommit = on; }
bool Connection::autoCommit() const { return d->autoCommit; }
// A negative number of seconds counts as 0.
void Connection::setLockTimeout(int seconds) { d->lockTimeout = seconds > 0 ? seconds : 0; }
int Connection::lockTimeout() const { return d->lockTimeout; }

namespace {

// The names fill :N1, :N2 and so on in the order given, after identifierName(), because the system
// tables hold plain names in upper case. Each query selects the constant 1, so a null result means
// that no row was found.
bool exists(Connection &c, const QString &sql, std::initializer_list<QString> names)
{
    Statement s(c);
    s.setSql(sql);
    int i = 0;
    for (const QString &n : names)
        s.setParam(QStringLiteral("N%1").arg(++i), identifierName(n));
    return !s.scalar().isNull();
}

} // namespace

bool Connection::tableExists(const QString &table)
{
    return exists(*this, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N1"), {table});
}

bool Connection::columnExists(const QString &table, const QString &column)
{
    return exists(
        *this,
        QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :N1 AND RDB$FIELD_NAME = :N2"),
        {table, column});
}

bool Connection::triggerExists(const QString &trigger)
{
    return exists(*this, QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :N1"), {trigger});
}

bool Connection::procedureExists(const QString &procedure)
{
    return exists(*this, QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :N1"), {procedure});
}

bool Connection::generatorExists(const QString &generator)
{
    return exists(*this, QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :N1"), {generator});
}

// A step of 0 reads the current value without moving the generator. Values drawn are not given
// back by a rollback, so gaps in a numbering are normal.
std::int64_t Connection::nextGeneratorValue(const QString &generator, std::int64_t step)
{
    Statement s(*this);
    // Name and step are written into the text, since an identifier cannot be passed as a
    // parameter.
    s.setSql(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(quotedIdentifier(generator)).arg(step));
    return s.scalar().toInt();
}

void Connection::setGenerator(const QString &generator, std::int64_t value)
{
    Statement s(*this);
    s.setSql(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2").arg(quotedIdentifier(generator)).arg(value));
    s.execute();
}

// Registering the same dataset twice has no effect, so one unregisterDataset() is enough to remove
// it.
void Connection::registerDataset(Dataset *ds)
{
    if (std::find(d->datasets.begin(), d->datasets.end(), ds) == d->datasets.end())
        d->datasets.push_back(ds);
}

void Connection::unregisterDataset(Dataset *ds) { removeOne(d->datasets, ds); }
const std::vector<Dataset *> &Connection::datasets() const { return d->datasets; }

// No test for duplicates here, unlike datasets: each registration needs its own unregistration.
void Connection::registerStatement(Statement *s) { d->statements.push_back(s); }
void Connection::unregisterStatement(Statement *s) { removeOne(d->statements, s); }
void Connection::registerTransaction(Transaction *t) { d->transactions.push_back(t); }
void Connection::unregisterTransaction(Transaction *t) { removeOne(d->transactions, t); }

// A borrowed pointer, null while closed. It must not be kept across close() or ensureConnected(),
// which may replace the attachment.
Firebird::IAttachment *Connection::attachment() const { return d->attachment; }

} // namespace gc::db
