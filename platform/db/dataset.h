#pragma once
// A dataset: the rows of a table, a query or an in-memory source, held on the client, with
// fields, a cursor, editing states, events, client-side filter and order, Locate, bookmarks
// and master-detail links.
//
// Rows come from a RowSource: a Firebird one built from the dataset's table name or SQL, or
// any source given with setRowSource() (MemoryRowSource for rows made by the program).
//
// Operation summary:
// - open() fetches the first packet of rows and leaves the cursor open; the rest is fetched
//   when something needs it (walking past the fetched rows, Last, RecordCount, Locate, a filter,
//   an order, a field link, a lookup, Append...), so every operation sees all the rows. A commit
//   or rollback that ends the transaction fetches the rest first; retaining ones keep the cursor.
//   Opening an open dataset does nothing.
// - insert()/append() fire BeforeInsert, draw the key generators, fill the master-link fields,
//   then fire OnNewRecord. post() fires BeforePost, writes only the assigned columns (so the
//   database defaults apply), re-reads the row by key (joined columns included), commits at
//   the auto-commit point, then fires AfterPost. deleteRecord() fires BeforeDelete/AfterDelete.
// - An Abort thrown by BeforeInsert, OnNewRecord, BeforePost or BeforeDelete cancels the
//   operation silently: the call returns false. A failed post keeps the row in Edit/Insert.
// - Moving the cursor (First/Next/Locate/...) posts a pending edit first.
// - After a post the row keeps its place while Next/Prior walk on, so a walk that posts the
//   sort field visits each row once; First, Last, Locate, bookmarks, Refresh and any change
//   of filter or order put the rows in their place again.

#include "platform/db/connection.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/db/filter.h"
#include "platform/db/handlers.h"
#include "platform/db/transaction.h"
#include "platform/db/value.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace gc::db {

class RowSource;

enum class DatasetState { Inactive, Browse, Edit, Insert };

enum LocateOption : unsigned { CaseInsensitive = 1u, PartialKey = 2u };
using LocateOptions = unsigned;

// A row's place, valid across a Refresh when the dataset has key fields.
struct Bookmark {
    std::uint64_t rowId = 0;
    std::vector<Value> key;
    bool isValid() const { return rowId != 0; }
};

