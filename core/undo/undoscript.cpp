/*
 * Saves a document as it stands and builds the script that puts it back. readDocument() copies the
 * header row and the lines, build() turns the copy into an update, a delete and inserts, and run()
 * executes these as one unit. record() must be called before the document is changed: it leaves
 * the script in the shared data, where runRecorded() finds it, and for an opening also stores the
 * copy as JSON beside the workstation's mark. toBytes() and fromBytes() are the two ends of that
 * storage, so a change to the format must be made in both.
 */
#include "core/undo/undoscript.h"

#include "core/data.h"
#include "core/database/documentedits.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/hooks/prompt.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace gc::core::undo {

using gc::db::Value;

namespace {

Value find(const Columns &cols, const QString &column)
{
    // Names are matched without regard to case and the first match wins. A column that is absent
    // gives the same null as one that holds null.
    for (const auto &[name, value] : cols)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return value;
    return Value();
}

std::vector<Columns> readRows(gc::db::Connection &c, gc::db::Transaction *t, const QString &sql, int bonId)
{
    gc::db::Statement s(c, t);
    s.setSql(sql);
    // Each query given here must name its parameter ID.
    s.setParam(QStringLiteral("ID"), bonId);
    s.open();
    const auto &cols = s.columns();
    std::vector<Columns> rows;
    while (s.fetch()) {
        Columns row;
        row.reserve(cols.size());
        // The names are stored with each row, so a copy can be read and written back without the
        // statement that produced it.
        for (std::size_t i = 0; i < cols.size(); ++i)
            row.emplace_back(cols[i].name, s.value(int(i)));
        rows.push_back(std::move(row));
    }
    s.close();
    return rows;
}

void addRestore(gc::db::Script &script, const StoredDocument &doc, const Options &options)
{
    QStringList sets;
    gc::db::Script::Params params;
    for (const auto &[name, value] : doc.header) {
        // BON_ID is the key of the WHERE clause, so it is not assigned; its parameter is added
        // once, after the loop. Columns the caller wants kept hold their current value in the
        // database.
        if (name == QLatin1String("BON_ID") || options.keepHeaderColumns.contains(name, Qt::CaseInsensitive))
            continue;
        // Each column becomes an assignment with a parameter of its own name, so PC_NAME gives
        // PC_NAME=:PC_NAME and the names must match those in params.
        sets << name + QStringLiteral("=:") + name;
        // The stored workstation is restored unless the options name another.
        if (name == QLatin1String("PC_NAME") && !options.workstation.isEmpty())
            params.emplace_back(name, Value(options.workstation));
        else
            params.emplace_back(name, value);
    }
    params.emplace_back(QStringLiteral("BON_ID"), Value(doc.bonId));
    script.addStatement(QStringLiteral("UPDATE BONS SET ") + sets.join(QLatin1Char(','))
                            + QStringLiteral(" WHERE BON_ID=:BON_ID"),
                        params);
}

void addLines(gc::db::Script &script, const StoredDocument &doc)
{
    // All present lines go first, including any added since the copy was made; the stored ones are
    // then inserted afresh rather than matched one by one.
    script.addStatement(QStringLiteral("DELETE FROM BONS_LIG WHERE BON_ID=:BON_ID"),
                        {{QStringLiteral("BON_ID"), Value(doc.bonId)}});
    for (const Columns &line : doc.lines) {
        QStringList names, marks;
        gc::db::Script::Params params;
        for (const auto &[name, value] : line) {
            if (name == QLatin1String("LIG_ID"))
                continue; // a new row: its id comes from the generator
            names << name;
            marks << QLatin1Char(':') + name;
            // The line is tied to the document being restored, whatever BON_ID its copy holds.
            params.emplace_back(name, name == QLatin1String("BON_ID") ? Value(doc.bonId) : value);
        }
        script.addStatement(QStringLiteral("INSERT INTO BONS_LIG (%1) VALUES (%2)")
                                .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                            params);
    }
}

} // namespace

Value StoredDocument::headerValue(const QString &column) const { return find(header, column); }

Value StoredDocument::lineValue(std::size_t line, const QString &column) const
{
    // An index past the last line gives a null instead of reading outside the vector.
    return line < lines.size() ? find(lines[line], column) : Value();
}

StoredDocument readDocument(gc::db::Connection &connection, int bonId, gc::db::Transaction *transaction)
{
    StoredDocument doc;
    doc.bonId = bonId;
    std::vector<Columns> head =
        readRows(connection, transaction, QStringLiteral("SELECT * FROM BONS WHERE BON_ID=:ID"), bonId);
    // A document that is not found comes back with its id but no header or lines.
    if (head.empty())
        return doc;
    doc.header = std::move(head.front());
    // Ordering by LIG_ID fixes the order of the copy, which addLines() follows when it inserts the
    // rows again.
    doc.lines = readRows(connection, transaction,
                         QStringLiteral("SELECT * FROM BONS_LIG WHERE BON_ID=:ID ORDER BY LIG_ID"), bonId);
    return doc;
}

