/*
 * Runs one SQL statement with named parameters against a Firebird connection and turns its rows
 * into Values. Setting the text rewrites ":NAME" to "?" and remembers which name feeds each "?";
 * the engine's prepare is put off until the first execution, opening or request for columns.
 * Before a run, the bound values are laid out in an input message. Results come back through one
 * output buffer, decoded into the current row for a cursor or into the outputs for an execution.
 * Replacing the text or dropping the handles forces a new prepare, while parameter values are kept
 * by name.
 */
#include "platform/db/statement.h"
#include "platform/base/datetext.h"
#include "platform/db/connection.h"
#include "platform/db/fbutil_p.h"
#include "platform/db/sqltext_p.h"
#include "platform/db/traffic.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace gc::db {

using detail::guarded;

namespace {

// Counts the first try too, so 49 pauses at most. With the pauses used by execute() (10, 20 ...
// 100 ms, then 100 ms each) that is 550 + 39 * 100 = 4450 ms of sleeping before the conflict
// reaches the caller, besides the time the engine itself waits.
constexpr int kConcurrentUpdateAttempts = 50;

// An update conflict met by a writing statement of a read-committed transaction.
bool isConcurrentUpdate(const DatabaseError &e)
{
    constexpr long kGdsDeadlock = 335544336; // update conflict after a wait
    constexpr long kGdsUpdateConflict = 335544451;
    // The main error code alone decides; a failure with another code leaves execute() at once.
    return e.gdsCode() == kGdsDeadlock || e.gdsCode() == kGdsUpdateConflict;
}

} // namespace

using detail::SqlToken;
using detail::Status;

namespace {

constexpr unsigned kCharsetNone = 0;
// Character set numbers as the engine gives them in metadata. They decide how many bytes a
// character may take in a column and how a text or binary parameter is labelled.
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUnicodeFss = 3;
constexpr unsigned kCharsetUtf8 = 4;
// A limit in bytes, not characters; the two-byte length in front of the data is not counted in it.
constexpr qsizetype kMaxVarcharBytes = 32765;
constexpr int kJulianDayOfEngineEpoch = 2400001; // 17 November 1858

// The engine counts days from its epoch, so day 0 is 17 November 1858. 1 January 2026 is Julian
// day 2461042 and travels as 61041.
inline QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kJulianDayOfEngineEpoch); }
// The engine's time unit is a ten-thousandth of a second, finer than QTime: 12345 units become
// 1234 ms and the last digit is dropped.
inline QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }
inline ISC_DATE encodeDate(const QDate &d) { return ISC_DATE(d.toJulianDay() - kJulianDayOfEngineEpoch); }
// 08:30 is 30600000 ms and is sent as 306000000 units.
inline ISC_TIME encodeTime(const QTime &t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }

// How a column of the output message becomes a Value.
enum class Decode {
    Short,
    Long,
    Int64,
    // Fixed-point columns arrive as plain integers with a number of decimals beside them. They
    // become Money, unlike the unscaled integers above.
    ScaledShort,
    ScaledLong,
    ScaledInt64,
    Float,
    Double,
    Date,
    Time,
    Timestamp,
    Char,
    Varchar,
    TextBlob,
    BinaryBlob,
    Boolean,
    Null,
    // A column type with no decoder here does not fail the statement: its values read as null.
    Unsupported
};

// Where one column sits in outBuffer. The offsets come from the engine's metadata and hold just as
// long as outMeta and the buffer made from it; length is in bytes.
struct OutColumn {
    Decode decode;
    unsigned offset;
    unsigned nullOffset;
    unsigned length;
    int scale; // decimals
};

// The wire form of one parameter. The type is kept without its nullable bit, and the comparison
// lets buildInput() see whether the message of the previous run can be used again.
struct InParam {
    unsigned type = 0;
    unsigned length = 0;
    int scale = 0;
    int subType = 0;
    unsigned charSet = 0;
    bool operator==(const InParam &) const = default;
};

QString fromUtf8(const QByteArray &b) { return QString::fromUtf8(b); }

} // namespace

// The state of one statement. The text, names and values outlive a prepare; the engine interfaces,
// the shapes and the column descriptions belong to one prepare and are dropped together by
// release().
struct Statement::Impl {
    Connection &connection;
    // Null means the connection's default transaction, looked up by tra() at each use rather than
    // stored here.
    Transaction *transaction = nullptr;

    QString sql;
    QByteArray translated;       // the engine's form, "?" for each parameter
    std::vector<int> paramSlots; // for each "?", its index in names/values
    QStringList names;           // unique, upper case
    // Runs parallel to names: values[i] belongs to names[i], however many times the name occurs in
    // the text.
    std::vector<Value> values;

