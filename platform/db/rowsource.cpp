/*
 * Supplies a dataset with its rows and writes its changes back, either from vectors in memory or
 * through SQL statements. For SQL, open() builds the select, describes its columns, works out the
 * key columns and prepares the statement that re-reads one row; the later inserts, updates,
 * deletes and refreshes rely on that state, so open() has to come first. Generated inserts and
 * updates send only assigned columns. Writes run with the connection's auto-commit off and leave
 * the commit to commitPoint(). The text helpers at the end work on SQL tokens, so words inside
 * comments or parentheses are not taken for clauses of the statement.
 */
#include "platform/db/rowsource.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/db/notnull_p.h"
#include "platform/db/sqltext_p.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <algorithm>

namespace gc::db {

QStringList detail::splitNames(const QString &names)
{
    QStringList out;
    for (const QString &n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

namespace {

using detail::splitNames;

int columnOf(const std::vector<SourceColumn> &cols, const QString &name)
{
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString quoted(const QString &identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

// ---------------------------------------------------------------- MemoryRowSource

void MemoryRowSource::addColumn(const QString &name, ValueType type, int size)
{
    SourceColumn c;
    c.name = name.toUpper();
    c.field = c.name;
    c.type = type;
    c.size = size;
    c.updatable = true;
    columns_.push_back(c);
    defaults_.resize(columns_.size());
    for (auto &r : rows_)
        r.resize(columns_.size());
}

void MemoryRowSource::addRow(std::vector<Value> values)
{
    // A short row is filled up with nulls and a long one is cut. The row is added only after every
    // value has been converted, so a failed conversion leaves rows_ unchanged.
    values.resize(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i)
        values[i] = convertValue(values[i], columns_[i].type, columns_[i].name);
    rows_.push_back(std::move(values));
}

void MemoryRowSource::setDefault(const QString &column, const Value &v)
{
    const int c = columnOf(columns_, column);
    if (c < 0)
        throw UsageError(QStringLiteral("Colonne %1 inconnue").arg(column));
    // Kept without conversion, unlike the values of addRow(), so the caller gives a value of the
    // column's type.
    defaults_[size_t(c)] = v;
}

std::vector<SourceColumn> MemoryRowSource::open(Dataset &)
{
    pos_ = 0;
    // The end is fixed here, so rows appended while the cursor is open are not fetched until the
    // next open.
    end_ = rows_.size();
    open_ = true;
    return columns_;
}

bool MemoryRowSource::fetch(std::vector<Value> &row)
{
    if (pos_ >= end_ || pos_ >= rows_.size())
        return false;
    const auto &src = rows_[pos_++];
    row.insert(row.end(), src.begin(), src.end());
    return true;
}

std::vector<int> MemoryRowSource::keyColumns(const Dataset &ds) const
{
    std::vector<int> keys;
    for (const QString &k : splitNames(ds.keyFields())) {
        const int c = columnOf(columns_, k);
        if (c < 0)
            throw UsageError(QStringLiteral("Champ clé %1 inconnu").arg(k));
        keys.push_back(c);
    }
    return keys;
}

// Scans from the first row and returns the first match, or -1. Without key fields all the source's
// columns have to be equal, so of two identical rows the earlier one is taken. A null key value
// matches no row.
long MemoryRowSource::find(const Dataset &ds, const std::vector<Value> &match) const
{
    const std::vector<int> keys = keyColumns(ds);
    for (size_t r = 0; r < rows_.size(); ++r) {
        bool same = true;
        if (keys.empty()) {
            for (size_t i = 0; i < columns_.size() && same; ++i)
                same = rows_[r][i] == match[i];
        } else {
            for (int k : keys)
                if (compareValues(rows_[r][size_t(k)], match[size_t(k)]) != 0 || match[size_t(k)].isNull()) {
                    same = false;
                    break;
                }
        }
        if (same)
            return long(r);
    }
    return -1;
}

void MemoryRowSource::insertRow(Dataset &, std::vector<Value> &row, const std::vector<bool> &assigned)
{
    std::vector<Value> stored(columns_.size());
    // A column assigned null stays null; only a column never assigned takes its default.
    for (size_t i = 0; i < columns_.size(); ++i)
        stored[i] = assigned[i] ? row[i] : defaults_[i];
    // Called before the row is stored, so an exception from the callback leaves the rows as they
    // were.
    if (onWrite)
        onWrite(QStringLiteral("INSERT"), stored);
    rows_.push_back(stored);
    std::copy(stored.begin(), stored.end(), row.begin());
}

void MemoryRowSource::updateRow(Dataset &ds, std::vector<Value> &row, const std::vector<Value> &old,
                                const std::vector<bool> &)
{
    // Looked up by the old values, because the edit may have changed the key itself.
    const long r = find(ds, old);
    if (onWrite)
        onWrite(QStringLiteral("UPDATE"), row);
    // Only the leading values belong to the source's columns, whatever else the dataset keeps
    // after them.
    if (r >= 0)
        std::copy(row.begin(), row.begin() + long(columns_.size()), rows_[size_t(r)].begin());
}

void MemoryRowSource::deleteRow(Dataset &ds, const std::vector<Value> &row)
{
    const long r = find(ds, row);
    if (onWrite)
        onWrite(QStringLiteral("DELETE"), row);
    if (r >= 0) {
        rows_.erase(rows_.begin() + r);
        // Keeps an open cursor on the same next row. With pos_ at 3, erasing row 1 moves the old
        // row 3 to index 2, so pos_ becomes 2.
        if (size_t(r) < pos_)
            --pos_;
        if (size_t(r) < end_)
            --end_;
    }
}

bool MemoryRowSource::refreshRow(Dataset &ds, std::vector<Value> &row)
{
    const long r = find(ds, row);
    if (r < 0)
        return false;
    std::copy(rows_[size_t(r)].begin(), rows_[size_t(r)].end(), row.begin());
    return true;
}

Value MemoryRowSource::nextKey(Dataset &, const QString &generator)
{
    // Upper-casing makes the counter the same for any spelling of the generator's name. It counts
    // up before returning, so the counter holds the last key given out.
    return Value(++generators_[generator.toUpper()]);
}

// ---------------------------------------------------------------- SqlRowSource

struct SqlRowSource::Impl {
    // Set by open() and not owned; connection() and transaction() read it, so they work only after
    // open() has started.
    Dataset *ds = nullptr;
    std::unique_ptr<Statement> select;
    std::unique_ptr<Statement> refresh;
    QString selectSql;
    std::vector<SourceColumn> columns;
    QString table;         // updating table, empty when read-only
    std::vector<int> keys; // key columns
    bool tableKind = false;
    std::uint64_t epoch = 0; // statementEpoch() when `select` was prepared

    // The writes prepared for this dataset, the latest used first: posting row after row with
    // the same columns prepares the statement once (a round trip each through a server). They
    // are prepared again after a definition statement or a change of connection or transaction.
    struct Write {
        QString sql;
        std::unique_ptr<Statement> statement;
    };
    // Each distinct SQL text takes one place; when a ninth arrives, the one unused for longest is
    // dropped.
    static constexpr std::size_t kKeptWrites = 8;
    std::vector<Write> writes;
    std::uint64_t writesEpoch = 0;

    Connection &connection() const
    {
        if (!ds->connection())
            throw UsageError(QStringLiteral("Le jeu de données %1 n'a pas de connexion").arg(ds->name()));
        return *ds->connection();
    }
    Transaction &transaction() const { return ds->activeTransaction(); }

    // Values are read from the dataset at each run, so a reused statement sees the parameters as
    // they stand now.
    void bindParams(Statement &s) const
    {
        for (const QString &p : s.paramNames()) {
            const Value v = ds->param(p);
            s.setParam(p, v);
        }
    }

    QStringList primaryKey()
    {
        Statement s(connection(), &transaction());
        // System tables pad names with blanks, hence trimmed(), and hold the names of unquoted
        // tables in upper case, hence toUpper(). The segment order keeps the columns of a
        // composite key in sequence.
        s.setSql(QStringLiteral("SELECT S.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS C "
                                "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                                "WHERE C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                "ORDER BY S.RDB$FIELD_POSITION"));
        s.setParam(QStringLiteral("T"), table.toUpper());
        s.open();
        QStringList out;
        while (s.fetch())
            out << s.value(0).toString().trimmed();
        s.close();
        return out;
    }

    void findKeys()
    {
        keys.clear();
        const QStringList names = splitNames(ds->keyFields());
        if (!names.isEmpty()) {
            for (const QString &n : names) {
                const int c = columnOf(columns, n);
                if (c < 0)
                    throw UsageError(QStringLiteral("Champ clé %1 absent de %2").arg(n, ds->name()));
                keys.push_back(c);
            }
            return;
        }
        if (table.isEmpty())
            return;
        for (const QString &pk : primaryKey()) {
            int found = -1;
            // Compared with the column's name in its table, not its name in the select, which may
            // be an alias.
            for (size_t i = 0; i < columns.size(); ++i)
                if (columns[i].updatable && columns[i].field.compare(pk, Qt::CaseInsensitive) == 0) {
                    found = int(i);
                    break;
                }
            // A partial key could match several rows. If the primary key is ID and LINE but the
            // select brings only ID, no key is kept at all.
            if (found < 0) {
                keys.clear();
                return;
            }
            keys.push_back(found);
        }
    }

    // "<qualifier>.<column>" of a key column, as the select knows it.
    QString keyReference(int c) const
    {
        const SourceColumn &col = columns[size_t(c)];
        if (col.field.isEmpty() || col.relation.isEmpty())
            return quoted(col.name);
        // Once a table has an alias in FROM, the engine accepts only the alias as a qualifier: for
        // VENTES V the reference is V."ID".
        QString q = tableQualifier(selectSql, col.relation);
        if (q.isEmpty())
            q = col.relation;
        return q + QLatin1Char('.') + quoted(col.field);
    }

    void prepareRefresh()
    {
        // Left empty when there is no key, which refreshRow() takes as "keep the row as it is".
        refresh.reset();
        if (keys.empty())
            return;
        QStringList conds;
        for (size_t k = 0; k < keys.size(); ++k)
            conds << keyReference(keys[k]) + QStringLiteral(" = :GC_KEY%1").arg(k);
        refresh = std::make_unique<Statement>(connection(), &transaction());
        // The key condition narrows the dataset's own select, so joined and computed columns are
        // read again too. With the key fixed, the ORDER BY has no more use and is dropped.
        refresh->setSql(withoutOrder(addCondition(selectSql, conds.join(QStringLiteral(" AND ")))));
    }

    // The write statement of `sql`, kept for the next row; its parameters are all set again by
    // the caller before each run.
    Statement &writeStatement(const QString &sql)
    {
        Connection &c = connection();
        // A lost attachment is made again before a kept statement is taken: its statements went
        // with it, and the epoch moved.
        c.ensureConnected();
        Transaction &t = transaction();
        // Drops all kept statements when the epoch moved, and otherwise those tied to another
        // connection or transaction.
        const bool stale = writesEpoch != statementEpoch();
        std::erase_if(writes, [&](const Write &w) {
            return stale || &w.statement->connection() != &c || &w.statement->transaction() != &t;
        });
        writesEpoch = statementEpoch();
        auto it = std::find_if(writes.begin(), writes.end(), [&sql](const Write &w) { return w.sql == sql; });
        if (it == writes.end()) {
            Write w {sql, std::make_unique<Statement>(c, &t)};
            // Set before the list is touched, so a text that is refused does not push a kept
            // statement out.
            w.statement->setSql(sql);
            if (writes.size() >= kKeptWrites)
                writes.pop_back();
            writes.insert(writes.begin(), std::move(w));
        } else {
            // Moves the statement found to the front and shifts the ones before it by one: using C
            // in A, B, C gives C, A, B.
            std::rotate(writes.begin(), it, it + 1);
        }
        return *writes.front().statement;
    }

    // Runs a write without the connection's own auto-commit: the dataset decides when to commit.
    void run(Statement &s)
    {
        Connection &c = connection();
        // A lost attachment is made again first, while the auto-commit still says that the
        // default transaction held nothing unconfirmed.
        c.ensureConnected();
        const bool was = c.autoCommit();
        c.setAutoCommit(false);
        RestoreOnExit restore([&] { c.setAutoCommit(was); });
        s.execute();
    }

    // Appends the key values to binds, next to what the caller has put there; the GC_KEY names do
    // not collide with the GC_V names of the column values. A composite key gives "ID" = :GC_KEY0
    // AND "LINE" = :GC_KEY1.
    QString whereKeys(const std::vector<Value> &values, std::vector<std::pair<QString, Value>> &binds)
    {
        QStringList conds;
        for (size_t k = 0; k < keys.size(); ++k) {
            const SourceColumn &col = columns[size_t(keys[k])];
            const QString p = QStringLiteral("GC_KEY%1").arg(k);
            conds << quoted(col.field) + QStringLiteral(" = :") + p;
            binds.emplace_back(p, values[size_t(keys[k])]);
        }
        return conds.join(QStringLiteral(" AND "));
    }

    // An update or delete without keys would have an empty WHERE text, so it is refused
    // beforehand.
    void requireKeys(const char *what) const
    {
        if (keys.empty())
            throw UsageError(
                QStringLiteral("%1 impossible sur %2 : aucun champ clé").arg(QLatin1String(what), ds->name()));
    }
};

SqlRowSource::SqlRowSource() : d(std::make_unique<Impl>()) { }
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
SqlRowSource::~SqlRowSource() = default;

std::vector<SourceColumn> SqlRowSource::open(Dataset &ds)
{
    d->ds = &ds;
    Connection &c = d->connection();
    // A reconnection moves the statement epoch, so it has to happen before the reuse test below
    // compares it.
    c.ensureConnected();
    const bool tableKind = !ds.tableName().isEmpty() && ds.sqlLines().isEmpty();
    QString sql = tableKind ? QStringLiteral("SELECT * FROM %1").arg(ds.tableName()) : ds.sql();
    if (sql.trimmed().isEmpty())
        throw UsageError(QStringLiteral("Le jeu de données %1 n'a pas de requête").arg(ds.name()));
    // The filter becomes part of the select text, so a changed filter also fails the reuse test.
    if (!ds.sqlFilter().trimmed().isEmpty())
        sql = addCondition(sql, ds.sqlFilter());
    const QString table = tableKind ? ds.tableName() : ds.updatingTable();

    // The same query again (a refresh, a master's move): the prepared statements and the
    // description of the columns serve again, unless the database may have changed since.
    if (d->select && sql == d->selectSql && table == d->table && tableKind == d->tableKind
        && d->epoch == statementEpoch() && &d->select->transaction() == &d->transaction()) {
        d->bindParams(*d->select);
        d->select->open();
        return d->columns;
    }

    // A failed open leaves the previous cursor and description in place.
    struct Saved {
        std::unique_ptr<Statement> select, refresh;
        QString selectSql, table;
        std::vector<SourceColumn> columns;
        std::vector<int> keys;
        bool tableKind;
        std::uint64_t epoch;
    } saved {std::move(d->select), std::move(d->refresh),
             d->selectSql,         d->table,
             d->columns,           d->keys,
             d->tableKind,         d->epoch};
    try {
        d->tableKind = tableKind;
        d->selectSql = sql;
        d->table = table;
        d->epoch = statementEpoch();

        d->select = std::make_unique<Statement>(c, &d->transaction());
        d->select->setSql(sql);
        const auto &info = d->select->columns();
        d->columns.clear();
        d->columns.reserve(info.size());
        for (const ColumnInfo &ci : info) {
            SourceColumn col;
            col.name = ci.name;
            col.field = ci.field;
            col.relation = ci.relation;
            col.type = ci.type;
            col.size = ci.size;
            // Recorded by table and column for the check of typed text, so expressions, which have
            // neither, are passed over.
            if (!ci.nullable && !ci.field.isEmpty() && !ci.relation.isEmpty())
                noteNotNullColumn(ci.relation, ci.field);
            if (ci.integerBits > 0)
                col.integerBits = ci.integerBits;
            // Columns of joined tables and expressions are read but left out of the generated
            // writes.
            col.updatable =
                !d->table.isEmpty() && !ci.field.isEmpty() && ci.relation.compare(d->table, Qt::CaseInsensitive) == 0;
            d->columns.push_back(col);
        }
        // The order matters: findKeys() reads the updatable flags just set, and prepareRefresh()
        // reads the keys.
        d->findKeys();
        d->prepareRefresh();
        d->bindParams(*d->select);
        d->select->open();
    } catch (...) {
        d->select = std::move(saved.select);
        d->refresh = std::move(saved.refresh);
        d->selectSql = saved.selectSql;
        d->table = saved.table;
        d->columns = std::move(saved.columns);
        d->keys = std::move(saved.keys);
        d->tableKind = saved.tableKind;
        d->epoch = saved.epoch;
        throw;
    }
    return d->columns;
}

bool SqlRowSource::fetch(std::vector<Value> &row)
{
    if (!d->select || !d->select->fetch())
        return false;
    const auto &src = d->select->row();
    row.insert(row.end(), src.begin(), src.end());
    return true;
}

// The statement stays prepared and the columns stay known, so the next open() of the same query
// can skip the preparation.
void SqlRowSource::close()
{
    if (d->select)
        d->select->close();
}

std::vector<int> SqlRowSource::keyColumns(const Dataset &) const { return d->keys; }

QStringList SqlRowSource::paramNames() const { return d->select ? d->select->paramNames() : QStringList(); }

bool SqlRowSource::canInsert(const Dataset &) const { return !d->table.isEmpty(); }
// An update statement of the dataset's own is enough, even when no updating table is set; inserts
// and deletes are always generated and need the table.
bool SqlRowSource::canUpdate(const Dataset &ds) const
{
    return !d->table.isEmpty() || !ds.updateSql().trimmed().isEmpty();
}
bool SqlRowSource::canDelete(const Dataset &) const { return !d->table.isEmpty(); }

void SqlRowSource::insertRow(Dataset &ds, std::vector<Value> &row, const std::vector<bool> &assigned)
{
    if (d->table.isEmpty())
        throw UsageError(QStringLiteral("%1 est en lecture seule").arg(ds.name()));
    QStringList cols, vals;
    std::vector<std::pair<QString, Value>> binds;
    for (size_t i = 0; i < d->columns.size(); ++i) {
        // A column not assigned is left out, so that the engine applies its own default rather
        // than a null.
        if (!assigned[i] || !d->columns[i].updatable)
            continue;
        const QString p = QStringLiteral("GC_V%1").arg(i);
        cols << quoted(d->columns[i].field);
        vals << QLatin1Char(':') + p;
        binds.emplace_back(p, row[i]);
    }
    // With columns ID and NOM, ID being the key and only NOM assigned, this gives INSERT INTO T
    // ("NOM") VALUES (:GC_V1) RETURNING "ID". If no column was assigned, DEFAULT VALUES still
    // creates the row.
    QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(d->table)
                                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(d->table, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
    // Asking for the keys brings back values that a trigger or a default gave them; a later
    // refresh or update finds the row by these.
    QStringList ret;
    for (int k : d->keys)
        ret << quoted(d->columns[size_t(k)].field);
    if (!ret.isEmpty())
        sql += QStringLiteral(" RETURNING ") + ret.join(QStringLiteral(", "));
    Statement &s = d->writeStatement(sql);
    for (auto &[p, v] : binds)
        s.setParam(p, v);
    d->run(s);
    if (!ret.isEmpty()) {
        const auto &out = s.outputs();
        for (size_t k = 0; k < d->keys.size() && k < out.size(); ++k)
            row[size_t(d->keys[k])] = out[k];
    }
}

void SqlRowSource::updateRow(Dataset &ds, std::vector<Value> &row, const std::vector<Value> &old,
                             const std::vector<bool> &assigned)
{
    if (!ds.updateSql().trimmed().isEmpty()) {
        Statement &s = d->writeStatement(ds.updateSql());
        for (const QString &p : s.paramNames()) {
            // OLD_ID takes the ID from before the edit, plain ID the new one.
            const bool isOld = p.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
            const QString name = isOld ? p.mid(4) : p;
            const int c = columnOf(d->columns, name);
            if (c < 0)
                throw UsageError(QStringLiteral("Paramètre %1 sans champ dans %2").arg(p, ds.name()));
            s.setParam(p, isOld ? old[size_t(c)] : row[size_t(c)]);
        }
        d->run(s);
        return;
    }
    if (d->table.isEmpty())
        throw UsageError(QStringLiteral("%1 est en lecture seule").arg(ds.name()));
    d->requireKeys("Modification");
    QStringList sets;
    std::vector<std::pair<QString, Value>> binds;
    for (size_t i = 0; i < d->columns.size(); ++i) {
        if (!assigned[i] || !d->columns[i].updatable)
            continue;
        const QString p = QStringLiteral("GC_V%1").arg(i);
        sets << quoted(d->columns[i].field) + QStringLiteral(" = :") + p;
        binds.emplace_back(p, row[i]);
    }
    // Only columns outside the updating table were assigned, or none, so there is nothing to send.
    if (sets.isEmpty())
        return;
    // Key values come from old, so the row is found even when the edit changes its key.
    const QString where = d->whereKeys(old, binds);
    Statement &s = d->writeStatement(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(d->table, sets.join(QStringLiteral(", ")), where));
    for (auto &[p, v] : binds)
        s.setParam(p, v);
    d->run(s);
}

void SqlRowSource::deleteRow(Dataset &ds, const std::vector<Value> &row)
{
    if (d->table.isEmpty())
        throw UsageError(QStringLiteral("%1 est en lecture seule").arg(ds.name()));
    d->requireKeys("Suppression");
    std::vector<std::pair<QString, Value>> binds;
    const QString where = d->whereKeys(row, binds);
    Statement &s = d->writeStatement(QStringLiteral("DELETE FROM %1 WHERE %2").arg(d->table, where));
    for (auto &[p, v] : binds)
        s.setParam(p, v);
    d->run(s);
}

bool SqlRowSource::refreshRow(Dataset &ds, std::vector<Value> &row)
{
    if (!d->refresh)
        return true; // nothing to re-read by: the row stays as posted
    Statement &s = *d->refresh;
    for (const QString &p : s.paramNames()) {
        if (p.startsWith(QLatin1String("GC_KEY"))) {
            // GC_KEY1 gives 1, the second entry of keys, whose value is taken from the row passed
            // in. The other names are the select's own parameters and come from the dataset.
            const int k = p.mid(6).toInt();
            s.setParam(p, row[size_t(d->keys[size_t(k)])]);
        } else {
            s.setParam(p, ds.param(p));
        }
    }
    s.open();
    RestoreOnExit closeIt([&] { s.close(); });
    // False also when the row still exists but no longer meets the select's own WHERE.
    if (!s.fetch())
        return false;
    const auto &src = s.row();
    // Only the select's columns are overwritten; values further along in row stay.
    std::copy(src.begin(), src.end(), row.begin());
    return true;
}

Value SqlRowSource::nextKey(Dataset &, const QString &generator)
{
    return Value(d->connection().nextGeneratorValue(generator));
}

// Counterpart of run(), which executes writes with auto-commit off: the write is confirmed here,
// once the dataset asks for it.
void SqlRowSource::commitPoint(Dataset &) { d->transaction().autoCommitPoint(); }

// Adds a condition to the statement's own WHERE, or creates one before the clauses that follow.
// "SELECT A FROM T WHERE X=1 OR Y=2 ORDER BY A" with Z=3 becomes "SELECT A FROM T WHERE (X=1 OR
// Y=2) AND (Z=3) ORDER BY A". Without the parentheses, rows with X=1 would pass whatever Z holds.
QString SqlRowSource::addCondition(const QString &select, const QString &condition)
{
    using detail::SqlToken;
    const QString cond = condition.trimmed();
    if (cond.isEmpty())
        return select;
    const auto tokens = detail::tokenizeSql(select);
    int depth = 0;
    bool fromSeen = false;
    qsizetype wherePos = -1;   // just after the top-level WHERE
    qsizetype endPos = -1;     // start of the first clause that follows the WHERE
    qsizetype lastContent = 0; // end of the last token that is not blank, comment or ';'
    static const char *const enders[] = {"GROUP", "HAVING", "ORDER", "PLAN",  "ROWS",
                                         "UNION", "FOR",    "WITH",  "FETCH", "OFFSET"};
    for (const SqlToken &t : tokens) {
        if (t.kind == SqlToken::Symbol) {
            const QChar c = select[t.pos];
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            else if (c == QLatin1Char(';') && depth == 0 && endPos < 0) {
                endPos = t.pos;
                break;
            }
        }
        // Leaves endPos, when no clause follows, before a closing comment; a condition put after
        // "-- note" would become part of the comment.
        if (t.kind != SqlToken::Space && t.kind != SqlToken::Comment)
            lastContent = t.pos + t.len;
        // Clauses inside a sub-select belong to it and are skipped.
        if (depth != 0 || t.kind != SqlToken::Word)
            continue;
        if (detail::wordIs(select, t, QLatin1StringView("FROM")))
            fromSeen = true;
        if (!fromSeen)
            continue;
        if (wherePos < 0 && detail::wordIs(select, t, QLatin1StringView("WHERE"))) {
            wherePos = t.pos + t.len;
            continue;
        }
        bool ender = false;
        for (const char *w : enders)
            if (detail::wordIs(select, t, QLatin1StringView(w)))
                ender = true;
        if (ender) {
            endPos = t.pos;
            break;
        }
    }
    if (endPos < 0)
        endPos = lastContent;
    const QString head = select.left(endPos);
    const QString tail = select.mid(endPos);
    QString out;
    if (wherePos >= 0) {
        out = select.left(wherePos) + QStringLiteral(" (") + head.mid(wherePos).trimmed() + QStringLiteral(") AND (")
              + cond + QStringLiteral(")");
    } else {
        QString h = head;
        while (!h.isEmpty() && h.back().isSpace())
            h.chop(1);
        out = h + QStringLiteral(" WHERE (") + cond + QStringLiteral(")");
    }
    // Separates the closing parenthesis from the next clause, which starts right at endPos with no
    // blank.
    return out + (tail.isEmpty() || tail.front().isSpace() ? QString() : QStringLiteral(" ")) + tail;
}

// Cuts from ORDER to the end, which is only right if ORDER BY is the last clause. When one of the
// clauses in after follows, or the select has a UNION, the text comes back whole.
QString SqlRowSource::withoutOrder(const QString &select)
{
    using detail::SqlToken;
    const auto tokens = detail::tokenizeSql(select);
    static const char *const after[] = {"ROWS", "FETCH", "OFFSET", "FOR", "WITH", "PLAN", "UNION"};
    int depth = 0;
    bool fromSeen = false;
    qsizetype orderPos = -1;
    for (const SqlToken &t : tokens) {
        if (t.kind == SqlToken::Symbol) {
            const QChar c = select[t.pos];
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            continue;
        }
        if (depth != 0 || t.kind != SqlToken::Word)
            continue;
        if (detail::wordIs(select, t, QLatin1StringView("UNION")))
            return select;
        if (detail::wordIs(select, t, QLatin1StringView("FROM")))
            fromSeen = true;
        if (!fromSeen)
            continue;
        if (orderPos < 0) {
            if (detail::wordIs(select, t, QLatin1StringView("ORDER")))
                orderPos = t.pos;
            continue;
        }
        for (const char *w : after)
            if (detail::wordIs(select, t, QLatin1StringView(w)))
                return select;
    }
    if (orderPos < 0)
        return select;
    QString out = select.left(orderPos);
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out;
}

// Finds the name by which the select refers to a table: for "FROM VENTES V JOIN CLIENTS AS C",
// CLIENTS gives C. A table without alias gives its own name, one not found gives an empty string.
// When the table appears twice, the first occurrence counts.
QString SqlRowSource::tableQualifier(const QString &select, const QString &table)
{
    using detail::SqlToken;
    const auto all = detail::tokenizeSql(select);
    // Only the statement's own FROM counts: a sub-select in a column may read the same table
    // under another alias.
    std::vector<SqlToken> words;
    int depth = 0;
    for (const SqlToken &t : all) {
        if (t.kind == SqlToken::Symbol && select[t.pos] == QLatin1Char('('))
            ++depth;
        else if (t.kind == SqlToken::Symbol && select[t.pos] == QLatin1Char(')'))
            --depth;
        else if (depth == 0
                 && (t.kind == SqlToken::Word || t.kind == SqlToken::QuotedIdent
                     || (t.kind == SqlToken::Symbol && select[t.pos] == QLatin1Char(','))))
            words.push_back(t);
    }
    // Words that may follow a table name without being its alias: in FROM VENTES WHERE, WHERE must
    // not be taken as one.
    static const char *const notAlias[] = {"WHERE", "JOIN",    "LEFT", "RIGHT", "FULL",  "INNER",  "OUTER",
                                           "CROSS", "NATURAL", "ON",   "GROUP", "ORDER", "HAVING", "PLAN",
                                           "UNION", "ROWS",    "FOR",  "WITH",  "USING"};
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        // Commas introduce a table as well, as in FROM VENTES V, CLIENTS C.
        const bool intro = detail::wordIs(select, words[i], QLatin1StringView("FROM"))
                           || detail::wordIs(select, words[i], QLatin1StringView("JOIN"))
                           || (select[words[i].pos] == QLatin1Char(','));
        if (!intro)
            continue;
        const SqlToken &t = words[i + 1];
        if (t.kind != SqlToken::Word || select.mid(t.pos, t.len).compare(table, Qt::CaseInsensitive) != 0)
            continue;
        size_t a = i + 2;
        if (a < words.size() && detail::wordIs(select, words[a], QLatin1StringView("AS")))
            ++a;
        if (a < words.size() && words[a].kind == SqlToken::Word) {
            bool keyword = false;
            for (const char *w : notAlias)
                if (detail::wordIs(select, words[a], QLatin1StringView(w)))
                    keyword = true;
            if (!keyword)
                return select.mid(words[a].pos, words[a].len);
        }
        return table;
    }
    return QString();
}

} // namespace gc::db
