#pragma once
// Where a dataset's rows come from and where its changes go.
// A row is passed as the dataset's value vector: its first columns().size() values are the
// source's columns, in order; a source reads and writes only those.

#include "platform/db/value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace gc::db {

class Dataset;
class Statement;

struct SourceColumn {
    QString name;     // output name (upper case)
    QString field;    // underlying column, empty for expressions
    QString relation; // underlying table, empty for expressions
    ValueType type = ValueType::String;
    int size = 0;         // characters for text
    int integerBits = 64; // 16, 32 or 64 for integers
    bool updatable = false;
};

class RowSource {
public:
    virtual ~RowSource() = default;

    // Runs the query and describes its columns. When it fails, a cursor opened before is left
    // as it was.
    virtual std::vector<SourceColumn> open(Dataset &ds) = 0;
    // Fills the next row; false at the end.
    virtual bool fetch(std::vector<Value> &row) = 0;
    // Whether the cursor may stay open while the dataset writes through the source, so that
    // rows are fetched when needed. Otherwise the dataset fetches every row at open.
    virtual bool fetchesOnDemand() const { return false; }
    virtual void close() = 0;
    virtual QStringList paramNames() const { return {}; }
    // The columns that identify a row (for writes, refreshes and bookmarks); empty when none.
    virtual std::vector<int> keyColumns(const Dataset &ds) const = 0;

    virtual bool canInsert(const Dataset &) const { return false; }
    virtual bool canUpdate(const Dataset &) const { return false; }
    virtual bool canDelete(const Dataset &) const { return false; }

    // Writes. `assigned` flags the columns the program assigned during the edit. The source
    // may fill generated values (keys) into the row. Errors raise; nothing is half-written.
    virtual void insertRow(Dataset &ds, std::vector<Value> &row, const std::vector<bool> &assigned) = 0;
    virtual void updateRow(Dataset &ds, std::vector<Value> &row, const std::vector<Value> &old,
                           const std::vector<bool> &assigned) = 0;
    virtual void deleteRow(Dataset &ds, const std::vector<Value> &row) = 0;
    // Re-reads the row by its key into `row`; false when it no longer exists.
    virtual bool refreshRow(Dataset &ds, std::vector<Value> &row) = 0;
    // A new key value from a generator.
    virtual Value nextKey(Dataset &ds, const QString &generator) = 0;
    // Called after each successful post or delete when the dataset auto-commits.
    virtual void commitPoint(Dataset &) { }
};

// Rows held in memory: a fixed column list and the rows the program adds. Writes made through
// a dataset update these rows (found by the dataset's key fields, or by their old values), so
// that a refresh shows them. Generators are counters starting at 1.
class MemoryRowSource : public RowSource {
public:
    MemoryRowSource() = default;

    void addColumn(const QString &name, ValueType type, int size = 0);
    void addRow(std::vector<Value> values);
    const std::vector<SourceColumn> &columns() const { return columns_; }
    std::vector<std::vector<Value>> &rows() { return rows_; }
    // Values given to columns not assigned by an insert (as database defaults would).
    void setDefault(const QString &column, const Value &v);
    // Runs before every write with "INSERT", "UPDATE" or "DELETE" and the row; may throw to
    // make the write fail.
    std::function<void(const QString &, const std::vector<Value> &)> onWrite;
    bool readOnly = false;
    // Lets the dataset fetch on demand: the cursor walks the rows there were at open; rows
    // written meanwhile are not fetched again.
    bool onDemand = true;

    std::vector<SourceColumn> open(Dataset &ds) override;
    bool fetch(std::vector<Value> &row) override;
    bool fetchesOnDemand() const override { return onDemand; }
    void close() override
    {
        pos_ = end_ = 0;
        open_ = false;
    }
    std::vector<int> keyColumns(const Dataset &ds) const override;
    bool canInsert(const Dataset &) const override { return !readOnly; }
    bool canUpdate(const Dataset &) const override { return !readOnly; }
    bool canDelete(const Dataset &) const override { return !readOnly; }
    void insertRow(Dataset &ds, std::vector<Value> &row, const std::vector<bool> &assigned) override;
    void updateRow(Dataset &ds, std::vector<Value> &row, const std::vector<Value> &old,
                   const std::vector<bool> &assigned) override;
    void deleteRow(Dataset &ds, const std::vector<Value> &row) override;
    bool refreshRow(Dataset &ds, std::vector<Value> &row) override;
    Value nextKey(Dataset &ds, const QString &generator) override;

private:
    long find(const Dataset &ds, const std::vector<Value> &match) const;
    std::vector<SourceColumn> columns_;
    std::vector<std::vector<Value>> rows_;
    std::vector<Value> defaults_;
    QHash<QString, std::int64_t> generators_;
    size_t pos_ = 0;
    size_t end_ = 0; // the rows there were at open
    bool open_ = false;
};

// Rows of a Firebird table or query, on the dataset's connection and transaction.
// Writes go to one updating table (the table itself for a table dataset) by its key fields:
// INSERT of the assigned columns only (RETURNING the key), UPDATE of the assigned columns
// (or the dataset's custom update statement), DELETE; then the row is re-read by key
// through the dataset's own select, so joined columns and database defaults show.
class SqlRowSource : public RowSource {
public:
    SqlRowSource();
    ~SqlRowSource() override;

    std::vector<SourceColumn> open(Dataset &ds) override;
    bool fetch(std::vector<Value> &row) override;
    bool fetchesOnDemand() const override { return true; }
    void close() override;
    QStringList paramNames() const override;
    std::vector<int> keyColumns(const Dataset &ds) const override;
    bool canInsert(const Dataset &ds) const override;
    bool canUpdate(const Dataset &ds) const override;
    bool canDelete(const Dataset &ds) const override;
    void insertRow(Dataset &ds, std::vector<Value> &row, const std::vector<bool> &assigned) override;
    void updateRow(Dataset &ds, std::vector<Value> &row, const std::vector<Value> &old,
                   const std::vector<bool> &assigned) override;
    void deleteRow(Dataset &ds, const std::vector<Value> &row) override;
    bool refreshRow(Dataset &ds, std::vector<Value> &row) override;
    Value nextKey(Dataset &ds, const QString &generator) override;
    void commitPoint(Dataset &ds) override;

    // Adds a condition to a select: "WHERE (<cond>)", or "WHERE (<old>) AND (<cond>)" when it
    // has one, before GROUP BY, HAVING, ORDER BY, PLAN, ROWS, UNION and FOR UPDATE.
    // Subqueries, quotes and comments are skipped.
    static QString addCondition(const QString &select, const QString &condition);
    // The select without its ORDER BY when that is its last clause: a row re-read by its key
    // needs no order, and an order the server can take from an index would make it walk that
    // whole index to find the one row. Left as it is when a clause that depends on the order
    // follows (ROWS, FETCH, OFFSET, FOR UPDATE...) or the select is a UNION.
    static QString withoutOrder(const QString &select);
    // The name by which `table` is known in the FROM clause of `select` (its alias, else the
    // table name); empty when the table is not there.
    static QString tableQualifier(const QString &select, const QString &table);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

namespace detail {
// The names of a list separated by ";", each trimmed, the empty ones left out.
QStringList splitNames(const QString &names);
} // namespace detail

} // namespace gc::db
