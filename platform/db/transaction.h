#pragma once
// A Firebird transaction (read committed, record versions, wait) on one connection.
// Started lazily on first use; retaining variants keep the context open.

#include <QObject>
#include <memory>

namespace Firebird {
class ITransaction;
}

namespace gc::db {

class Connection;

class Transaction : public QObject {
    Q_OBJECT
public:
    explicit Transaction(Connection &connection, QObject *parent = nullptr);
    ~Transaction() override; // rolls back when still active

    Connection &connection() const;
    bool active() const;
    void start(); // no-op when active
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    // A read-only transaction (set before it starts): it reads committed rows and never holds
    // back the writers or the garbage collection, however long it stays open.
    void setReadOnly(bool on);
    bool readOnly() const;

    // Whether this transaction is the connection's default one.
    bool isDefault() const;

    // Called by the layer after each successful post, delete, statement or script:
    // commits retaining when this is the default transaction and the connection auto-commits.
    void autoCommitPoint();

    Firebird::ITransaction *handle(); // starts it when needed

Q_SIGNALS:
    // A commit or rollback is about to end the started transaction (the retaining ones do not):
    // whoever keeps a cursor open on it fetches what it still needs.
    void aboutToEnd();

private:
    friend class Connection;
    void markDefault();
    void forgetHandle(); // drops the handle without asking the engine (the attachment is going)
    // The attachment was lost under the transaction: the handle is dropped, and a transaction
    // that may have held unconfirmed work refuses to start again, commit included, until it is
    // rolled back, so that the rest of that work never lands alone.
    void loseHandle();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace gc::db