    // Shared by the engine calls of this statement, nested ones such as blob reads included.
    Status status;
    Firebird::IStatement *stmt = nullptr;
    unsigned stmtType = 0;
    // What the engine expects for the "?" marks; inMeta below describes what is really sent, and
    // the engine converts from one to the other.
    Firebird::IMessageMetadata *serverIn = nullptr;
    Firebird::IMessageMetadata *outMeta = nullptr;
    Firebird::IResultSet *cursor = nullptr;
    Firebird::ITransaction *cursorTransaction = nullptr;

    std::vector<InParam> serverParams;
    // The shape inMeta was built from. It also remembers the text lengths that buildInput()
    // refuses to shrink.
    std::vector<InParam> inShape;
    Firebird::IMessageMetadata *inMeta = nullptr;
    std::vector<unsigned> inOffsets, inNullOffsets;
    std::vector<unsigned char> inBuffer;

    std::vector<OutColumn> outColumns;
    // One message buffer for both fetched rows and execution outputs, so it must be decoded before
    // the next engine call overwrites it.
    std::vector<unsigned char> outBuffer;
    std::vector<ColumnInfo> columns;
    std::vector<Value> row;
    // Filled by executions that return values without a cursor; kept apart from row, which belongs
    // to fetch().
    std::vector<Value> outputs;
    std::int64_t affected = 0;

    explicit Impl(Connection &c) : connection(c) { }

    // Blobs are read and written under this transaction, so it has to be the one the statement
    // itself runs in.
    Transaction &tra() { return transaction ? *transaction : connection.defaultTransaction(); }

    void parse();
    void prepare();
    void describeOutput();
    void buildInput();
    void decodeRow(std::vector<Value> &into);
    QByteArray readBlob(const ISC_QUAD &id);
    ISC_QUAD writeBlob(const QByteArray &bytes);
    void release();
};

// Drops what a prepare created, in an order that lets the cursor go before its statement. Pointers
// are reset as they are released, so a second call does nothing more. The text, names, values and
// outputs stay, and a null stmt makes the next prepare() start afresh.
void Statement::Impl::release()
{
    if (cursor) {
        cursor->release();
        cursor = nullptr;
    }
    if (inMeta) {
        inMeta->release();
        inMeta = nullptr;
    }
    if (serverIn) {
        serverIn->release();
        serverIn = nullptr;
    }
    if (outMeta) {
        outMeta->release();
        outMeta = nullptr;
    }
    if (stmt) {
        stmt->release();
        stmt = nullptr;
    }
    // The remembered shape must go with inMeta: otherwise its text lengths would be carried into a
    // different statement.
    inShape.clear();
    serverParams.clear();
    outColumns.clear();
    columns.clear();
    row.clear();
}

// Rebuilds the text token by token. "SET A = :x, B = :X" gives "SET A = ?, B = ?", names {X} and
// paramSlots {0, 0}: one value feeds both marks. Quotes and comments are tokens of their own, so a
// ":NAME" inside them is copied unchanged.
void Statement::Impl::parse()
{
    const std::vector<SqlToken> tokens = detail::tokenizeSql(sql);
    const detail::PsqlKind kind = detail::psqlKind(sql, tokens);
    // Inside a PSQL body ":NAME" names a local variable: definitions take no parameters,
    // and an EXECUTE BLOCK only in its header, before AS.
    bool translating = kind != detail::PsqlKind::Module;
    int parens = 0;
    QString out;
    out.reserve(sql.size());
    // The old names and values are set aside so that a parameter also present in the new text
    // keeps its value; a new name starts as null, and a name that has gone loses its value.
    QStringList oldNames = names;
    std::vector<Value> oldValues = values;
    names.clear();
    values.clear();
    paramSlots.clear();
    for (const SqlToken &t : tokens) {
        if (t.kind == SqlToken::Symbol) {
            const QChar c = sql.at(t.pos);
            if (c == QLatin1Char('('))
                ++parens;
            else if (c == QLatin1Char(')'))
                --parens;
        }
        // The AS that ends the header stands outside parentheses. An AS within them, as in CAST(:A
        // AS INTEGER) in a parameter's default, must not stop the translation.
        if (kind == detail::PsqlKind::Block && parens == 0 && detail::wordIs(sql, t, QLatin1StringView("AS")))
            translating = false;
        if (t.kind == SqlToken::Param && translating) {
            // Skips the colon and folds to upper case, which is why lookups by name also convert
            // to upper case first.
            const QString name = sql.mid(t.pos + 1, t.len - 1).toUpper();
            qsizetype index = names.indexOf(name);
            if (index < 0) {
                index = names.size();
                names.append(name);
                const qsizetype old = oldNames.indexOf(name);
                values.push_back(old >= 0 ? oldValues[std::size_t(old)] : Value());
            }
            paramSlots.push_back(int(index));
            out += QLatin1Char('?');
        } else {
            out += QStringView(sql).mid(t.pos, t.len);
        }
    }
    translated = out.toUtf8();
}

