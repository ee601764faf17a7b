/*
 * Keeps the rows of a query or of a custom row source in memory and gives them a cursor, a filter,
 * an order, editing, calculated and lookup fields and master-detail links. Rows arrive from the
 * source in packets into rows_, which owns them; view_ points at the visible ones in display
 * order, and cur_ is a position in view_. open() gives each field its slot in the row's values,
 * moves and searches fetch further rows as they need them, and post() writes the pending row
 * through the source before treating it as stored. Data sources then hear of the change, and
 * through them the detail datasets.
 */
#include "platform/db/dataset.h"

#include "platform/db/connection.h"
#include "platform/db/datasource.h"
#include "platform/db/errors.h"
#include "platform/db/rowsource.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <limits>

namespace gc::db {

// Owned one by one through rows_, so a row keeps its address when rows_ grows or is reordered.
// view_, editRow_ and the lookup maps count on that.
struct Dataset::Row {
    std::vector<Value> values; // the source's columns, then the calculated and lookup slots
    std::uint64_t id = 0;      // identity, in fetch order (also the natural order of ties)
    // False until the calculated slots have been filled for the present values; ensureCalc() fills
    // them on demand.
    bool calcValid = false;
};

struct Dataset::LookupCache {
    // The largest possible number, so that a new cache differs from the dataset's version and is
    // built at its first use.
    std::uint64_t version = ~std::uint64_t(0);
    // Borrowed rows, good only while the version matches.
    QHash<QString, Row *> map;
};

namespace {

using detail::splitNames;

// A hashable text of a value where equal numbers of different types agree.
void appendKey(QString &out, const Value &v)
{
    // The leading letter keeps kinds apart: the integer 12 gives n12 and the text "12" gives s12.
    // Integers, amounts and doubles share the letter n so that they can meet; doubles go through
    // Money to be written the same way.
    switch (v.type()) {
    case ValueType::Null: out += QLatin1String("\x01"); break;
    case ValueType::Integer: out += QLatin1Char('n') + QString::number(*v.get<std::int64_t>()); break;
    case ValueType::Money: out += QLatin1Char('n') + v.get<Money>()->toShortString(); break;
    case ValueType::Double: out += QLatin1Char('n') + Money::fromLongDouble(*v.get<double>()).toShortString(); break;
    case ValueType::String: out += QLatin1Char('s') + *v.get<QString>(); break;
    case ValueType::Date: out += QLatin1Char('d') + QString::number(v.get<QDate>()->toJulianDay()); break;
    default: out += QLatin1Char('x') + v.toString(); break;
    }
    // Ends each part of a key. Without it the pairs ("ab", "s") and ("a", "bs") could run together
    // into the same text.
    out += QChar(0x1f);
}

} // namespace

Dataset::Dataset(const QString &name, QObject *parent) : QObject(parent), name_(name) { }

// Nobody may keep a pointer to this dataset: the master's source, its own sources and the
// connection are each told. close() is not called, so no close handler runs during destruction.
Dataset::~Dataset()
{
    if (master_)
        master_->removeDetail(this);
    for (DataSource *s : std::as_const(sources_))
        s->dataset_ = nullptr;
    if (connection_)
        connection_->unregisterDataset(this);
}

void Dataset::setName(const QString &name)
{
    name_ = name;
    // The index also holds full names, which have to follow the new dataset name.
    reindexFields();
}

// ---------------------------------------------------------------- source settings

void Dataset::setConnection(Connection *c)
{
    // Setting the same connection again leaves an open dataset open.
    if (connection_ == c)
        return;
    // Closed while the old connection is still set, because the cursor belongs to it.
    close();
    if (connection_) {
        connection_->unregisterDataset(this);
        QObject::disconnect(closeLink_);
        QObject::disconnect(lostLink_);
        QObject::disconnect(backLink_);
    }
    connection_ = c;
    // A reread owed after a loss on the old connection means nothing on the new one.
    rereadPending_ = false;
    if (c) {
        c->registerDataset(this);
        closeLink_ = QObject::connect(c, &Connection::aboutToClose, this, [this] { close(); });
        lostLink_ = QObject::connect(c, &Connection::attachmentLost, this, [this] { attachmentLost(); });
        backLink_ = QObject::connect(c, &Connection::reconnected, this, [this] { readAgain(); });
    }
}

// The rows fetched so far stay, a pending edit too; the cursor went with the attachment.
void Dataset::attachmentLost()
{
    if (!active())
        return;
    // Tells readAgain() that this dataset was open when the attachment went; one opened since then
    // has fresh rows and is left alone.
    rereadPending_ = true;
    // With fetching ended, no later move tries the dead cursor. Until the reread, the dataset is
    // limited to the rows it already has.
    if (fetching_)
        stopFetching();
}

// Attached again: the rows are read again, on the row the dataset was on. A dataset being
// edited keeps its pending row and is read again at its next refresh; so does a master one of
// whose details (at any depth) is being edited: reading the master again would post or drop the
// detail's row in the middle of whatever the program is doing with it, often its own post.
void Dataset::readAgain()
{
    if (!rereadPending_)
        return;
    // Cleared before the refresh, so that a second signal arriving meanwhile does not start
    // another one.
    rereadPending_ = false;
    // A std::function, because the lambda has to call itself to go down through the details of
    // details.
    std::function<bool(const Dataset &)> holdsPendingRow = [&holdsPendingRow](const Dataset &ds) {
        if (ds.isEditing())
            return true;
        for (const DataSource *s : ds.sources_)
            for (const QPointer<Dataset> &detail : s->details_)
                if (detail && detail != &ds && holdsPendingRow(*detail))
                    return true;
        return false;
    };
    if (!active() || holdsPendingRow(*this))
        return;
    try {
        refresh();
    } catch (const Error &) {
        // the rows it had stay; the next refresh reads them again
    }
}

void Dataset::setTransaction(Transaction *t)
{
    // An open cursor belongs to the transaction it was opened in, so it cannot be carried over.
    close();
    transaction_ = t;
}

Transaction &Dataset::activeTransaction() const
{
    // A transaction given to the dataset comes before the default one of its connection.
    if (transaction_)
        return *transaction_;
    if (!connection_)
        throw UsageError(QStringLiteral("Le jeu de données %1 n'a pas de connexion").arg(name_));
    return connection_->defaultTransaction();
}

void Dataset::setTableName(const QString &table)
{
    close();
    tableName_ = table;
    // A table and a text exclude each other: naming a table drops the SQL lines.
    sqlLines_.clear();
}

void Dataset::setSql(const QString &sql)
{
    close();
    sqlLines_ = sql.split(QLatin1Char('\n'));
    // Splitting an empty text gives one empty line, not none; cleared so that tests for "no SQL"
    // hold.
    if (sql.isEmpty())
        sqlLines_.clear();
}

void Dataset::addSql(const QString &line)
{
    close();
    sqlLines_.append(line);
}

void Dataset::clearSql()
{
    close();
    sqlLines_.clear();
}

void Dataset::replaceLastSqlLine(const QString &line)
{
    close();
    if (sqlLines_.isEmpty())
        sqlLines_.append(line);
    else
        sqlLines_.last() = line;
}

// insertRow() draws the key from this generator as soon as the row is created, not when it is
// posted. An empty field name turns this off.
void Dataset::setKeyGenerator(const QString &field, const QString &generator)
{
    generatorField_ = field;
    generator_ = generator;
}

void Dataset::setSqlFilter(const QString &condition)
{
    // While closed the condition is only stored for the next opening. While open the query is run
    // again at once; the current row is kept if its key is still among the results, otherwise the
    // first row is taken.
    sqlFilter_ = condition;
    if (active()) {
        checkBrowseMode();
        requery(0);
        afterScroll(*this);
        notifyDetails();
    }
}

// Names are kept in upper case, so :client and :CLIENT are one parameter. A parameter that was
// never set reads as null.
void Dataset::setParam(const QString &name, const Value &v) { params_.insert(name.toUpper(), v); }
Value Dataset::param(const QString &name) const { return params_.value(name.toUpper()); }

QStringList Dataset::paramNames() const
{
    // Without a custom source, the list is empty until the SQL source has been created.
    if (customSource_)
        return customSource_->paramNames();
    return sqlSource_ ? sqlSource_->paramNames() : QStringList();
}

void Dataset::setRowSource(std::shared_ptr<RowSource> source)
{
    close();
    // A custom source takes the place of the SQL one; giving a null pointer goes back to SQL.
    customSource_ = std::move(source);
}

// The SQL source is created at its first use, so a dataset with a custom source need not have one.
RowSource &Dataset::source() const
{
    if (customSource_)
        return *customSource_;
    if (!sqlSource_)
        sqlSource_ = std::make_unique<SqlRowSource>();
    return *sqlSource_;
}

// ---------------------------------------------------------------- fields

Field &Dataset::addField(const QString &fieldName, FieldKind kind, ValueType type, int size)
{
    // Slots are dealt out at opening, so a field added to an open dataset would have no place in
    // the rows already read.
    if (active())
        throw UsageError(QStringLiteral("Les champs de %1 se déclarent jeu fermé").arg(name_));
    for (Field *f : fieldList_)
        if (f->fieldName_.compare(fieldName, Qt::CaseInsensitive) == 0)
            throw UsageError(QStringLiteral("Le champ %1 existe déjà dans %2").arg(fieldName, name_));
    // fieldStore_ owns the field and fieldList_ gives its rank. The returned reference stays good
    // for as long as the field is in the store.
    auto f = std::unique_ptr<Field>(new Field(this, fieldName, kind, type, size));
    Field *raw = f.get();
    fieldStore_.push_back(std::move(f));
    fieldList_.push_back(raw);
    reindexFields();
    return *raw;
}

void Dataset::reindexFields()
{
    // Must run after each change of the fields: both tables hold plain pointers, and spelled_
    // could otherwise answer with a field that has been deleted.
    fieldIndex_.clear();
    spelled_.clear();
    for (Field *f : fieldList_)
        fieldIndex_.insert(f->name().toUpper(), f);
    for (Field *f : fieldList_) // column names win over full names
        fieldIndex_.insert(f->fieldName_.toUpper(), f);
}

Field *Dataset::findField(const QString &name) const
{
    const QChar *chars = name.constData();
    // The letters compared all the same: the string that stood there may be gone and another in
    // its place, or its characters, not its own, changed under it.
    if (const auto it = spelled_.constFind(chars); it != spelled_.cend() && it->name == name)
        return it->field;
    Field *f = nullptr;
    // A name given as the index keeps it (upper case, no blank) is found without a copy.
    if (!name.isEmpty() && !name.front().isSpace() && !name.back().isSpace())
        f = fieldIndex_.value(name, nullptr);
    if (!f)
        f = fieldIndex_.value(name.trimmed().toUpper(), nullptr);
    // A name that was not found is remembered too, as a null field, until reindexFields() clears
    // the table.
    if (!name.isEmpty()) {
        // Bounded: a caller making a new string for each question would fill it without end.
        if (spelled_.size() >= 256)
            spelled_.clear();
        spelled_.insert(chars, {QString(name.constData(), name.size()), f}); // a copy of its own
    }
    return f;
}

Field &Dataset::fieldByName(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        throw UsageError(QStringLiteral("Champ « %1 » introuvable dans %2").arg(name, name_));
    return *f;
}

// One unknown name throws for the whole list, so callers resolve first and change their state
// after.
std::vector<Field *> Dataset::resolveFields(const QString &names) const
{
    std::vector<Field *> out;
    for (const QString &n : splitNames(names))
        out.push_back(&fieldByName(n));
    return out;
}

// Gives null, not an error, when the dataset is closed or has no row. The result refers into the
// row itself: copy it before anything that may change, reread or remove that row.
const Value &Dataset::fieldValue(const Field &f) const
{
    static const Value null;
    if (f.slot_ < 0)
        return null;
    Row *r = activeRow();
    if (!r)
        return null;
    // Not while a row is being calculated: reading a calculated field inside the handler would
    // otherwise start the calculation again without end.
    if (f.kind_ != FieldKind::Data && !r->calcValid && !calcRow_)
        const_cast<Dataset *>(this)->computeCalc(r);
    return r->values[size_t(f.slot_)];
}

// Meant for an Edit only: an inserted row has no earlier values, and a row being read or
// calculated aside is not the one being edited. All these cases give null.
Value Dataset::fieldOldValue(const Field &f) const
{
    if (state_ != DatasetState::Edit || f.kind_ != FieldKind::Data || f.slot_ < 0 || activeRow() != editRow_)
        return Value();
    return oldValues_[size_t(f.slot_)];
}

void Dataset::assignField(Field &f, const Value &v)
{
    if (!active() || f.slot_ < 0)
        throw UsageError(QStringLiteral("Le champ %1 ne peut pas être modifié : %2 est fermé").arg(f.name(), name_));
    // During readRow() the active row is not the cursor's, so a write would land on a row the
    // caller did not choose. Calculated fields of that row can still be filled.
    if (readRow_ && !calcRow_)
        throw UsageError(
            QStringLiteral("Le champ %1 ne peut pas être modifié pendant la lecture d'une autre ligne").arg(f.name()));
    if (f.kind_ != FieldKind::Data) {
        // Shown until the next recomputation; triggers none.
        Row *r = activeRow();
        if (!r)
            throw UsageError(QStringLiteral("Le champ %1 ne peut pas être modifié : aucune ligne").arg(f.name()));
        Value c = convertValue(v, f.type_, f.displayLabel());
        f.checkRange(c);
        r->values[size_t(f.slot_)] = std::move(c);
        // During a calculation nobody is told field by field; whoever asked for it notifies when
        // it is complete.
        if (!calcRow_)
            notifyData(&f);
        return;
    }
    if (calcRow_)
        throw UsageError(
            QStringLiteral("Le champ %1 ne peut pas être modifié pendant le calcul des champs").arg(f.name()));
    if (!isEditing())
        throw UsageError(QStringLiteral("%1 n'est pas en modification ni en insertion").arg(name_));
    if (f.readOnly_)
        throw UsageError(QStringLiteral("Le champ %1 ne peut pas être modifié").arg(f.displayLabel()));
    Value c = convertValue(v, f.type_, f.displayLabel());
    f.checkRange(c);
    Row *r = editRow_;
    const auto slot = size_t(f.slot_);
    // The old value is moved out rather than copied, ready to be put back if the rule refuses the
    // new one.
    Value before = std::exchange(r->values[slot], std::move(c));
    const bool assignedBefore = assigned_[slot], modifiedBefore = modified_;
    assigned_[slot] = true;
    modified_ = true;
    // Calculated fields are brought up to date before anyone is notified, so controls and the rule
    // below see them match the new value.
    computeCalc(r);
    touch();
    notifyData(&f);
    try {
        f.onChange(f);
    } catch (...) {
        // A value its rule refused is not kept: the field holds what it held before, as the
        // fields the rule wrote from it do (their own refused writes undone the same way), so
        // that a line never keeps half of a refused entry. Only in the edit the value was written
        // in: a rule that posted and edited again has started another, whose values are its own.
        if (editRow_ == r && assigned_[slot]) {
            r->values[slot] = std::move(before);
            assigned_[slot] = assignedBefore;
            // Fields the rule wrote itself still count. If writing A made the rule set B before it
            // refused A, A goes back but B stays assigned, so the row remains modified.
            modified_ = modifiedBefore || std::find(assigned_.begin(), assigned_.end(), true) != assigned_.end();
            computeCalc(r);
            touch();
            notifyData(&f);
        }
        throw;
    }
}

// ---------------------------------------------------------------- calculated and lookup fields

Dataset::Row *Dataset::activeRow() const
{
    // A row under calculation comes first, then one read by readRow(), then the cursor's. That is
    // how handlers use ordinary fields on a row that is not current.
    if (calcRow_)
        return calcRow_;
    return readRow_ ? readRow_ : currentRow();
}

void Dataset::ensureCalc(Row *r)
{
    if (hasCalc_ && !r->calcValid)
        computeCalc(r);
}

// Recalculates each time; ensureCalc() is the call that skips a row already done.
void Dataset::computeCalc(Row *r)
{
    if (!hasCalc_ || !r)
        return;
    // Calculations can nest, for instance through a lookup that leads back here, so the former row
    // is restored even when the handler throws.
    Row *saved = calcRow_;
    calcRow_ = r;
    RestoreOnExit restore([&] { calcRow_ = saved; });
    // Emptied first so that a field the handler does not set shows null, not its former value.
    // Lookups come next, so the handler can use their results.
    for (Field *f : calcFields_)
        r->values[size_t(f->slot_)] = Value();
    for (Field *f : calcFields_)
        if (f->kind_ == FieldKind::Lookup)
            r->values[size_t(f->slot_)] = lookupValue(*f);
    // Marked before the handler runs, so that an ensureCalc() on this row from inside it finds
    // nothing left to do.
    r->calcValid = true;
    onCalcFields(*this);
}

void Dataset::ensureCalcForAll(const std::vector<Field *> &used)
{
    if (!hasCalc_)
        return;
    // Filtering or sorting on stored columns alone needs no calculation, which spares running the
    // handler on each row.
    const bool need = std::any_of(used.begin(), used.end(), [](Field *f) { return f->kind_ != FieldKind::Data; });
    if (!need)
        return;
    // Goes through rows_ and not view_, because the view is about to be built from the result.
    for (auto &r : rows_)
        ensureCalc(r.get());
}

// Called by computeCalc(), so the key fields are read from the row under calculation. Null when
// the other dataset is closed or has no matching row. The result is converted to this field's own
// type.
Value Dataset::lookupValue(const Field &f)
{
    Dataset *target = f.lookupDataset_;
    if (!target || !target->active())
        return Value();
    QString key;
    for (Field *k : resolveFields(f.keyFields_))
        appendKey(key, fieldValue(*k));
    const auto &index = target->lookupIndex(target->resolveFields(f.lookupKeyFields_));
    Row *hit = index.value(key, nullptr);
    if (!hit)
        return Value();
    Field &result = target->fieldByName(f.lookupResultField_);
    if (result.slot_ < 0)
        return Value();
    // The row found may not have had its calculated fields filled yet, as it need not be the other
    // dataset's current one.
    if (result.kind_ != FieldKind::Data)
        target->ensureCalc(hit);
    return convertValue(hit->values[size_t(result.slot_)], f.type_, f.displayLabel());
}

const QHash<QString, Dataset::Row *> &Dataset::lookupIndex(const std::vector<Field *> &keys)
{
    // One map is kept for each list of key fields, under a text such as "ID;CODE;".
    QString signature;
    for (Field *k : keys)
        signature += k->fieldName_.toUpper() + QLatin1Char(';');
    // All the rows are needed: a key still waiting in the cursor would pass for missing.
    fetchRemaining();
    auto &cache = lookupCaches_[signature];
    if (!cache)
        cache = std::make_unique<LookupCache>();
    if (cache->version != version_) {
        ensureCalcForAll(keys);
        cache->map.clear();
        cache->map.reserve(qsizetype(view_.size()));
        QString k;
        // The map follows the view, so rows hidden by the filter of this dataset are not found.
        for (Row *r : view_) {
            k.clear();
            for (Field *f : keys)
                appendKey(k, r->values[size_t(f->slot_)]);
            // When several rows share a key, the first in view order wins, as it would in a search
            // from the top.
            if (!cache->map.contains(k))
                cache->map.insert(k, r);
        }
        cache->version = version_;
    }
    return cache->map;
}

// ---------------------------------------------------------------- open and close

std::unique_ptr<Dataset::Row> Dataset::makeRow()
{
    auto r = std::make_unique<Row>();
    // Numbers only rise and are not reused by later rows, so an old bookmark cannot point to a
    // newer row by accident.
    r->id = nextRowId_++;
    return r;
}

// ---------------------------------------------------------------- fetching on demand
//
// While rows are still to come the view is plain (no filter, order or field link): it holds the
// fetched rows in their order, and new rows go to the end of both. Anything that needs more
// rows fetches them first; a view that is not plain needs them all.

size_t Dataset::fetchMore(size_t count)
{
    if (!fetching_ || count == 0)
        return 0;
    RowSource &src = source();
    std::vector<int> keyCols;
    // Key columns are asked for only when there are inserted rows to recognize.
    if (!insertedKeys_.isEmpty())
        keyCols = src.keyColumns(*this);
    const bool extra = slotCount_ > columnCount_;
    size_t got = 0;
    QString key;
    while (got < count) {
        auto r = std::make_unique<Row>();
        r->values.reserve(size_t(slotCount_));
        if (!src.fetch(r->values)) {
            // The end of the rows closes the cursor at once, which also unlinks it from the
            // transaction.
            stopFetching();
            break;
        }
        if (!insertedKeys_.isEmpty()) {
            // a row this dataset inserted after the cursor opened: it is already here
            key.clear();
            for (int c : keyCols)
                appendKey(key, r->values[size_t(c)]);
            // Skipped once and then forgotten, so the test costs nothing more when the set is
            // empty. A skipped row is not counted in `got`.
            if (insertedKeys_.remove(key))
                continue;
        }
        // The source fills only its own columns; calculated and lookup slots are added here as
        // nulls.
        if (extra)
            r->values.resize(size_t(slotCount_));
        r->id = nextRowId_++;
        view_.push_back(r.get());
        rows_.push_back(std::move(r));
        ++got;
    }
    if (got)
        touch();
    return got;
}

// Fetches until the view holds `count` rows or every row is here.
bool Dataset::ensureRows(size_t count)
{
    // Asks for at least a packet: with a packet of 50 and 10 rows here, wanting 11 fetches 50 and
    // wanting 100 fetches 90. A false return means that the rows end before `count`.
    while (fetching_ && view_.size() < count)
        fetchMore(std::max(size_t(fetchPacket_), count - view_.size()));
    return view_.size() >= count;
}

void Dataset::fetchRemaining() { fetchMore(std::numeric_limits<size_t>::max()); }

int Dataset::recordCount() const
{
    // Counting reads every row still to come. To know only whether there are any, isEmpty()
    // fetches no more than a first packet.
    const_cast<Dataset *>(this)->fetchRemaining();
    return int(view_.size());
}

bool Dataset::isEmpty() const { return !const_cast<Dataset *>(this)->ensureRows(1); }

void Dataset::startFetching()
{
    // Called once the source is open. It must precede fetchMore(), which does nothing unless
    // fetching is on.
    fetching_ = true;
    sqlOrderBroken_ = false;
    insertedKeys_.clear();
    QObject::disconnect(endLink_);
    // Not activeTransaction(), which throws without a connection: a custom source may have none.
    Transaction *t = transaction_ ? transaction_.data() : connection_ ? &connection_->defaultTransaction() : nullptr;
    // The cursor does not outlive its transaction, so the rows not read yet are brought in just
    // before the end.
    if (t)
        endLink_ = QObject::connect(t, &Transaction::aboutToEnd, this, [this] { fetchRemaining(); });
}

void Dataset::stopFetching()
{
    // Can be called again without harm. The rows stay; only the cursor, the inserted keys and the
    // link to the transaction go.
    fetching_ = false;
    insertedKeys_.clear();
    QObject::disconnect(endLink_);
    try {
        source().close();
    } catch (const Error &) {
        // the connection may be going away
    }
}

// The first visible row from `from` on that matches, fetching as needed; -1 when none.
bool Dataset::goToFound(int index)
{
    // A search that found nothing leaves the cursor and the end marks as they were.
    if (index < 0)
        return false;
    bof_ = eof_ = false;
    setCursor(index, true);
    return true;
}

int Dataset::findInView(size_t from, const std::function<bool(const Row *)> &match)
{
    // No upper bound: the loop ends on a match, or when ensureRows() has no row left to give. A
    // match close to the start thus leaves the rest unfetched.
    for (size_t i = from;; ++i) {
        if (i >= view_.size() && !ensureRows(i + 1))
            return -1;
        if (match(view_[i]))
            return int(i);
    }
}

bool Dataset::plainView() const
{
    // An order already given by the query, the same as the one asked for, needs no complete fetch.
    // That stops once post() has put a row where the server's order may no longer hold.
    const bool sqlOrdered = !indexFields_.empty() && !sqlOrderBroken_ && !sqlOrderText_.isEmpty()
                            && indexText_.compare(sqlOrderText_, Qt::CaseInsensitive) == 0;
    return !(filtered_ && filterExpr_ && !filterExpr_->isEmpty()) && (indexFields_.empty() || sqlOrdered)
           && !(master_ && !masterFieldsText_.isEmpty());
}

// ---------------------------------------------------------------- reading a row without moving

bool Dataset::readRow(int row, const std::function<void()> &read) const
{
    if (!active() || row < 0 || !const_cast<Dataset *>(this)->ensureRows(size_t(row) + 1))
        return false;
    // Saved rather than reset to null, because one reading can call another.
    Row *savedRead = readRow_;
    Row *savedCalc = calcRow_;
    readRow_ = view_[size_t(row)];
    // activeRow() prefers the calculated row; left in place, it would hide the row asked for here.
    const_cast<Dataset *>(this)->calcRow_ = nullptr;
    RestoreOnExit back([&] {
        readRow_ = savedRead;
        const_cast<Dataset *>(this)->calcRow_ = savedCalc;
    });
    read();
    return true;
}

// `row` counts from 0 in the view. A row that does not exist, or a closed dataset, gives null; the
// cursor does not move and no scroll handler runs.
Value Dataset::valueAt(int row, const Field &field) const
{
    if (&field.dataset() != this)
        throw UsageError(QStringLiteral("Le champ %1 n'appartient pas à %2").arg(field.name(), name_));
    Value v;
    readRow(row, [&] { v = fieldValue(field); });
    return v;
}

namespace {

int columnIndex(const std::vector<SourceColumn> &cols, const QString &name)
{
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

void Dataset::open()
{
    if (active())
        return;
    beforeOpen(*this);
    RowSource &src = source();
    try {
        // Before the source opens: the query must run with the values of the master's present row.
        takeMasterParams();
        const std::vector<SourceColumn> cols = src.open(*this);
        // Fields: bind stored fields to their columns, make the missing ones, drop made ones
        // whose column is gone.
        for (size_t i = 0; i < fieldList_.size();) {
            Field *f = fieldList_[i];
            // Only fields made by an earlier opening are dropped; declared ones stay, and lead to
            // the error below if their column is missing.
            if (f->automatic_ && columnIndex(cols, f->fieldName_) < 0) {
                fieldList_.erase(fieldList_.begin() + long(i));
                fieldStore_.erase(
                    std::find_if(fieldStore_.begin(), fieldStore_.end(), [f](const auto &p) { return p.get() == f; }));
                continue;
            }
            // Unbound until a column claims it, so a slot from an earlier opening cannot be taken
            // for a current one.
            f->slot_ = -1;
            ++i;
        }
        columnCount_ = int(cols.size());
        for (size_t i = 0; i < cols.size(); ++i) {
            const SourceColumn &c = cols[i];
            Field *f = nullptr;
            for (Field *g : fieldList_)
                if (g->fieldName_.compare(c.name, Qt::CaseInsensitive) == 0)
                    f = g;
            if (!f) {
                auto nf = std::unique_ptr<Field>(new Field(this, c.name, FieldKind::Data, c.type, c.size));
                nf->automatic_ = true;
                f = nf.get();
                fieldStore_.push_back(std::move(nf));
                fieldList_.push_back(f);
            }
            if (f->kind_ != FieldKind::Data)
                continue; // the column is hidden behind a calculated field of the same name
            f->slot_ = int(i);
            f->type_ = c.type;
            if (c.size > 0)
                f->size_ = c.size;
            if (!f->intBitsSet_)
                f->intBits_ = c.integerBits;
            f->updatable_ = c.updatable;
            f->originRelation_ = c.relation;
            f->originField_ = c.field;
        }
        calcFields_.clear();
        for (Field *f : fieldList_) {
            if (f->kind_ == FieldKind::Data) {
                if (f->slot_ < 0)
                    throw UsageError(
                        QStringLiteral("Champ %1 introuvable dans les colonnes de %2").arg(f->fieldName_, name_));
                continue;
            }
            // Calculated and lookup fields follow the columns: with 5 columns and 2 such fields,
            // the slots are 5 and 6 and a row holds 7 values. Code that copies only the first
            // columnCount_ values relies on this.
            f->slot_ = columnCount_ + int(calcFields_.size());
            calcFields_.push_back(f);
        }
        slotCount_ = columnCount_ + int(calcFields_.size());
        hasCalc_ = !calcFields_.empty();
        // compileFilter() and resolveFields() below look names up, so the fields just made must be
        // in the index by then.
        reindexFields();
        rows_.clear();
        view_.clear();
        startFetching();
        fetchMore(fetchAll_ || !src.fetchesOnDemand() ? std::numeric_limits<size_t>::max() : size_t(fetchPacket_));
        // Set before the filter is compiled, because compileFilter() leaves a closed dataset
        // alone.
        state_ = DatasetState::Browse;
        compileFilter();
        indexFields_ = resolveFields(indexText_);
        if (!plainView())
            fetchRemaining();
    } catch (...) {
        // Any failure puts the dataset back as closed, with no cursor, rows or slots; fields that
        // were created stay for the next opening.
        stopFetching();
        rows_.clear();
        view_.clear();
        cur_ = -1;
        state_ = DatasetState::Inactive;
        for (Field *f : fieldList_)
            f->slot_ = -1;
        throw;
    }
    buildView(nullptr, 0);
    // The cursor is on the first row and counts as at the beginning; an empty result is at both
    // ends.
    bof_ = true;
    eof_ = view_.empty();
    computeCalc(currentRow());
    notifyState();
    notifyData(nullptr);
    afterOpen(*this);
    afterScroll(*this);
    notifyDetails();
}

void Dataset::close()
{
    if (!active())
        return;
    // An edit in progress is dropped here, not posted: a program that wants to keep it must post
    // before closing.
    stopFetching();
    rows_.clear();
    view_.clear();
    cur_ = -1;
    editRow_ = nullptr;
    oldValues_.clear();
    assigned_.clear();
    eof_ = bof_ = true;
    state_ = DatasetState::Inactive;
    // With slots at -1, fields read as null and refuse writes.
    for (Field *f : fieldList_)
        f->slot_ = -1;
    touch();
    notifyState();
    notifyData(nullptr);
    // Runs when everything is already cleared, so the handler may open the dataset again.
    afterClose(*this);
    notifyDetails();
}

void Dataset::checkActive(const char *what) const
{
    if (!active())
        throw UsageError(QStringLiteral("%1 impossible : %2 est fermé").arg(QLatin1String(what), name_));
}

// Settles a pending edit by posting it. If the post is refused, Abort stops the caller before it
// moves or rebuilds anything, so the pending row is not lost.
void Dataset::checkBrowseMode()
{
    if (isEditing() && !post())
        throw Abort();
}

// ---------------------------------------------------------------- the view

int Dataset::indexOf(const Row *r) const
{
    // Compares addresses, not contents, walking the view from the top. -1 also means that the row
    // exists but is filtered out.
    if (!r)
        return -1;
    for (size_t i = 0; i < view_.size(); ++i)
        if (view_[i] == r)
            return int(i);
    return -1;
}

void Dataset::compileFilter()
{
    if (!filtered_ || filterText_.trimmed().isEmpty() || !active()) {
        if (filterExpr_ && active())
            filterExpr_.reset();
        return;
    }
    auto e = std::make_unique<FilterExpression>(filterText_);
    // Names become slot numbers here, so matching goes straight to the values without looking
    // fields up for each row.
    e->bind([this](const QString &name) {
        FilterExpression::Slot s;
        if (Field *f = findField(name); f && f->slot_ >= 0) {
            s.index = f->slot_;
            s.type = f->type_;
        }
        return s;
    });
    // Replaced only when parsing and binding have succeeded; an exception leaves the former
    // expression in force.
    filterExpr_ = std::move(e);
}

bool Dataset::rowLess(const Row *a, const Row *b) const
{
    for (Field *f : indexFields_) {
        // The last argument ignores case, so "dupont" and "Dupont" rank as equal and the next
        // index field decides.
        const int c = compareValues(a->values[size_t(f->slot_)], b->values[size_t(f->slot_)], true);
        if (c != 0)
            return c < 0;
    }
    return false;
}

// Chooses the visible rows from rows_, sorts them and puts the cursor on `keep`, or near
// `fallbackIndex` when that row is gone. It does not set the end marks or call handlers; its
// callers do.
void Dataset::buildView(Row *keep, int fallbackIndex)
{
    if (!plainView())
        fetchRemaining();
    const bool useFilter = filtered_ && filterExpr_ && !filterExpr_->isEmpty();
    // Field link: detail fields equal to the master's current values.
    std::vector<Field *> linkFields;
    std::vector<Value> linkValues;
    bool linked = false, linkEmpty = false;
    if (master_ && !masterFieldsText_.isEmpty()) {
        linked = true;
        Dataset *m = master_->dataset();
        linkFields = resolveFields(detailFieldsText_.isEmpty() ? masterFieldsText_ : detailFieldsText_);
        // A master that is closed or has no row gives an empty detail, not an unfiltered one.
        if (!m || !m->active() || !m->currentRow()) {
            linkEmpty = true;
        } else {
            for (Field *mf : m->resolveFields(masterFieldsText_))
                linkValues.push_back(mf->value());
            if (linkValues.size() != linkFields.size())
                throw UsageError(QStringLiteral("Liens maître-détail de %1 : nombres de champs différents").arg(name_));
        }
    }
    // Collects each field the order, the link or the filter will read, so that calculated ones are
    // filled before any comparison.
    std::vector<Field *> used = indexFields_;
    used.insert(used.end(), linkFields.begin(), linkFields.end());
    if (useFilter)
        for (const QString &n : filterExpr_->names())
            if (Field *f = findField(n))
                used.push_back(f);
    ensureCalcForAll(used);

    view_.clear();
    if (!linkEmpty) {
        view_.reserve(rows_.size());
        for (auto &row : rows_) {
            Row *r = row.get();
            if (useFilter && !filterExpr_->matches(r->values, filterCi_))
                continue;
            if (linked) {
                bool same = true;
                for (size_t i = 0; i < linkFields.size() && same; ++i) {
                    const Value &v = r->values[size_t(linkFields[i]->slot_)];
                    // A null in the detail matches no master, not even one whose value is null, as
                    // in an SQL join.
                    same = !v.isNull() && compareValues(v, linkValues[i]) == 0;
                }
                if (!same)
                    continue;
            }
            view_.push_back(r);
        }
    }
    if (!indexFields_.empty())
        std::stable_sort(view_.begin(), view_.end(), [this](const Row *a, const Row *b) { return rowLess(a, b); });
    viewDirty_ = false;
    // A row that is no longer visible gives way to the position: a fallback of 7 in a view of 5
    // rows ends on index 4, the last.
    int idx = indexOf(keep);
    if (idx < 0 && fallbackIndex > 0)
        ensureRows(size_t(fallbackIndex) + 1);
    if (idx < 0)
        idx = std::clamp(fallbackIndex, 0, int(view_.size()) - 1);
    cur_ = view_.empty() ? -1 : idx;
    touch();
}

void Dataset::settleView()
{
    // post() only marks the view, so that a row just written does not jump or vanish at once.
    // Moves to an end, searches and appends call this to put it in place.
    if (viewDirty_)
        buildView(currentRow(), cur_);
}

// Rebuilds the view after a change of filter or link and goes to its first row.
void Dataset::resetView(Row *keep)
{
    buildView(keep, 0);
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
    computeCalc(currentRow());
    notifyData(nullptr);
    afterScroll(*this);
    notifyDetails();
}

void Dataset::setCursor(int index, bool fireScroll)
{
    cur_ = view_.empty() ? -1 : std::clamp(index, 0, int(view_.size()) - 1);
    // With calcOncePerRow_, a row already calculated is not done again at each visit; otherwise
    // the handler runs at each arrival.
    if (Row *r = currentRow(); r && (!calcOncePerRow_ || !r->calcValid))
        computeCalc(r);
    notifyData(nullptr);
    if (fireScroll)
        afterScroll(*this);
    notifyDetails();
}

// ---------------------------------------------------------------- filter and order

void Dataset::setFilter(const QString &text)
{
    FilterExpression probe(text); // syntax first: a bad text changes nothing
    if (active() && filtered_) {
        checkBrowseMode();
        // Text and expression must agree: if the new text does not fit the fields, the old one is
        // put back and compiled again.
        const QString old = filterText_;
        filterText_ = text;
        try {
            compileFilter();
        } catch (...) {
            filterText_ = old;
            compileFilter();
            throw;
        }
        // Starts from the first row; the former current row is not looked for.
        resetView(nullptr);
        return;
    }
    filterText_ = text;
}

void Dataset::setFiltered(bool on)
{
    if (filtered_ == on)
        return;
    if (!active()) {
        filtered_ = on;
        return;
    }
    checkBrowseMode();
    filtered_ = on;
    try {
        compileFilter();
    } catch (...) {
        // A text that cannot be applied leaves the filter switched off, so the dataset stays
        // usable with all its rows.
        filtered_ = false;
        filterExpr_.reset();
        throw;
    }
    resetView(nullptr);
}

void Dataset::setFilterCaseInsensitive(bool on)
{
    if (filterCi_ == on)
        return;
    filterCi_ = on;
    // Without an active filter the setting is only noted; there is no view to rebuild.
    if (active() && filtered_) {
        checkBrowseMode();
        resetView(nullptr);
    }
}

void Dataset::setIndexFieldNames(const QString &names)
{
    if (!active()) {
        indexText_ = names;
        return;
    }
    checkBrowseMode();
    // Resolved before anything is stored, so an unknown name keeps the former order.
    std::vector<Field *> fields = resolveFields(names);
    indexText_ = names;
    indexFields_ = std::move(fields);
    // The cursor stays on its row, whose position may change; no scroll handler runs since the row
    // is the same.
    buildView(currentRow(), cur_);
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
    notifyData(nullptr);
}

// ---------------------------------------------------------------- master-detail

void Dataset::setMasterSource(DataSource *source)
{
    // Linking to the same source again would reread the detail for nothing.
    if (master_ == source)
        return;
    if (master_)
        master_->removeDetail(this);
    master_ = source;
    if (source)
        source->addDetail(this);
    masterChanged();
}

void Dataset::setMasterFields(const QString &fields)
{
    masterFieldsText_ = fields;
    masterChanged();
}

void Dataset::setDetailFields(const QString &fields)
{
    detailFieldsText_ = fields;
    masterChanged();
}

// Serves two kinds of link. With master fields, the rows already here are filtered again without a
// query; without them, the parameters take the master's values and the query is run again. A
// closed dataset waits for open().
void Dataset::masterChanged()
{
    if (!active())
        return;
    if (!masterFieldsText_.isEmpty() || !master_) {
        // Field link (or link removed): served from the fetched rows.
        checkBrowseMode();
        resetView(nullptr);
        return;
    }
    Dataset *m = master_->dataset();
    if (!m || !m->active())
        return;
    checkBrowseMode();
    const QStringList names = source().paramNames();
    std::vector<Value> before;
    // Noted before the parameters are overwritten, to tell a move of the master from a plain
    // reread of the same row.
    for (const QString &p : names)
        before.push_back(param(p));
    takeMasterParams();
    bool moved = false;
    for (size_t i = 0; i < before.size(); ++i) {
        const Value now = param(names[qsizetype(i)]);
        // Null is compared apart: going from 12 to null is a move, from null to null is not.
        if (now.isNull() != before[i].isNull() || (!now.isNull() && compareValues(now, before[i]) != 0))
            moved = true;
    }
    beforeRefresh(*this);
    // Another master row: the current row's key belongs to the rows of the previous one, and
    // looking for it among the new rows would fetch every one of them. The first row is taken.
    const int was = cur_;
    if (moved)
        cur_ = -1;
    try {
        requery(0);
    } catch (...) {
        // The old rows are still shown after a failure, so the cursor goes back to where it was.
        cur_ = was;
        throw;
    }
    afterRefresh(*this);
    afterScroll(*this);
    notifyDetails();
}

// Parameter link: the parameters take the master's same-named fields.
void Dataset::takeMasterParams()
{
    // With master fields named, the link works on fetched rows and the parameters are left to the
    // program.
    if (!master_ || !masterFieldsText_.isEmpty())
        return;
    Dataset *m = master_->dataset();
    if (!m || !m->active())
        return;
    QStringList names = source().paramNames();
    if (names.isEmpty() && !customSource_ && connection_ && !sqlLines_.isEmpty()) {
        // not prepared yet: read the names from the text
        Statement probe(*connection_, transaction_);
        probe.setSql(sql());
        names = probe.paramNames();
    }
    // Only parameters named like a master field change; the others keep what the program gave
    // them. A master without a row gives null.
    for (const QString &p : names)
        if (Field *mf = m->findField(p))
            setParam(p, m->currentRow() ? mf->value() : Value());
}

// A new detail row takes its link from the master, so that it belongs to the row the user sees.
// Nothing is done without a current master row.
void Dataset::fillFromMaster(Row *r)
{
    if (!master_)
        return;
    Dataset *m = master_->dataset();
    if (!m || !m->active() || !m->currentRow())
        return;
    auto put = [&](Field *detail, const Value &v) {
        if (detail->kind_ != FieldKind::Data || detail->slot_ < 0)
            return;
        r->values[size_t(detail->slot_)] = convertValue(v, detail->type_, detail->displayLabel());
        // Marked as assigned, so that the source is told this column carries a value.
        assigned_[size_t(detail->slot_)] = true;
    };
    if (!masterFieldsText_.isEmpty()) {
        const auto details = resolveFields(detailFieldsText_.isEmpty() ? masterFieldsText_ : detailFieldsText_);
        const auto masters = m->resolveFields(masterFieldsText_);
        for (size_t i = 0; i < details.size() && i < masters.size(); ++i)
            put(details[i], masters[i]->value());
        return;
    }
    for (const QString &p : source().paramNames()) {
        Field *mf = m->findField(p);
        Field *df = findField(p);
        if (mf && df)
            put(df, mf->value());
    }
}

// ---------------------------------------------------------------- refresh

std::vector<Value> Dataset::keyOf(const Row *r) const
{
    // An empty result means no row, or a source without key columns; callers then do without
    // finding the row again.
    std::vector<Value> key;
    if (!r || !active())
        return key;
    for (int c : source().keyColumns(*this))
        key.push_back(r->values[size_t(c)]);
    return key;
}

// Runs the query again and tries to come back to the same row by its key. The old rows are set
// aside until the first packet has arrived, so that a failure in between can put them back. It
// calls no refresh or scroll handler; that is left to the callers.
void Dataset::requery(int fallbackIndex)
{
    const std::vector<Value> key = keyOf(currentRow());
    RowSource &src = source();
    bool opened = false;
    try {
        const auto cols = src.open(*this);
        opened = true;
        // Slots were dealt out for the former number of columns; rows of another width would not
        // fit them.
        if (int(cols.size()) != columnCount_)
            throw UsageError(QStringLiteral("Les colonnes de %1 ont changé : fermez et rouvrez").arg(name_));
    } catch (...) {
        if (opened)
            stopFetching(); // the rows stay; the previous cursor is gone
        throw;
    }
    std::vector<std::unique_ptr<Row>> oldRows;
    std::vector<Row *> oldView;
    oldRows.swap(rows_);
    oldView.swap(view_);
    startFetching();
    try {
        fetchMore(fetchAll_ || !src.fetchesOnDemand() ? std::numeric_limits<size_t>::max() : size_t(fetchPacket_));
    } catch (...) {
        stopFetching();
        rows_.swap(oldRows);
        view_.swap(oldView);
        throw;
    }
    // Rows read before are about to be freed, so no pointer to one of them may remain.
    editRow_ = nullptr;
    Row *keep = nullptr;
    if (!key.empty()) {
        const std::vector<int> keyCols = src.keyColumns(*this);
        // Fetches on until the key turns up. A row since deleted therefore makes it read the whole
        // result.
        const int at = findInView(0, [&](const Row *r) {
            for (size_t k = 0; k < keyCols.size(); ++k)
                if (compareValues(r->values[size_t(keyCols[k])], key[k]) != 0)
                    return false;
            return true;
        });
        if (at >= 0)
            keep = view_[size_t(at)];
    }
    buildView(keep, fallbackIndex);
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
    computeCalc(currentRow());
    notifyData(nullptr);
}

void Dataset::refresh()
{
    checkActive("Actualisation");
    checkBrowseMode();
    beforeRefresh(*this);
    // If the row has gone, the cursor takes the same position in the new view.
    requery(cur_);
    afterRefresh(*this);
    notifyDetails();
}

void Dataset::refreshRecord()
{
    checkActive("Relecture");
    checkBrowseMode();
    Row *r = currentRow();
    if (!r)
        return;
    // A copy of the source's columns only, so the row is untouched if the reading fails.
    std::vector<Value> values(r->values.begin(), r->values.begin() + columnCount_);
    // False means that the row is no longer in the database; the one shown is left as it is.
    if (!source().refreshRow(*this, values))
        throw DatabaseError(QStringLiteral("La ligne de %1 n'existe plus dans la base").arg(name_));
    std::move(values.begin(), values.end(), r->values.begin());
    r->calcValid = false;
    computeCalc(r);
    touch();
    notifyData(nullptr);
}

// ---------------------------------------------------------------- editing

bool Dataset::insert() { return insertRow(false); }
bool Dataset::append() { return insertRow(true); }

// `append` puts the new row after all others, otherwise it goes before the current one. Returns
// false when a handler gives up with Abort; any other exception removes the row and goes on to the
// caller.
bool Dataset::insertRow(bool append)
{
    checkActive("Insertion");
    checkBrowseMode();
    if (!source().canInsert(*this))
        throw UsageError(QStringLiteral("%1 est en lecture seule").arg(name_));
    try {
        beforeInsert(*this);
    } catch (const Abort &) {
        return false;
    }
    // Checked again, because the handler just called may itself have started an edit.
    checkBrowseMode();
    if (append) {
        settleView();
        fetchRemaining(); // the new row goes after every row
    } else {
        ensureRows(1);
    }
    auto row = makeRow();
    row->values.resize(size_t(slotCount_));
    Row *r = row.get();
    int pos;
    if (append || view_.empty() || cur_ < 0) {
        rows_.push_back(std::move(row));
        pos = int(view_.size());
        view_.push_back(r);
    } else {
        Row *at = view_[size_t(cur_)];
        // Placed before the same row in rows_ too, so that a later rebuild of the view keeps its
        // place. With the cursor on index 3, the new row becomes 3 and the former one 4.
        auto it = std::find_if(rows_.begin(), rows_.end(), [at](const auto &p) { return p.get() == at; });
        rows_.insert(it, std::move(row));
        pos = cur_;
        view_.insert(view_.begin() + pos, r);
    }
    cur_ = pos;
    eof_ = bof_ = false;
    state_ = DatasetState::Insert;
    editRow_ = r;
    oldValues_.clear();
    assigned_.assign(size_t(columnCount_), false);
    touch();
    try {
        // The key is drawn at once, so that details can refer to the new row before it is posted.
        if (!generatorField_.isEmpty()) {
            Field &k = fieldByName(generatorField_);
            r->values[size_t(k.slot_)] = convertValue(source().nextKey(*this, generator_), k.type_, k.displayLabel());
            assigned_[size_t(k.slot_)] = true;
        }
        fillFromMaster(r);
        notifyState();
        onNewRecord(*this);
        modified_ = false; // what OnNewRecord gave is not a change of the user's
    } catch (const Abort &) {
        // Only if this insertion is still in progress: the handler may have posted or cancelled
        // it, and the row is then no longer ours to remove.
        if (state_ == DatasetState::Insert && editRow_ == r)
            discardInsert();
        return false;
    } catch (...) {
        if (state_ == DatasetState::Insert && editRow_ == r)
            discardInsert();
        throw;
    }
    if (state_ == DatasetState::Insert && editRow_ == r)
        computeCalc(r);
    notifyData(nullptr);
    afterScroll(*this);
    notifyDetails();
    return true;
}

void Dataset::discardInsert()
{
    Row *r = editRow_;
    // Taken before the removal: the same position then holds the row that followed, where the
    // cursor should end.
    const int pos = indexOf(r);
    state_ = DatasetState::Browse;
    editRow_ = nullptr;
    assigned_.clear();
    removeRowObject(r);
    // The removed row may have been the last one fetched; the next is brought in so that the
    // cursor does not step back needlessly.
    ensureRows(size_t(std::max(pos, 0)) + 1);
    cur_ = view_.empty() ? -1 : std::clamp(pos, 0, int(view_.size()) - 1);
    eof_ = bof_ = view_.empty();
    computeCalc(currentRow());
    touch();
    notifyState();
    notifyData(nullptr);
}

void Dataset::removeRowObject(Row *r)
{
    // Out of the view first: erasing from rows_ frees the row.
    view_.erase(std::remove(view_.begin(), view_.end(), r), view_.end());
    auto it = std::find_if(rows_.begin(), rows_.end(), [r](const auto &p) { return p.get() == r; });
    if (it != rows_.end())
        rows_.erase(it);
}

bool Dataset::edit()
{
    checkActive("Modification");
    // Starting an edit twice, or during an insertion, is no error and keeps the values already
    // entered.
    if (isEditing())
        return true;
    if (isEmpty())
        return false;
    if (!source().canUpdate(*this))
        throw UsageError(QStringLiteral("%1 est en lecture seule").arg(name_));
    editRow_ = currentRow();
    // Serves three purposes: cancel() restores from it, the source gets it for the update, and
    // fieldOldValue() reads it.
    oldValues_.assign(editRow_->values.begin(), editRow_->values.begin() + columnCount_);
    assigned_.assign(size_t(columnCount_), false);
    modified_ = false;
    state_ = DatasetState::Edit;
    notifyState();
    return true;
}

// Asks the sources to hand over what controls still hold, and reports false if one refuses. The
// others are still asked.
bool Dataset::flushControls()
{
    // Handing over a value can lead back to post(); the counter keeps that from going round in a
    // circle.
    if (flushingControls_ > 0 || controlsDisabled_ > 0)
        return true;
    ++flushingControls_;
    RestoreOnExit done([this] { --flushingControls_; });
    bool ok = true;
    // Works on a copy and checks membership each time, since a source may be detached by what
    // another one triggers.
    const QList<DataSource *> list = sources_;
    for (DataSource *s : list)
        if (sources_.contains(s) && !s->postEvent())
            ok = false;
    return ok;
}

// Returns true once the row is written, and false when there was nothing to post or a control or
// handler refused. An error from the database is thrown and leaves the edit open with its values.
bool Dataset::post()
{
    if (!isEditing())
        return false;
    // Controls may have ended the edit themselves, hence the second test; the one after beforePost
    // has the same reason.
    if (!flushControls() || !isEditing())
        return false;
    try {
        beforePost(*this);
    } catch (const Abort &) {
        return false;
    }
    if (!isEditing())
        return false;
    Row *r = editRow_;
    for (Field *f : fieldList_)
        if (f->kind_ == FieldKind::Data && f->required_ && f->slot_ >= 0 && r->values[size_t(f->slot_)].isNull())
            throw UsageError(QStringLiteral("Le champ %1 doit avoir une valeur").arg(f->displayLabel()));
    // Noted now, because the state changes before the last use of it.
    const bool inserting = state_ == DatasetState::Insert;
    if (!sqlOrderText_.isEmpty() && !sqlOrderBroken_) {
        // a new row, or a row whose index columns changed, may belong among rows not fetched yet
        bool moved = inserting;
        for (Field *f : indexFields_)
            moved = moved || f->kind_ != FieldKind::Data || size_t(f->slot_) >= oldValues_.size()
                    || compareValues(oldValues_[size_t(f->slot_)], r->values[size_t(f->slot_)]) != 0;
        sqlOrderBroken_ = moved;
    }
    std::vector<int> keyCols;
    if (inserting && fetching_) {
        // The open cursor may return the new row later: known by its key, it is skipped then.
        keyCols = source().keyColumns(*this);
        // Without a key the new row could not be recognized, so the cursor is emptied before the
        // write and cannot bring it back.
        if (keyCols.empty())
            fetchRemaining();
    }
    // Write a copy: the row keeps its buffer if the write fails.
    std::vector<Value> values(r->values.begin(), r->values.begin() + columnCount_);
    if (inserting)
        source().insertRow(*this, values, assigned_);
    else
        source().updateRow(*this, values, oldValues_, assigned_);
    // Read back to pick up what the database changed, such as values set by triggers.
    try {
        source().refreshRow(*this, values);
    } catch (const Error &) {
        // written; the row shows what was sent
    }
    if (editRow_ != r || !isEditing()) {
        // The rows went while the row was written (the dataset was closed or read again): the
        // row is in the database, the rows shown are those read since.
        return true;
    }
    if (inserting && fetching_ && !keyCols.empty()) {
        QString key;
        // Built from the values read back, which are the ones the cursor would return.
        for (int c : keyCols)
            appendKey(key, values[size_t(c)]);
        insertedKeys_.insert(key);
    }
    std::move(values.begin(), values.end(), r->values.begin());
    state_ = DatasetState::Browse;
    editRow_ = nullptr;
    oldValues_.clear();
    assigned_.clear();
    r->calcValid = false;
    if (r == currentRow())
        computeCalc(r);
    // The row may now belong elsewhere or be hidden; settleView() deals with it later.
    if ((filtered_ && filterExpr_) || !indexFields_.empty() || (master_ && !masterFieldsText_.isEmpty()))
        viewDirty_ = true;
    touch();
    notifyState();
    notifyData(nullptr);
    // Committed before afterPost runs, so an error in that handler does not undo the row when a
    // commit took place.
    if (autoCommit_)
        source().commitPoint(*this);
    afterPost(*this);
    notifyDetails();
    return true;
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    // A row that was never written is simply removed, and the cursor lands on another row, hence
    // the scroll handler.
    if (state_ == DatasetState::Insert) {
        discardInsert();
        afterScroll(*this);
        notifyDetails();
        return;
    }
    Row *r = editRow_;
    // Only the source's columns are restored; calculated ones are worked out again below.
    std::copy(oldValues_.begin(), oldValues_.end(), r->values.begin());
    state_ = DatasetState::Browse;
    editRow_ = nullptr;
    oldValues_.clear();
    assigned_.clear();
    r->calcValid = false;
    computeCalc(currentRow());
    touch();
    notifyState();
    notifyData(nullptr);
}

bool Dataset::deleteRecord()
{
    checkActive("Suppression");
    // The row is not in the database yet, so giving up the insertion is all there is to delete. No
    // delete handler runs.
    if (state_ == DatasetState::Insert) {
        cancel();
        return true;
    }
    if (isEmpty())
        return false;
    if (state_ == DatasetState::Edit)
        cancel();
    if (!source().canDelete(*this))
        throw UsageError(QStringLiteral("%1 est en lecture seule").arg(name_));
    try {
        beforeDelete(*this);
    } catch (const Abort &) {
        return false;
    }
    checkBrowseMode();
    // Read after the handler, which may have moved the cursor.
    Row *r = currentRow();
    if (!r)
        return false;
    source().deleteRow(*this, r->values);
    // The row that followed takes this position, so repeated deletions go down the list. After the
    // last row, the cursor falls back on the one before.
    const int pos = cur_;
    removeRowObject(r);
    ensureRows(size_t(std::max(pos, 0)) + 1);
    cur_ = view_.empty() ? -1 : std::clamp(pos, 0, int(view_.size()) - 1);
    eof_ = bof_ = view_.empty();
    computeCalc(currentRow());
    touch();
    notifyData(nullptr);
    if (autoCommit_)
        source().commitPoint(*this);
    afterDelete(*this);
    afterScroll(*this);
    notifyDetails();
    return true;
}

// ---------------------------------------------------------------- navigation

void Dataset::first()
{
    checkActive("Navigation");
    checkBrowseMode();
    settleView();
    // The marks are set before setCursor(), because the handlers it calls may read them.
    bof_ = true;
    eof_ = view_.empty();
    setCursor(0, true);
}

void Dataset::last()
{
    checkActive("Navigation");
    checkBrowseMode();
    settleView();
    // The last row is known only when all have been read, so this can be slow on a large result.
    fetchRemaining();
    eof_ = true;
    bof_ = view_.empty();
    setCursor(int(view_.size()) - 1, true);
}

void Dataset::next()
{
    checkActive("Navigation");
    checkBrowseMode();
    // One row beyond the cursor is needed: from index 4, the view must hold 6 rows. On an empty
    // view cur_ is -1 and 1 is asked for.
    ensureRows(size_t(cur_ + 2));
    if (view_.empty() || cur_ >= int(view_.size()) - 1) {
        // On the last row only the mark changes; the cursor stays and no handler runs. A loop up
        // to the end thus sees each row once.
        eof_ = true;
        bof_ = bof_ || view_.empty();
        return;
    }
    bof_ = eof_ = false;
    setCursor(cur_ + 1, true);
}

void Dataset::prior()
{
    checkActive("Navigation");
    checkBrowseMode();
    // Mirrors next(): on the first row, only the beginning mark is set.
    if (view_.empty() || cur_ <= 0) {
        bof_ = true;
        eof_ = eof_ || view_.empty();
        return;
    }
    bof_ = eof_ = false;
    setCursor(cur_ - 1, true);
}

// Counts from 1, unlike cur_. A number past the end goes to the last row, and 0 or less to the
// first.
void Dataset::setRecNo(int n)
{
    checkActive("Navigation");
    checkBrowseMode();
    if (n > 0)
        ensureRows(size_t(n));
    if (view_.empty())
        return;
    bof_ = eof_ = false;
    setCursor(n - 1, true);
}

Bookmark Dataset::bookmark() const
{
    Bookmark b;
    // Without a current row the bookmark is left as constructed.
    if (Row *r = currentRow()) {
        // The identity finds the row quickly while it is in memory; the key finds it again after a
        // reread, when rows have new identities.
        b.rowId = r->id;
        b.key = keyOf(r);
    }
    return b;
}

bool Dataset::gotoBookmark(const Bookmark &b)
{
    checkActive("Navigation");
    if (!b.isValid())
        return false;
    checkBrowseMode();
    settleView();
    int idx = -1;
    for (size_t i = 0; i < view_.size() && idx < 0; ++i) // a bookmarked row is already fetched
        if (view_[i]->id == b.rowId)
            idx = int(i);
    if (idx < 0 && !b.key.empty()) {
        const std::vector<int> keyCols = source().keyColumns(*this);
        // A bookmark taken with another set of key columns is not compared; it counts as not
        // found.
        if (keyCols.size() == b.key.size()) {
            idx = findInView(0, [&](const Row *r) {
                for (size_t k = 0; k < keyCols.size(); ++k)
                    if (compareValues(r->values[size_t(keyCols[k])], b.key[k]) != 0)
                        return false;
                return true;
            });
        }
    }
    return goToFound(idx);
}

// Searches from the first row, whatever the cursor is on. Returns false and does not move when
// nothing matches. With both options, "du" finds "Dupont".
bool Dataset::locate(const QString &fields, const std::vector<Value> &values, LocateOptions options)
{
    checkActive("Recherche");
    checkBrowseMode();
    settleView();
    const std::vector<Field *> fs = resolveFields(fields);
    if (fs.size() != values.size() || fs.empty())
        throw UsageError(QStringLiteral("Recherche dans %1 : %2 champs pour %3 valeurs")
                             .arg(name_)
                             .arg(fs.size())
                             .arg(values.size()));
    const bool ci = options & CaseInsensitive;
    const bool partial = options & PartialKey;
    const auto cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
    std::vector<Value> targets;
    std::vector<QString> texts;
    for (size_t i = 0; i < fs.size(); ++i) {
        // A partial search compares texts, even for numbers, so the value is not converted to the
        // field's type: 12 also finds 120.
        if (partial && !values[i].isNull()) {
            texts.push_back(values[i].toString());
            targets.push_back(values[i]);
            continue;
        }
        // An empty place, so that `texts` and `targets` keep the same numbering as the fields.
        texts.emplace_back();
        try {
            targets.push_back(convertValue(values[i], fs[i]->type_, fs[i]->displayLabel()));
        } catch (const ConversionError &) {
            return false; // no row can hold a value of another type
        }
    }
    if (std::any_of(fs.begin(), fs.end(), [](Field *f) { return f->kind_ != FieldKind::Data; })) {
        // findInView() does not calculate the rows it fetches, so all are read and filled
        // beforehand.
        fetchRemaining();
        ensureCalcForAll(fs);
    }
    const int idx = findInView(0, [&](const Row *r) {
        for (size_t i = 0; i < fs.size(); ++i) {
            const Value &v = r->values[size_t(fs[i]->slot_)];
            bool match;
            // Null finds only null, and a null field matches no other value, not even an empty
            // start of text.
            if (targets[i].isNull())
                match = v.isNull();
            else if (v.isNull())
                match = false;
            else if (partial)
                match = v.toString().startsWith(texts[i], cs);
            else
                match = compareValues(v, targets[i], ci) == 0;
            if (!match)
                return false;
        }
        return true;
    });
    return goToFound(idx);
}

// ---------------------------------------------------------------- notifications

void Dataset::enableControls()
{
    // Calls can be nested: only the last one refreshes, once, and only if something was held back
    // meanwhile.
    if (controlsDisabled_ > 0 && --controlsDisabled_ == 0 && pendingControlsUpdate_) {
        pendingControlsUpdate_ = false;
        notifyState();
        notifyData(nullptr);
    }
}

void Dataset::notifyState()
{
    if (controlsDisabled_ > 0) {
        pendingControlsUpdate_ = true;
        return;
    }
    // Copied because an event may attach or detach sources; one detached meanwhile is skipped and
    // not called.
    const QList<DataSource *> list = sources_;
    for (DataSource *s : list)
        if (sources_.contains(s))
            s->stateEvent();
}

void Dataset::notifyData(Field *f)
{
    if (controlsDisabled_ > 0) {
        pendingControlsUpdate_ = true;
        return;
    }
    const QList<DataSource *> list = sources_;
    for (DataSource *s : list)
        if (sources_.contains(s))
            s->dataEvent(f);
}

// Not held back while controls are disabled: details must follow the master even during a loop
// that shows nothing.
void Dataset::notifyDetails()
{
    const QList<DataSource *> list = sources_;
    for (DataSource *s : list)
        if (sources_.contains(s))
            s->masterMoved();
}

void Dataset::attachSource(DataSource *s)
{
    if (!sources_.contains(s))
        sources_.append(s);
}

void Dataset::detachSource(DataSource *s) { sources_.removeAll(s); }

} // namespace gc::db