class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(const QString &name = QString(), QObject *parent = nullptr);
    ~Dataset() override;

    // The dataset's name prefixes its fields' names ("VENTES" + "BON_ID").
    const QString &name() const { return name_; }
    void setName(const QString &name);

    // ---- Where the rows come from (changed while closed) ----
    void setConnection(Connection *c); // registers the dataset; the connection's close closes it
    Connection *connection() const { return connection_; }
    void setTransaction(Transaction *t); // a dedicated transaction; nullptr: the connection's default
    Transaction *transaction() const { return transaction_; }
    Transaction &activeTransaction() const; // the dedicated one or the default

    // Table kind: every column of the table, all editable.
    void setTableName(const QString &table);
    const QString &tableName() const { return tableName_; }
    // Query kind: the SELECT text, held as lines. Changing it closes the dataset.
    void setSql(const QString &sql);
    QString sql() const { return sqlLines_.join(QLatin1Char('\n')); }
    const QStringList &sqlLines() const { return sqlLines_; }
    void addSql(const QString &line);
    void clearSql();
    void replaceLastSqlLine(const QString &line);
    // A query is updatable through one table and its key fields (";"-joined; by default the
    // table's primary key). Joined and computed columns are never sent.
    void setUpdatingTable(const QString &table) { updatingTable_ = table; }
    const QString &updatingTable() const { return updatingTable_; }
    void setKeyFields(const QString &fields) { keyFields_ = fields; }
    const QString &keyFields() const { return keyFields_; }
    // A custom statement replacing the generated UPDATE: its ":NAME" parameters take the
    // fields' values, ":OLD_NAME" the values when the edit began.
    void setUpdateSql(const QString &sql) { updateSql_ = sql; }
    const QString &updateSql() const { return updateSql_; }
    // A key field filled from a generator when a row is created, before OnNewRecord.
    void setKeyGenerator(const QString &field, const QString &generator);
    const QString &keyGeneratorField() const { return generatorField_; }
    const QString &keyGenerator() const { return generator_; }
    // Commit (retaining) after each successful post and delete, when the transaction is the
    // connection's default one and the connection auto-commits. On by default.
    void setAutoCommit(bool on) { autoCommit_ = on; }
    bool autoCommit() const { return autoCommit_; }
    // Server-side condition: "AND (<cond>)" in the WHERE, before GROUP BY/ORDER BY; values go
    // through parameters. Setting it re-reads the rows of an open dataset.
    void setSqlFilter(const QString &condition);
    const QString &sqlFilter() const { return sqlFilter_; }
    // Parameters (":NAME", any case). A value stays until set again.
    void setParam(const QString &name, const Value &v);
    Value param(const QString &name) const;
    QStringList paramNames() const; // of the open statement; empty when closed
    // Any other source of rows; replaces the table/SQL.
    void setRowSource(std::shared_ptr<RowSource> source);
    RowSource *rowSource() const { return customSource_.get(); }

    // ---- Fetching ----
    // Rows fetched by open() and refresh() before the rest waits for a need (at least 1).
    void setFetchPacket(int rows) { fetchPacket_ = rows < 1 ? 1 : rows; }
    int fetchPacket() const { return fetchPacket_; }
    // Fetch every row at open and refresh.
    void setFetchAll(bool on) { fetchAll_ = on; }
    bool fetchAll() const { return fetchAll_; }
    // Fetches the rows still waiting on the server; closes the cursor.
    void fetchRemaining();
    // Whether every row is on the client (true when closed).
    bool allFetched() const { return !fetching_; }

    // ---- Fields ----
    // Declares a field before the first open (a stored one takes its column's type at open).
    Field &addField(const QString &fieldName, FieldKind kind = FieldKind::Data, ValueType type = ValueType::String,
                    int size = 0);
    Field *findField(const QString &name) const;   // column or full name, any case
    Field &fieldByName(const QString &name) const; // UsageError when absent
    const std::vector<Field *> &fields() const { return fieldList_; }

    // ---- Open, close, refresh ----
    void open();
    void close();
    bool active() const { return state_ != DatasetState::Inactive; }
    DatasetState state() const { return state_; }
    bool isEditing() const { return state_ == DatasetState::Edit || state_ == DatasetState::Insert; }
    // Re-queries; keeps the current row by key when it still exists.
    void refresh();
    // Re-reads the current row, joined columns included.
    void refreshRecord();

    // ---- Editing ----
    bool insert();
    bool append();
    bool edit(); // false on an empty dataset: it never inserts
    // Bound controls first give their typed text to their fields (DataSource::aboutToPost).
    bool post(); // false in Browse, or on a silent abort
    void cancel();
    bool deleteRecord(); // false on an empty dataset or a silent abort
    // Whether a stored field was assigned since the edit began (for an insert: since
    // OnNewRecord returned). False in Browse.
    bool modified() const { return isEditing() && modified_; }

    // ---- Navigation ----
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recNo() const { return cur_ + 1; } // 1-based; 0 when empty
    void setRecNo(int n);
    int recordCount() const;
    bool isEmpty() const;
    Bookmark bookmark() const;
    bool gotoBookmark(const Bookmark &b);
    // Searches the visible rows; on failure the cursor stays.
    bool locate(const QString &fields, const std::vector<Value> &values, LocateOptions options = 0);
    bool locate(const QString &fields, const Value &value, LocateOptions options = 0)
    {
        return locate(fields, std::vector<Value> {value}, options);
    }

    // ---- Reading a row without moving ----
    // The value of a field on the visible row `row` (0-based), the cursor staying where it is:
    // no AfterScroll, no control update, the details do not follow. Calculated and lookup
    // fields are computed for that row. Null when there is no such row.
    Value valueAt(int row, const Field &field) const;
    // Runs `read` with every field showing the visible row `row` instead of the current one,
    // under the same terms. Fields cannot be assigned meanwhile. False when there is no such row.
    bool readRow(int row, const std::function<void()> &read) const;

    // ---- Client-side filter ----
    void setFilter(const QString &text); // FilterSyntaxError on a bad text (the old one stays)
    const QString &filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    void setFilterCaseInsensitive(bool on);
    bool filterCaseInsensitive() const { return filterCi_; }

    // ---- Client-side order ----
    void setIndexFieldNames(const QString &names); // ";"-joined, ascending, any case
    const QString &indexFieldNames() const { return indexText_; }
    // The order the query's own ORDER BY gives, as index field names (same collation as the
    // client's comparison: numbers, dates and times). While the index is that one and no row
    // of this dataset was inserted or moved in it, the rows come in index order from the
    // server and are fetched as they are needed instead of all at opening; afterwards every
    // row is fetched and sorted on the client as for any index.
    void setSqlOrder(const QString &names) { sqlOrderText_ = names; }

    // ---- Master-detail ----
    // With master fields: a field link served locally (DetailFields = MasterFields of the
    // master's current row). Without: a parameter link; the detail's parameters take the
    // master's same-named fields and the detail re-queries when the master moves, refreshes or posts.
    void setMasterSource(DataSource *source);
    DataSource *masterSource() const { return master_; }
    void setMasterFields(const QString &fields);
    const QString &masterFields() const { return masterFieldsText_; }
    void setDetailFields(const QString &fields);
    const QString &detailFields() const { return detailFieldsText_; }

    // ---- Controls ----
    void disableControls() { ++controlsDisabled_; }
    void enableControls();
    bool controlsDisabled() const { return controlsDisabled_ > 0; }

    // ---- Events ----
    Handler<Dataset &> beforeOpen, afterOpen, afterClose;
    Handler<Dataset &> beforeInsert, onNewRecord;
    Handler<Dataset &> beforePost, afterPost;
    Handler<Dataset &> beforeDelete, afterDelete;
    Handler<Dataset &> beforeRefresh, afterRefresh;
    Handler<Dataset &> afterScroll;
    Handler<Dataset &> onCalcFields;
    // The row calculation reads only its own row's fields (and what stays put while the data is
    // open): it runs once per row, the first time the row is visited or after the row changed,
    // instead of at every move onto it. A report that walks its rows three times computes them once.
    void setCalcOncePerRow(bool on) { calcOncePerRow_ = on; }
    bool calcOncePerRow() const { return calcOncePerRow_; }