// Does nothing when a statement is already prepared. Otherwise it connects first, since the
// transaction handle and the attachment are both needed, then records the engine's view of the
// parameters and columns.
void Statement::Impl::prepare()
{
    if (stmt)
        return;
    connection.ensureConnected();
    Firebird::ITransaction *t = tra().handle();
    detail::countRequest(connection, EngineRequest::Prepare, sql);
    guarded([&] {
        auto *st = status.get();
        // The length is that of the UTF-8 bytes, not of the QString. The 3 is the SQL dialect, in
        // which double quotes mark identifiers and single quotes mark strings.
        stmt = connection.attachment()->prepare(st, t, unsigned(translated.size()), translated.constData(), 3,
                                                Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        stmtType = stmt->getType(st);
        serverIn = stmt->getInputMetadata(st);
        outMeta = stmt->getOutputMetadata(st);
        const unsigned n = serverIn->getCount(st);
        serverParams.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            InParam &p = serverParams[i];
            // The low bit of an engine type says "nullable". It is cleared so that the value can
            // be compared with the SQL_ constants.
            p.type = serverIn->getType(st, i) & ~1u;
            p.length = serverIn->getLength(st, i);
            p.scale = serverIn->getScale(st, i);
            p.subType = serverIn->getSubType(st, i);
            p.charSet = serverIn->getCharSet(st, i);
        }
        describeOutput();
    });
    // buildInput() indexes serverParams by the position of each "?", so the two counts must agree
    // before anything is bound.
    if (serverParams.size() != paramSlots.size()) {
        const QString text = QStringLiteral("Paramètres inattendus dans la requête : %1 attendus, %2 nommés")
                                 .arg(serverParams.size())
                                 .arg(paramSlots.size());
        // The handles go before the throw: with stmt left set, the next prepare() would return
        // early and accept the mismatch.
        release();
        throw UsageError(text);
    }
}

// Sizes the output buffer and works out, once per prepare, how each column is decoded and what is
// told to callers. Needs outMeta, and runs inside the guarded call of prepare().
void Statement::Impl::describeOutput()
{
    auto *st = status.get();
    const unsigned n = outMeta->getCount(st);
    outColumns.resize(n);
    columns.resize(n);
    // The row has its full width before the first fetch, so value() then gives null for a valid
    // column instead of an out-of-range error.
    row.assign(n, Value());
    outBuffer.assign(outMeta->getMessageLength(st), 0);
    for (unsigned i = 0; i < n; ++i) {
        const unsigned type = outMeta->getType(st, i) & ~1u;
        // The engine gives decimals as a negative power of ten: -2 means two decimals and is kept
        // as 2.
        const int scale = -outMeta->getScale(st, i);
        const unsigned length = outMeta->getLength(st, i);
        const unsigned charSet = outMeta->getCharSet(st, i);
        OutColumn &c = outColumns[i];
        c.offset = outMeta->getOffset(st, i);
        c.nullOffset = outMeta->getNullOffset(st, i);
        c.length = length;
        c.scale = scale;
        ColumnInfo &info = columns[i];
        // The name is the alias and the field is the underlying column: for "SELECT A AS B" they
        // are B and A. columnIndex() searches by the former.
        info.name = QString::fromUtf8(outMeta->getAlias(st, i));
        info.field = QString::fromUtf8(outMeta->getField(st, i));
        info.relation = QString::fromUtf8(outMeta->getRelation(st, i));
        info.nullable = outMeta->isNullable(st, i);
        info.scale = scale > 0 ? scale : 0;
        info.size = 0;
        switch (type) {
        case SQL_SHORT: c.decode = scale > 0 ? Decode::ScaledShort : Decode::Short; break;
        case SQL_LONG: c.decode = scale > 0 ? Decode::ScaledLong : Decode::Long; break;
        case SQL_INT64: c.decode = scale > 0 ? Decode::ScaledInt64 : Decode::Int64; break;
        case SQL_FLOAT: c.decode = Decode::Float; break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: c.decode = Decode::Double; break;
        case SQL_TYPE_DATE: c.decode = Decode::Date; break;
        case SQL_TYPE_TIME: c.decode = Decode::Time; break;
        case SQL_TIMESTAMP: c.decode = Decode::Timestamp; break;
        case SQL_TEXT: c.decode = Decode::Char; break;
        case SQL_VARYING: c.decode = Decode::Varchar; break;
        // Subtype 1 is text. Other subtypes are handed over as raw bytes.
        case SQL_BLOB: c.decode = outMeta->getSubType(st, i) == 1 ? Decode::TextBlob : Decode::BinaryBlob; break;
        case SQL_BOOLEAN: c.decode = Decode::Boolean; break;
        case SQL_NULL: c.decode = Decode::Null; break;
        default: c.decode = Decode::Unsupported; break;
        }
        switch (c.decode) {
        case Decode::Short:
        case Decode::Long:
        case Decode::Int64:
        case Decode::Boolean: info.type = ValueType::Integer; break;
        case Decode::ScaledShort:
        case Decode::ScaledLong:
        case Decode::ScaledInt64: info.type = ValueType::Money; break;
        case Decode::Float:
        case Decode::Double: info.type = ValueType::Double; break;
        case Decode::Date: info.type = ValueType::Date; break;
        case Decode::Time: info.type = ValueType::Time; break;
        case Decode::Timestamp: info.type = ValueType::Timestamp; break;
        case Decode::Char:
        case Decode::Varchar:
        case Decode::TextBlob: info.type = ValueType::String; break;
        case Decode::BinaryBlob: info.type = ValueType::Blob; break;
        case Decode::Null:
        case Decode::Unsupported: info.type = ValueType::Null; break;
        }
        // The width of a true integer column, or 0 for other types. Booleans and scaled columns
        // also get 0, although they are stored as integers.
        info.integerBits = c.decode == Decode::Short   ? 16
                           : c.decode == Decode::Long  ? 32
                           : c.decode == Decode::Int64 ? 64
                                                       : 0;
        if (c.decode == Decode::Char || c.decode == Decode::Varchar) {
            // The engine gives the length in bytes at the widest encoding, so a 40-byte UTF-8
            // column holds 10 characters.
            const unsigned perChar = charSet == kCharsetUtf8 ? 4 : charSet == kCharsetUnicodeFss ? 3 : 1;
            info.size = int(length / perChar);
        }
    }
}

