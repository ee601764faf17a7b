#include "platform/db/transaction.h"
#include "platform/db/connection.h"
#include "platform/db/fbutil_p.h"
#include "platform/db/traffic.h"

namespace gc::db {

using detail::guarded;
using detail::Status;

struct Transaction::Impl {
    Connection &connection;
    Firebird::ITransaction *handle = nullptr;
    bool isDefault = false;
    bool readOnly = false;
    bool lost = false; // unconfirmed work went with a lost attachment
    Status status;

    explicit Impl(Connection &c) : connection(c) { }
    // Drops the handle without asking the engine (the attachment is going away).
    void forget()
    {
        if (handle)
            handle->release();
        handle = nullptr;
    }
};

Transaction::Transaction(Connection &connection, QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>(connection))
{
    connection.registerTransaction(this);
}

Transaction::~Transaction()
{
    if (d->handle) {
        try {
            rollback();
        } catch (const Error &) {
            d->forget();
        }
    }
    if (!d->isDefault)
        d->connection.unregisterTransaction(this);
}

void Transaction::markDefault() { d->isDefault = true; }
void Transaction::forgetHandle() { d->forget(); }

void Transaction::loseHandle()
{
    if (!d->handle)
        return;
    d->forget();
    // Read-only work and the auto-committed default transaction had nothing unconfirmed.
    if (!d->readOnly && !(d->isDefault && d->connection.autoCommit()))
        d->lost = true;
}

namespace {

[[noreturn]] void throwLost()
{
    // The engine's conn_lost code, so that the failure is told as a lost connection.
    throw DatabaseError(QStringLiteral("La connexion au serveur a été perdue pendant l'opération : "
                                       "ce qui n'était pas encore enregistré est abandonné."),
                        -901, std::vector<long> {335544648L}, 0);
}

} // namespace

Connection &Transaction::connection() const { return d->connection; }
bool Transaction::active() const { return d->handle != nullptr; }
bool Transaction::isDefault() const { return d->isDefault; }
void Transaction::setReadOnly(bool on) { d->readOnly = on; }
bool Transaction::readOnly() const { return d->readOnly; }

void Transaction::start()
{
    if (d->handle)
        return;
    if (d->lost)
        throwLost();
    d->connection.ensureConnected();
    // Read committed with record versions: a reader sees the last committed version and
    // never another transaction's pending rows; conflicting writers wait.
    // With the connection's lock timeout, a writer waits that long and then fails instead.
    const int timeout = d->connection.lockTimeout();
    const unsigned char tpb[] = {isc_tpb_version3,
                                 isc_tpb_write,
                                 isc_tpb_read_committed,
                                 isc_tpb_rec_version,
                                 isc_tpb_wait,
                                 isc_tpb_lock_timeout,
                                 4,
                                 static_cast<unsigned char>(timeout & 0xff),
                                 static_cast<unsigned char>((timeout >> 8) & 0xff),
                                 static_cast<unsigned char>((timeout >> 16) & 0xff),
                                 static_cast<unsigned char>((timeout >> 24) & 0xff)};
    const unsigned tpbLength = timeout > 0 ? sizeof tpb : 5;
    // Read-only read committed: a reader the engine does not count as interested in old versions.
    static const unsigned char readTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                            isc_tpb_nowait};
    detail::countRequest(d->connection, EngineRequest::Start);
    d->handle = guarded([&] {
        if (d->readOnly)
            return d->connection.attachment()->startTransaction(d->status.get(), sizeof readTpb, readTpb);
        return d->connection.attachment()->startTransaction(d->status.get(), tpbLength, tpb);
    });
}

void Transaction::commit()
{
    if (d->lost)
        throwLost();
    if (!d->handle)
        return;
    Q_EMIT aboutToEnd();
    if (!d->handle)
        return;
    detail::countRequest(d->connection, EngineRequest::Commit);
    guarded([&] { d->handle->commit(d->status.get()); });
    d->handle = nullptr; // a successful commit releases the interface
    detail::transactionEnded();
}

void Transaction::commitRetaining()
{
    if (d->lost)
        throwLost();
    if (!d->handle)
        return;
    detail::countRequest(d->connection, EngineRequest::Commit);
    guarded([&] { d->handle->commitRetaining(d->status.get()); });
    detail::transactionEnded();
}

void Transaction::rollback()
{
    d->lost = false;
    if (!d->handle)
        return;
    Q_EMIT aboutToEnd();
    if (!d->handle)
        return;
    detail::countRequest(d->connection, EngineRequest::Rollback);
    guarded([&] { d->handle->rollback(d->status.get()); });
    d->handle = nullptr;
    detail::transactionEnded();
}

void Transaction::rollbackRetaining()
{
    d->lost = false;
    if (!d->handle)
        return;
    detail::countRequest(d->connection, EngineRequest::Rollback);
    guarded([&] { d->handle->rollbackRetaining(d->status.get()); });
    detail::transactionEnded();
}

void Transaction::autoCommitPoint()
{
    if (d->isDefault && d->handle && d->connection.autoCommit())
        commitRetaining();
}

Firebird::ITransaction *Transaction::handle()
{
    start();
    return d->handle;
}

} // namespace gc::db
