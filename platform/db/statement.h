#pragma once
// One SQL statement with named parameters (":NAME", matched case-insensitively).
// Parameters keep their last value until set again; an unset parameter is NULL.
// Select statements are opened and fetched row by row; others are executed.

#include "platform/db/value.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace gc::db {

class Connection;
class Transaction;

struct ColumnInfo {
    QString name;     // the output name (alias when given), upper case as the engine reports it
    QString field;    // the underlying column name, empty for expressions
    QString relation; // the underlying table, empty for expressions
    ValueType type = ValueType::String;
    int size = 0;        // characters for strings
    int integerBits = 0; // 16, 32 or 64 for SMALLINT, INTEGER and BIGINT; 0 for other types
    int scale = 0;       // decimals for NUMERIC
    bool nullable = true;
};

// Changes whenever a statement prepared before may no longer fit its database: a connection
// made or closed, a definition statement (CREATE, ALTER, DROP...) executed, or the commit or
// rollback that follows it. Whoever keeps a prepared statement for later compares it.
std::uint64_t statementEpoch();

class Statement {
public:
    // The transaction defaults to the connection's default transaction.
    explicit Statement(Connection &connection, Transaction *transaction = nullptr);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Connection &connection() const;
    Transaction &transaction() const;
    void setTransaction(Transaction *t); // nullptr: the connection's default

    void
    setSql(const QString &sql); // closes, forgets the prepared form; parameters with the same names keep their values
    const QString &sql() const;

    QStringList paramNames() const; // in order of first appearance, upper case, unique
    bool hasParam(const QString &name) const;
    void setParam(const QString &name, const Value &v); // unknown name: UsageError
    Value param(const QString &name) const;

    // Runs a statement without a result set (or takes the single output row of
    // EXECUTE PROCEDURE / RETURNING into outputs()). Auto-commit point on success.
    void execute();
    // Opens the cursor of a select; fetch() moves to each row in turn and says whether there was one.
    void open();
    bool fetch();
    void close();
    bool isOpen() const;

    const std::vector<ColumnInfo> &columns();   // prepares when needed
    int columnIndex(const QString &name) const; // case-insensitive, -1 when absent
    const Value &value(int column) const;       // current row
    const std::vector<Value> &row() const;

    // Output row of execute() for EXECUTE PROCEDURE / RETURNING.
    const std::vector<Value> &outputs() const;
    // Rows touched by the last execute().
    std::int64_t rowsAffected() const;

    // Open, first row's first column, close. Null when there is no row.
    Value scalar();

    // Drops the prepared form and any open cursor without talking to the engine further;
    // the connection calls it when it closes. The next use prepares again.
    void releaseHandles();

private:
    void executeOnce(Transaction &t);
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace gc::db