// Chooses the wire type of each parameter from its value, converting text to the type the
// engine expects for numbers and dates (so that "01/02/2026" is read as dd/mm/yyyy).
void Statement::Impl::buildInput()
{
    const std::size_t n = paramSlots.size();
    std::vector<InParam> shape(n);
    std::vector<Value> bound(n);
    for (std::size_t i = 0; i < n; ++i) {
        const InParam &server = serverParams[i];
        // A working copy: the conversions below leave the caller's value as it was set, so param()
        // still returns the original.
        Value v = values[std::size_t(paramSlots[i])];
        InParam &p = shape[i];
        if (v.isNull()) {
            // A null has no type of its own, so it borrows the engine's. Going from null to a
            // value may therefore change the shape and cause the message to be rebuilt.
            p = server;
            bound[i] = Value();
            continue;
        }
        const bool serverNumeric = server.type == SQL_SHORT || server.type == SQL_LONG || server.type == SQL_INT64;
        if (server.type == SQL_BLOB) {
            p = server;
        } else if (server.type == SQL_BOOLEAN) {
            p.type = SQL_BOOLEAN;
            p.length = 1;
            // Any non-zero number counts as true and is sent as 1.
            v = Value(std::int64_t(v.toInt() != 0));
        } else if (v.type() == ValueType::String || v.type() == ValueType::Blob) {
            // A negative scale means decimals: "12.50" for a column with scale -2 goes through
            // Money rather than through an integer, which could not hold the cents.
            if (serverNumeric && server.scale < 0)
                v = Value(v.toMoney());
            else if (serverNumeric)
                v = Value(v.toInt());
            else if (server.type == SQL_FLOAT || server.type == SQL_DOUBLE || server.type == SQL_D_FLOAT)
                v = Value(v.toDouble());
            else if (server.type == SQL_TYPE_DATE)
                v = Value(v.toDate());
            else if (server.type == SQL_TYPE_TIME)
                v = Value(v.toTime());
            else if (server.type == SQL_TIMESTAMP)
                v = Value(v.toDateTime());
        }
        if (server.type != SQL_BLOB && server.type != SQL_BOOLEAN) {
            switch (v.type()) {
            // Reached when a conversion above has produced a null Value; it is then bound like a
            // null given by the caller.
            case ValueType::Null: p = server; break;
            case ValueType::Integer:
                p.type = SQL_INT64;
                p.length = 8;
                break;
            case ValueType::Money:
                p.type = SQL_INT64;
                p.length = 8;
                // The number travels with Money's own decimals, and the engine rescales it to
                // those of the target.
                p.scale = -Money::Decimals;
                break;
            case ValueType::Double:
                p.type = SQL_DOUBLE;
                p.length = 8;
                break;
            case ValueType::Date:
                p.type = SQL_TYPE_DATE;
                p.length = 4;
                break;
            case ValueType::Time:
                p.type = SQL_TYPE_TIME;
                p.length = 4;
                break;
            case ValueType::Timestamp:
                p.type = SQL_TIMESTAMP;
                p.length = 8;
                break;
            case ValueType::String:
            case ValueType::Blob: {
                // Measured after encoding, since the message holds bytes: an accented letter such
                // as "é" takes two in UTF-8.
                const qsizetype bytes =
                    v.type() == ValueType::String ? v.get<QString>()->toUtf8().size() : v.get<QByteArray>()->size();
                if (bytes > kMaxVarcharBytes)
                    throw ConversionError(QStringLiteral("Texte trop long pour un paramètre : %1 octets, %2 au plus")
                                              .arg(bytes)
                                              .arg(kMaxVarcharBytes));
                p.type = SQL_VARYING;
                p.charSet = v.type() == ValueType::String ? kCharsetUtf8 : kCharsetOctets;
                // Keep the largest length seen so that repeated executions reuse the message.
                const unsigned previous =
                    i < inShape.size() && inShape[i].type == SQL_VARYING && inShape[i].charSet == p.charSet
                        ? inShape[i].length
                        : 0;
                // After a 12-byte text, a 5-byte one still declares 12, so the shape is unchanged
                // and the message is kept. The real length is written with the data. The floor of
                // 1 avoids declaring a zero-length field for empty text.
                p.length = std::max<unsigned>({unsigned(bytes), previous, 1u});
                break;
            }
            }
        }
        bound[i] = v;
    }

    auto *st = status.get();
    // Building metadata is worth avoiding in a loop of executions, so it happens on the first run
    // after a prepare or when a parameter's type, length, scale or character set has changed.
    if (!inMeta || shape != inShape) {
        if (inMeta) {
            inMeta->release();
            inMeta = nullptr;
        }
        Firebird::IMetadataBuilder *builder = fbMaster()->getMetadataBuilder(st, unsigned(n));
        try {
            for (unsigned i = 0; i < n; ++i) {
                // The nullable bit is put back so that the null flag written below is taken into
                // account for this parameter.
                builder->setType(st, i, shape[i].type | 1u);
                builder->setLength(st, i, shape[i].length);
                builder->setScale(st, i, shape[i].scale);
                builder->setSubType(st, i, shape[i].subType);
                builder->setCharSet(st, i, shape[i].charSet);
            }
            inMeta = builder->getMetadata(st);
        } catch (...) {
            builder->release();
            throw;
        }
        builder->release();
        inShape = shape;
        inOffsets.resize(n);
        inNullOffsets.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            // The engine decides the layout, padding included, so offsets are asked for and never
            // computed here.
            inOffsets[i] = inMeta->getOffset(st, i);
            inNullOffsets[i] = inMeta->getNullOffset(st, i);
        }
        inBuffer.assign(inMeta->getMessageLength(st), 0);
    }

    unsigned char *buf = inBuffer.data();
    for (std::size_t i = 0; i < n; ++i) {
        const Value &v = bound[i];
        // A null flag is a separate short in the message: -1 for null, 0 for a value. It has to be
        // written in both cases because the buffer still holds the previous run's flags.
        auto *nullFlag = reinterpret_cast<short *>(buf + inNullOffsets[i]);
        unsigned char *data = buf + inOffsets[i];
        if (v.isNull()) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        const InParam &p = inShape[i];
        switch (p.type) {
        case SQL_BLOB: {
            // The message carries just the blob's id. The contents are written first, in the
            // statement's transaction, and again on each retry, since this method runs anew for
            // each attempt.
            const ISC_QUAD id = writeBlob(v.toBytes());
            std::memcpy(data, &id, sizeof id);
            break;
        }
        case SQL_BOOLEAN: *data = v.toInt() != 0 ? 1 : 0; break;
        case SQL_INT64: {
            // Money gives its raw scaled integer, matching the scale declared above; other values
            // go as plain integers.
            const std::int64_t x = v.type() == ValueType::Money ? v.get<Money>()->raw() : v.toInt();
            std::memcpy(data, &x, sizeof x);
            break;
        }
        case SQL_DOUBLE: {
            const double x = v.toDouble();
            std::memcpy(data, &x, sizeof x);
            break;
        }
        case SQL_TYPE_DATE: {
            const ISC_DATE x = encodeDate(v.toDate());
            std::memcpy(data, &x, sizeof x);
            break;
        }
        case SQL_TYPE_TIME: {
            const ISC_TIME x = encodeTime(v.toTime());
            std::memcpy(data, &x, sizeof x);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            const ISC_TIMESTAMP x {encodeDate(dt.date()), encodeTime(dt.time())};
            std::memcpy(data, &x, sizeof x);
            break;
        }
        case SQL_VARYING: {
            const QByteArray bytes = v.type() == ValueType::Blob ? *v.get<QByteArray>() : v.toString().toUtf8();
            // Fits in 16 bits because longer values were refused while the shape was chosen.
            const auto len = static_cast<unsigned short>(bytes.size());
            std::memcpy(data, &len, sizeof len);
            std::memcpy(data + sizeof len, bytes.constData(), len);
            break;
        }
        default: throw UsageError(QStringLiteral("Type de paramètre non pris en charge"));
        }
    }
}

