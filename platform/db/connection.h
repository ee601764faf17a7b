#pragma once
// A Firebird attachment with its default transaction.
// Embedded when the host is empty, otherwise host/port over TCP. The client attaches in UTF8;
// the server transliterates to the database's character set. Dialect 3.

#include "platform/db/value.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class IStatus;
class IMaster;
class IUtil;
} // namespace Firebird

namespace gc::db {

class Transaction;
class Dataset;
class Statement;

// The database account every attachment signs in with, unless its parameters name one: one
// setting for the whole program (the connections, the backup tool). The embedded engine's
// administrator until the program configures another.
struct DatabaseAccount {
    QString user = QStringLiteral("SYSDBA");
    QString password = QStringLiteral("masterkey");
};
const DatabaseAccount &databaseAccount();
void setDatabaseAccount(const DatabaseAccount &account);
// The account as the engine's command-line tools (gbak) take it: -user, and -password when set.
QStringList accountToolArguments();

// Takes the database `hostAndPath` out of service (full shutdown) so that nobody can attach
// while its file is replaced or removed. Throws DatabaseError, the database unchanged, when
// anyone else is attached (whether the account may see the others or not) or when the account
// is neither the database's owner nor the engine's administrator.
void shutDownDatabase(const QString &hostAndPath);
// Puts a database taken out of service back in service.
void bringDatabaseOnline(const QString &hostAndPath);

struct ConnectParams {
    QString host; // empty: embedded engine
    int port = 3050;
    QString path; // database file (the server's own path when a host is given)
    QString user; // empty: the configured account's, with its password
    QString password;
};

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // Settable while closed.
    void setParams(const ConnectParams &p);
    const ConnectParams &params() const;
    // "host:path" (a drive letter "C:\..." is a path, not a host) or a plain path.
    void setDatabase(const QString &hostAndPath);

    void connect(); // throws DatabaseError with the engine's text
    void close();   // rolls back the default transaction (retaining), closes every dataset of this connection
    bool connected() const;
    // Connects when closed: statements call it first. An attachment the server has dropped (it
    // stopped or restarted, the network was cut) is made again there: the handles of the lost
    // one are let go, the datasets that were open are read again on their current row, and a
    // transaction that held unconfirmed work refuses to go on until its owner rolls it back.
    // A server attachment is checked when an engine answer said one was lost, or when it has
    // not been used for a moment.
    void ensureConnected();

    // Creates a new database at params().path (page size, default character set, dialect 3) and attaches.
    void createDatabase(int pageSize = 4096, const QString &charset = QStringLiteral("WIN1256"));

    Transaction &defaultTransaction();

    // Automatic commit: a CommitRetaining after each successful post, delete, statement or script
    // run on the default transaction.
    void setAutoCommit(bool on);
    bool autoCommit() const;

    // Seconds a read-write transaction started from now on waits for a lock held by another
    // attachment before it fails with the engine's lock time-out; 0 (the default) waits as long
    // as the other holds it.
    void setLockTimeout(int seconds);
    int lockTimeout() const;

    // Metadata tests.
    bool tableExists(const QString &table);
    bool columnExists(const QString &table, const QString &column);
    bool triggerExists(const QString &trigger);
    bool procedureExists(const QString &procedure);
    bool generatorExists(const QString &generator);

    // Generators.
    std::int64_t nextGeneratorValue(const QString &generator, std::int64_t step = 1);
    void setGenerator(const QString &generator, std::int64_t value);

    // Datasets register themselves so that close() closes them.
    void registerDataset(Dataset *d);
    void unregisterDataset(Dataset *d);

    const std::vector<Dataset *> &datasets() const;

    // The layer's statements and transactions register so that close() releases their
    // engine handles before the attachment goes.
    void registerStatement(Statement *s);
    void unregisterStatement(Statement *s);
    void registerTransaction(Transaction *t);
    void unregisterTransaction(Transaction *t);

    // The engine's connection string: the path, or "host/port:path".
    QString connectionString() const;

    // Engine access for the layer's own classes.
    Firebird::IAttachment *attachment() const;

Q_SIGNALS:
    void aboutToClose();
    void connectedChanged(bool connected);
    // The server dropped the attachment: its handles are let go (the datasets keep the rows
    // they have, their cursors are gone).
    void attachmentLost();
    // A lost attachment was made again: the datasets read their rows again.
    void reconnected();

private:
    void reconnect();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace gc::db