void build(gc::db::Script &script, const StoredDocument &doc, const Options &options)
{
    // Emptying comes before the test, so a missing document leaves an empty script and not the one
    // of an earlier document.
    script.clear();
    if (!doc.exists())
        return;
    if (options.order == Order::RestoreFirst) {
        addRestore(script, doc, options);
        addLines(script, doc);
    } else {
        addLines(script, doc);
        addRestore(script, doc, options);
    }
}

bool run(gc::db::Script &script, gc::db::Connection &connection)
{
    gc::db::Transaction &tra = connection.defaultTransaction();
    // With automatic commit on, statements could be kept one by one; off, the delete and the
    // inserts stand or fall together until the commit below.
    connection.setAutoCommit(false);
    bool ok = true;
    try {
        script.execute(connection, gc::db::Script::Mode::Whole);
    } catch (const gc::db::Error &) {
        // The failure is remembered rather than returned, because automatic commit still has to be
        // turned back on at the end.
        ok = false;
        try {
            tra.rollbackRetaining();
        } catch (const gc::db::Error &) {
            // the message below is the one the user needs
        }
        gc::hooks::showError(QString::fromUtf8(kUndoFailedText));
    }
    try {
        if (tra.active())
            tra.commitRetaining();
    } catch (const gc::db::Error &e) {
        // Refused at the very end: nothing of the undo is kept, and the user is told why.
        try {
            tra.rollbackRetaining();
        } catch (const gc::db::Error &) { }
        // One message is enough: if the script had already failed, the user has been told.
        if (ok)
            gc::hooks::showError(QString::fromUtf8(kUndoFailedText) + QStringLiteral(" :\r") + e.message());
        ok = false;
    }
    connection.setAutoCommit(true);
    return ok;
}

void record(gc::core::TData1 &data, int bonId, Script kind)
{
    const StoredDocument doc = readDocument(data.FBConnection1, bonId);
    Options options;
    // An opening restores the header before the lines; any other kind puts the lines back first.
    options.order = kind == Script::Opening ? Order::RestoreFirst : Order::LinesFirst;
    // The document keeps the workstation that made it, whichever one undoes a modification.
    build(data.IBCSQL1, doc, options);
    // A modification begins: what undoes it goes with this workstation's mark, for its next
    // sign-in when the program stops before the modification ends.
    if (kind == Script::Opening && doc.exists()) {
        try {
            keepModificationUndo(data.FBConnection1, bonId, data.pcName(), toBytes(doc));
        } catch (const gc::db::DatabaseError &) {
            // An older folder without the table of marks (made at the next sign-in): nothing
            // is marked there either.
        }
    }
    // Both lists run parallel to the lines of the copy: entry i holds the article and quantity
    // that line i had before the modification. They are sized here so the loop can assign by
    // index.
    data.EditArtIds.assign(doc.lines.size(), 0);
    data.EditQuantities.assign(doc.lines.size(), gc::Money());
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        data.EditArtIds[i] = int(doc.lineValue(i, QStringLiteral("ART_ID")).toInt());
        data.EditQuantities[i] = doc.lineValue(i, QStringLiteral("QUANTITE")).toMoney();
    }
}

bool runRecorded(gc::core::TData1 &data)
{
    const bool ok = run(data.IBCSQL1, data.FBConnection1);
    // The lists describe the recorded document only, so they are emptied even when the undo
    // failed. The caller learns of a failure from the result.
    data.EditArtIds.clear();
    data.EditQuantities.clear();
    return ok;
}