// Reads a whole blob into memory. Engine errors leave as exceptions, so callers run it inside
// guarded().
QByteArray Statement::Impl::readBlob(const ISC_QUAD &id)
{
    auto *st = status.get();
    // The engine's call takes a non-const pointer, hence the copy of the id.
    ISC_QUAD copy = id;
    Firebird::IBlob *blob = connection.attachment()->openBlob(st, tra().handle(), &copy, 0, nullptr);
    QByteArray out;
    char chunk[32768];
    try {
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(st, sizeof chunk, chunk, &got);
            // RESULT_SEGMENT means the segment was larger than the chunk: what was read is valid
            // and the next call gives the rest. Another result ends the loop.
            if (r == Firebird::IStatus::RESULT_OK || r == Firebird::IStatus::RESULT_SEGMENT)
                out.append(chunk, qsizetype(got));
            else
                break;
        }
        // A successful close also releases the interface, so release() is called just on the
        // failure path; doing both would release it twice.
        blob->close(st);
    } catch (...) {
        blob->release();
        throw;
    }
    return out;
}

// Stores the bytes as a new blob and returns its id for the input message. An empty array skips
// the loop and gives an empty blob, which is not the same as a null.
ISC_QUAD Statement::Impl::writeBlob(const QByteArray &bytes)
{
    auto *st = status.get();
    ISC_QUAD id {};
    Firebird::IBlob *blob = connection.attachment()->createBlob(st, tra().handle(), &id, 0, nullptr);
    try {
        constexpr qsizetype kSegment = 32768;
        for (qsizetype pos = 0; pos < bytes.size(); pos += kSegment) {
            // 70000 bytes go out as segments of 32768, 32768 and 4464.
            const qsizetype len = std::min(kSegment, bytes.size() - pos);
            blob->putSegment(st, unsigned(len), bytes.constData() + pos);
        }
        blob->close(st);
    } catch (...) {
        blob->release();
        throw;
    }
    return id;
}