private:
    friend class Field;
    friend class DataSource;
    friend class SqlRowSource;
    struct Row;
    struct LookupCache;

    // rows and view
    Row *currentRow() const { return cur_ >= 0 ? view_[size_t(cur_)] : nullptr; }
    Row *activeRow() const;
    std::unique_ptr<Row> makeRow();
    size_t fetchMore(size_t count);
    bool ensureRows(size_t count);
    void startFetching();
    void stopFetching();
    void attachmentLost();
    void readAgain();
    int findInView(size_t from, const std::function<bool(const Row *)> &match);
    // Makes the found row `index` of the view current; false when nothing was found (-1).
    bool goToFound(int index);
    bool plainView() const;
    bool flushControls();
    void buildView(Row *keep, int fallbackIndex);
    void settleView();
    void ensureCalc(Row *r);
    void computeCalc(Row *r);
    void ensureCalcForAll(const std::vector<Field *> &used);
    bool rowLess(const Row *a, const Row *b) const;
    void setCursor(int index, bool fireScroll);
    void checkBrowseMode();
    void checkActive(const char *what) const;
    void discardInsert();
    void fillFromMaster(Row *r);
    void takeMasterParams();
    void resetView(Row *keep);
    int indexOf(const Row *r) const;
    bool insertRow(bool append);
    void removeRowObject(Row *r);
    std::vector<Value> keyOf(const Row *r) const;
    std::vector<Field *> resolveFields(const QString &names) const;
    void compileFilter();
    void requery(int fallbackIndex);
    void touch() { ++version_; }

    // field access
    const Value &fieldValue(const Field &f) const;
    Value fieldOldValue(const Field &f) const;
    void assignField(Field &f, const Value &v);
    Value lookupValue(const Field &f);
    const QHash<QString, Row *> &lookupIndex(const std::vector<Field *> &keys);

    // notifications
    void notifyState();
    void notifyData(Field *f);
    void notifyDetails();
    void masterChanged();
    void attachSource(DataSource *s);
    void detachSource(DataSource *s);

    RowSource &source() const;

    QString name_;
    QPointer<Connection> connection_;
    QPointer<Transaction> transaction_;
    QString tableName_;
    QStringList sqlLines_;
    QString updatingTable_;
    QString keyFields_;
    QString updateSql_;
    QString generatorField_, generator_;
    bool autoCommit_ = true;
    QString sqlFilter_;
    QHash<QString, Value> params_;
    std::shared_ptr<RowSource> customSource_;
    mutable std::unique_ptr<RowSource> sqlSource_;
    QMetaObject::Connection closeLink_, lostLink_, backLink_;
    bool rereadPending_ = false; // open when its attachment was lost: read again once back

    std::vector<std::unique_ptr<Field>> fieldStore_;
    std::vector<Field *> fieldList_;
    QHash<QString, Field *> fieldIndex_;
    // The names found before, by where the characters of the string they were asked with stood,
    // with a copy of those characters: reports and rules ask for the same few names row after
    // row, each from one string they keep, and hashing its letters each time costs more than the
    // rest of a list report's cell.
    struct SpelledName {
        QString name;
        Field *field = nullptr;
    };
    mutable QHash<const QChar *, SpelledName> spelled_;
    void reindexFields();

    DatasetState state_ = DatasetState::Inactive;
    int columnCount_ = 0;
    int slotCount_ = 0;
    std::vector<Field *> calcFields_; // calculated and lookup, in declaration order
    bool hasCalc_ = false;
    bool calcOncePerRow_ = false;
    std::vector<std::unique_ptr<Row>> rows_;
    std::vector<Row *> view_;
    int cur_ = -1;
    bool eof_ = true, bof_ = true;
    bool viewDirty_ = false;
    std::uint64_t nextRowId_ = 1;
    Row *calcRow_ = nullptr;
    mutable Row *readRow_ = nullptr; // the row readRow() shows

    // fetching on demand
    bool fetching_ = false; // the source's cursor holds more rows
    bool fetchAll_ = false;
    int fetchPacket_ = 1;
    QString sqlOrderText_;        // the index the query's ORDER BY gives
    bool sqlOrderBroken_ = false; // a row posted here may stand out of the query's order
    QSet<QString> insertedKeys_;  // rows posted by insert while fetching: skipped when the cursor returns them
    QMetaObject::Connection endLink_;

    Row *editRow_ = nullptr;
    std::vector<Value> oldValues_;
    std::vector<bool> assigned_;
    bool modified_ = false;
    int flushingControls_ = 0;

    QString filterText_;
    std::unique_ptr<FilterExpression> filterExpr_;
    bool filtered_ = false;
    bool filterCi_ = false;

    QString indexText_;
    std::vector<Field *> indexFields_;

    QPointer<DataSource> master_;
    QString masterFieldsText_, detailFieldsText_;

    int controlsDisabled_ = 0;
    bool pendingControlsUpdate_ = false;
    QList<DataSource *> sources_;

    std::uint64_t version_ = 0;
    std::map<QString, std::unique_ptr<LookupCache>> lookupCaches_;
};

} // namespace gc::db