namespace {

// Each value as [type, text]: n null, i integer, m money (its raw units), f double, d date,
// t time, s timestamp, x text, b bytes (base64).
QJsonArray valueToJson(const QString &name, const Value &v)
{
    // A null keeps an empty text, and its type letter tells it apart from an empty string, which
    // is written as x.
    QString type, text;
    switch (v.type()) {
    case gc::db::ValueType::Null: type = QStringLiteral("n"); break;
    // Integers and raw money units travel as decimal text, which keeps every digit; a double is
    // exact for whole numbers only up to 2^53.
    case gc::db::ValueType::Integer: type = QStringLiteral("i"), text = QString::number(*v.get<std::int64_t>()); break;
    case gc::db::ValueType::Money: type = QStringLiteral("m"), text = QString::number(v.get<gc::Money>()->raw()); break;
    case gc::db::ValueType::Double:
        // Seventeen significant digits are enough to read back the very same double: 0.1 is
        // written as 0.10000000000000001.
        type = QStringLiteral("f"), text = QString::number(*v.get<double>(), 'g', 17);
        break;
    case gc::db::ValueType::Date: type = QStringLiteral("d"), text = v.get<QDate>()->toString(Qt::ISODate); break;
    case gc::db::ValueType::Time:
        type = QStringLiteral("t"), text = v.get<QTime>()->toString(QStringLiteral("HH:mm:ss.zzz"));
        break;
    case gc::db::ValueType::Timestamp:
        type = QStringLiteral("s"), text = v.get<QDateTime>()->toString(Qt::ISODateWithMs);
        break;
    case gc::db::ValueType::String: type = QStringLiteral("x"), text = *v.get<QString>(); break;
    case gc::db::ValueType::Blob:
        // Raw bytes may not form valid text, and JSON holds only text, hence base64.
        type = QStringLiteral("b"), text = QString::fromLatin1(v.get<QByteArray>()->toBase64());
        break;
    }
    return QJsonArray {name, type, text};
}

bool valueFromJson(const QJsonValue &j, std::pair<QString, Value> &out)
{
    const QJsonArray a = j.toArray();
    // Something other than an array converts to an empty one, so its size of 0 refuses it here.
    if (a.size() != 3 || !a[0].isString() || !a[1].isString() || !a[2].isString())
        return false;
    const QString type = a[1].toString(), text = a[2].toString();
    // The parsing below clears ok when a text does not fit its type; a null has nothing to parse
    // and leaves v as it was made.
    bool ok = true;
    Value v;
    if (type == QLatin1String("n")) {
    } else if (type == QLatin1String("i")) {
        v = Value(std::int64_t(text.toLongLong(&ok)));
    } else if (type == QLatin1String("m")) {
        v = Value(gc::Money::fromRaw(text.toLongLong(&ok)));
    } else if (type == QLatin1String("f")) {
        v = Value(text.toDouble(&ok));
    } else if (type == QLatin1String("d")) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        ok = d.isValid(), v = Value(d);
    } else if (type == QLatin1String("t")) {
        const QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss.zzz"));
        ok = t.isValid(), v = Value(t);
    } else if (type == QLatin1String("s")) {
        const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
        ok = t.isValid(), v = Value(t);
    } else if (type == QLatin1String("x")) {
        v = Value(text);
    } else if (type == QLatin1String("b")) {
        v = Value(QByteArray::fromBase64(text.toLatin1()));
    } else {
        // An unknown type letter makes the whole document unreadable rather than dropping one
        // column.
        ok = false;
    }
    // The pair is filled even on failure, so callers must test the result before using it.
    out = {a[0].toString(), v};
    return ok;
}

QJsonArray columnsToJson(const Columns &cols)
{
    // An array keeps the columns in the order they were read, whereas a QJsonObject sorts its
    // keys.
    QJsonArray out;
    for (const auto &[name, value] : cols)
        out.append(valueToJson(name, value));
    return out;
}

bool columnsFromJson(const QJsonValue &j, Columns &out)
{
    if (!j.isArray())
        return false;
    for (const QJsonValue &c : j.toArray()) {
        std::pair<QString, Value> column;
        // The first bad column ends the reading and leaves the earlier ones in out, so callers
        // pass a list they can throw away.
        if (!valueFromJson(c, column))
            return false;
        out.push_back(std::move(column));
    }
    return true;
}

} // namespace

QByteArray toBytes(const StoredDocument &doc)
{
    QJsonArray lines;
    for (const Columns &line : doc.lines)
        lines.append(columnsToJson(line));
    QJsonObject o;
    o.insert(QStringLiteral("bon"), doc.bonId);
    o.insert(QStringLiteral("header"), columnsToJson(doc.header));
    o.insert(QStringLiteral("lines"), lines);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool fromBytes(const QByteArray &bytes, StoredDocument &doc)
{
    const QJsonDocument j = QJsonDocument::fromJson(bytes);
    // Empty or malformed bytes parse to a null document, which is not an object, and are refused
    // here.
    if (!j.isObject())
        return false;
    const QJsonObject o = j.object();
    // Everything is read into a local copy and moved out only at the end, so the caller's document
    // is untouched when the reading fails.
    StoredDocument read;
    read.bonId = o.value(QStringLiteral("bon")).toInt();
    // A missing or non-numeric id reads as 0 and is refused, as is a negative one.
    if (read.bonId <= 0 || !columnsFromJson(o.value(QStringLiteral("header")), read.header))
        return false;
    const QJsonValue lines = o.value(QStringLiteral("lines"));
    if (!lines.isArray())
        return false;
    for (const QJsonValue &l : lines.toArray()) {
        Columns line;
        if (!columnsFromJson(l, line))
            return false;
        read.lines.push_back(std::move(line));
    }
    doc = std::move(read);
    return true;
}

} // namespace gc::core::undo