// Turns the message in outBuffer into Values, one per column. Fields are copied with memcpy
// because the buffer is plain bytes and must not be read through pointers of other types.
void Statement::Impl::decodeRow(std::vector<Value> &into)
{
    const unsigned char *buf = outBuffer.data();
    const std::size_t n = outColumns.size();
    into.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const OutColumn &c = outColumns[i];
        // A non-zero flag means null. The data bytes are then meaningless and are not looked at.
        if (*reinterpret_cast<const short *>(buf + c.nullOffset)) {
            into[i] = Value();
            continue;
        }
        const unsigned char *p = buf + c.offset;
        switch (c.decode) {
        case Decode::Short: {
            std::int16_t x;
            std::memcpy(&x, p, 2);
            into[i] = Value(std::int64_t(x));
            break;
        }
        case Decode::Long: {
            std::int32_t x;
            std::memcpy(&x, p, 4);
            into[i] = Value(std::int64_t(x));
            break;
        }
        case Decode::Int64: {
            std::int64_t x;
            std::memcpy(&x, p, 8);
            into[i] = Value(x);
            break;
        }
        case Decode::ScaledShort: {
            std::int16_t x;
            std::memcpy(&x, p, 2);
            // A stored 1250 with two decimals is 12.50.
            into[i] = Value(Money::fromScaled(x, c.scale));
            break;
        }
        case Decode::ScaledLong: {
            std::int32_t x;
            std::memcpy(&x, p, 4);
            into[i] = Value(Money::fromScaled(x, c.scale));
            break;
        }
        case Decode::ScaledInt64: {
            std::int64_t x;
            std::memcpy(&x, p, 8);
            into[i] = Value(Money::fromScaled(x, c.scale));
            break;
        }
        case Decode::Float: {
            float x;
            std::memcpy(&x, p, 4);
            into[i] = Value(double(x));
            break;
        }
        case Decode::Double: {
            double x;
            std::memcpy(&x, p, 8);
            into[i] = Value(x);
            break;
        }
        case Decode::Date: {
            ISC_DATE x;
            std::memcpy(&x, p, 4);
            into[i] = Value(decodeDate(x));
            break;
        }
        case Decode::Time: {
            ISC_TIME x;
            std::memcpy(&x, p, 4);
            into[i] = Value(decodeTime(x));
            break;
        }
        case Decode::Timestamp: {
            ISC_TIMESTAMP x;
            std::memcpy(&x, p, sizeof x);
            into[i] = Value(QDateTime(decodeDate(x.timestamp_date), decodeTime(x.timestamp_time)));
            break;
        }
        case Decode::Char: {
            qsizetype len = c.length;
            const char *s = reinterpret_cast<const char *>(p);
            // Fixed-length text arrives padded with spaces to its full byte length. Trimming
            // removes the padding, and with it any trailing spaces the value itself had.
            while (len > 0 && s[len - 1] == ' ')
                --len;
            into[i] = Value(QString::fromUtf8(s, len));
            break;
        }
        case Decode::Varchar: {
            unsigned short len;
            // The first two bytes hold the length in bytes; the text follows without a terminator.
            std::memcpy(&len, p, 2);
            into[i] = Value(QString::fromUtf8(reinterpret_cast<const char *>(p + 2), len));
            break;
        }
        case Decode::TextBlob:
        case Decode::BinaryBlob: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            // The row holds an id, so each non-null blob costs further calls to the engine. The
            // transaction must still be active at this point.
            const QByteArray bytes = guarded([&] { return readBlob(id); });
            into[i] = c.decode == Decode::TextBlob ? Value(fromUtf8(bytes)) : Value(bytes);
            break;
        }
        case Decode::Boolean: into[i] = Value(std::int64_t(*p != 0)); break;
        case Decode::Null:
        case Decode::Unsupported: into[i] = Value(); break;
        }
    }
}

// Registers with the connection, which must outlive the statement: it is held by reference and
// used again in the destructor.
Statement::Statement(Connection &connection, Transaction *transaction) : d(std::make_unique<Impl>(connection))
{
    d->transaction = transaction;
    connection.registerStatement(this);
}

Statement::~Statement()
{
    // The cursor is closed while its statement still exists, then the handles go, and the
    // connection forgets the object last.
    close();
    d->release();
    d->connection.unregisterStatement(this);
}

Connection &Statement::connection() const { return d->connection; }
Transaction &Statement::transaction() const { return d->tra(); }

void Statement::setTransaction(Transaction *t)
{
    // An open cursor belongs to the old transaction and cannot follow. The prepared statement is
    // kept and used with the new one.
    close();
    d->transaction = t;
}

void Statement::setSql(const QString &sql)
{
    // The cursor and handles belong to the old text and must go before parse() replaces the names
    // and slots they were matched with. No engine call checks the new text until it is prepared.
    close();
    d->release();
    d->sql = sql;
    d->parse();
}

const QString &Statement::sql() const { return d->sql; }

QStringList Statement::paramNames() const { return d->names; }
bool Statement::hasParam(const QString &name) const { return d->names.contains(name.toUpper()); }

void Statement::setParam(const QString &name, const Value &v)
{
    const qsizetype i = d->names.indexOf(name.toUpper());
    if (i < 0)
        throw UsageError(QStringLiteral("Paramètre inconnu : %1").arg(name));
    // Text goes to the folder's code page: accented capitals it lacks as their base capitals.
    if (v.type() == ValueType::String && !fitsWin1256(*v.get<QString>()))
        d->values[std::size_t(i)] = Value(storableCapitals(*v.get<QString>()));
    else
        d->values[std::size_t(i)] = v;
}

Value Statement::param(const QString &name) const
{
    const qsizetype i = d->names.indexOf(name.toUpper());
    if (i < 0)
        throw UsageError(QStringLiteral("Paramètre inconnu : %1").arg(name));
    return d->values[std::size_t(i)];
}

namespace {
// Process-wide counters, shared by the statements of all connections; atomic so that threads may
// touch them without a lock.
std::atomic<std::uint64_t> g_epoch {1};
std::atomic<bool> g_definitionPending {false};
} // namespace

// A caller that keeps something derived from the schema can store this number and compare it
// later: a different one means that a connection changed or a definition ran in between.
std::uint64_t statementEpoch() { return g_epoch.load(); }

void detail::connectionChanged() { ++g_epoch; }

void detail::definitionExecuted()
{
    // A definition raises the epoch twice, here and when a transaction next ends, because the
    // engine carries out much of its work at the commit.
    g_definitionPending = true;
    ++g_epoch;
}

void detail::transactionEnded()
{
    // The exchange reads and clears the flag in one step, so two transactions ending together
    // raise the epoch once for a pending definition.
    if (g_definitionPending.exchange(false))
        ++g_epoch;
}

// Runs the statement to completion, repeating it on update conflicts, and ends with the
// transaction's auto-commit point. A failure that is rethrown skips that point.
void Statement::execute()
{
    close();
    // Before anything is prepared: a lost attachment is made again here, not under a handle.
    d->connection.ensureConnected();
    d->prepare();
    d->outputs.clear();
    d->affected = 0;
    Transaction &t = d->tra();
    // Every transaction reads committed rows: when a row this statement writes (a stock, a
    // balance) was being written by another workstation, the engine waits for it and then reports
    // an update conflict once the other commits. The failed statement has left nothing behind,
    // so it is simply run again and reads the other's committed row.
    // Under a lock timeout (Connection::setLockTimeout) a wait that lasted the whole timeout is
    // the failure the caller asked for, not a conflict to run again.
    const int lockTimeout = t.connection().lockTimeout();
    for (int attempt = 1;; ++attempt) {
        const auto started = std::chrono::steady_clock::now();
        try {
            executeOnce(t);
            break;
        } catch (const DatabaseError &e) {
            if (!isConcurrentUpdate(e) || attempt >= kConcurrentUpdateAttempts)
                throw;
            // The 100 ms margin allows for a wait measured slightly short: with a timeout of 5
            // seconds, a failure after 4900 ms or more is passed on. A shorter wait means a real
            // conflict, which is tried again.
            if (lockTimeout > 0
                && std::chrono::steady_clock::now() - started >= std::chrono::milliseconds(lockTimeout * 1000 - 100))
                throw;
            // The pause grows by 10 ms per attempt up to 100 ms, giving the other writer time to
            // finish.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10 * attempt, 100)));
        }
    }
    // Marked before the auto-commit point, so that a transaction ended there finds the definition
    // pending.
    if (d->stmtType == isc_info_sql_stmt_ddl)
        detail::definitionExecuted();
    t.autoCommitPoint();
}

// One attempt: binds the current values and runs the statement in one of three ways, depending on
// its type and on whether it returns columns. Requests are counted per attempt, retries included.
void Statement::executeOnce(Transaction &t)
{
    const bool select = d->stmtType == isc_info_sql_stmt_select || d->stmtType == isc_info_sql_stmt_select_for_upd;
    detail::countRequest(d->connection, select ? EngineRequest::Open : EngineRequest::Execute, d->sql);
    guarded([&] {
        d->buildInput();
        auto *st = d->status.get();
        Firebird::ITransaction *handle = t.handle();
        if (d->stmtType == isc_info_sql_stmt_select || d->stmtType == isc_info_sql_stmt_select_for_upd) {
            // A query needs a cursor even when its rows are not wanted: it is opened and closed at
            // once, without fetching. Callers who want the rows use open().
            Firebird::IResultSet *rs = d->stmt->openCursor(st, handle, d->inMeta, d->inBuffer.data(), d->outMeta, 0);
            try {
                rs->close(st);
            } catch (...) {
                rs->release();
                throw;
            }
        } else if (!d->outColumns.empty()) {
            // Output columns without a cursor, as with RETURNING or a procedure call, come back in
            // a single message.
            d->stmt->execute(st, handle, d->inMeta, d->inBuffer.data(), d->outMeta, d->outBuffer.data());
            d->decodeRow(d->outputs);
        } else {
            d->stmt->execute(st, handle, d->inMeta, d->inBuffer.data(), nullptr, nullptr);
        }
        d->affected = std::int64_t(d->stmt->getAffectedRecords(st));
    });
}

// Opens a cursor for fetch(), closing the previous one first. It makes a single attempt, without
// the conflict loop of execute(), and does not reach an auto-commit point.
void Statement::open()
{
    close();
    d->connection.ensureConnected();
    d->prepare();
    Transaction &t = d->tra();
    detail::countRequest(d->connection, EngineRequest::Open, d->sql);
    guarded([&] {
        d->buildInput();
        Firebird::ITransaction *handle = t.handle();
        d->cursor = d->stmt->openCursor(d->status.get(), handle, d->inMeta, d->inBuffer.data(), d->outMeta, 0);
        d->cursorTransaction = handle;
    });
}

bool Statement::fetch()
{
    if (!d->cursor)
        return false;
    detail::countRequest(d->connection, EngineRequest::Fetch, d->sql);
    const int r = guarded([&] { return d->cursor->fetchNext(d->status.get(), d->outBuffer.data()); });
    // At the end of the rows the cursor stays open and the last decoded row stays readable.
    if (r != Firebird::IStatus::RESULT_OK)
        return false;
    d->decodeRow(d->row);
    return true;
}

// Does nothing without a cursor, so other methods call it freely before changing state. An engine
// error while closing is swallowed, and the pointer is cleared either way.
void Statement::close()
{
    if (!d->cursor)
        return;
    try {
        d->cursor->close(d->status.get()); // releases the interface on success
    } catch (const Firebird::FbException &) {
        d->cursor->release(); // the transaction may have ended under the cursor
    }
    d->cursor = nullptr;
    d->cursorTransaction = nullptr;
}

bool Statement::isOpen() const { return d->cursor != nullptr; }

const std::vector<ColumnInfo> &Statement::columns()
{
    // Prepares if needed, so columns can be known before any execution. That may connect and may
    // throw.
    d->prepare();
    return d->columns;
}

// Does not prepare: before a prepare the list is empty and the answer is -1. When two columns
// share a name, the first one wins.
int Statement::columnIndex(const QString &name) const
{
    for (std::size_t i = 0; i < d->columns.size(); ++i) {
        if (d->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

const Value &Statement::value(int column) const
{
    if (column < 0 || std::size_t(column) >= d->row.size())
        throw UsageError(QStringLiteral("Colonne %1 hors limites").arg(column));
    return d->row[std::size_t(column)];
}

const std::vector<Value> &Statement::row() const { return d->row; }
const std::vector<Value> &Statement::outputs() const { return d->outputs; }
std::int64_t Statement::rowsAffected() const { return d->affected; }

// Gives the first column of the first row, or a null Value when there is no row; the two cases
// look alike to the caller. The value is copied out before the cursor is closed.
Value Statement::scalar()
{
    open();
    Value v;
    if (fetch() && !d->row.empty())
        v = d->row.front();
    close();
    return v;
}

// Lets go of the engine's interfaces without asking the cursor to close. The text and parameter
// values remain, so the next use prepares the statement again.
void Statement::releaseHandles()
{
    if (d->cursor) {
        d->cursor->release();
        d->cursor = nullptr;
    }
    d->release();
}

} // namespace gc::db
