/*
 * Converts a stored value to the type the caller asks for, by a switch on the type it holds. Null
 * and blank text give zero or an empty result, and what cannot be converted ends in cannotConvert,
 * which throws. The numeric conversions decode a blob as UTF-8 and treat it as text, while the
 * date and time ones refuse it. Text for dates and times goes through readText, which handles the
 * blank and failing cases around the parsers.
 */
#include "platform/db/value.h"
#include "platform/db/errors.h"

#include "platform/base/datetext.h"

#include <cmath>
#include <limits>

namespace gc::db {

namespace {


// `what` carries its French article: "abc" with "un entier" reads 'abc' n'est pas un entier
// valide. Being noreturn, it can end a converting function in place of a return.
[[noreturn]] void cannotConvert(const QString &text, const char *what)
{
    throw ConversionError(QStringLiteral("'%1' n'est pas %2 valide").arg(text, QLatin1String(what)));
}

// The formats are tried in turn and the first valid time wins; the single H forms take an hour
// such as 9:05.
std::optional<QTime> parseTime(QStringView text)
{
    for (const char *format : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm"}) {
        QTime t = QTime::fromString(text.toString(), QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

// Text without a blank must be a date and gets midnight. Otherwise the first blank separates the
// two parts, and both must parse: "05/03/2024 14:30" splits into "05/03/2024" and "14:30". A time
// alone is therefore not accepted here.
std::optional<QDateTime> parseDateTime(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        if (auto d = parseDate(trimmed))
            return QDateTime(*d, QTime(0, 0));
        return std::nullopt;
    }
    auto d = parseDate(trimmed.left(blank));
    auto t = parseTime(trimmed.mid(blank + 1).trimmed());
    if (!d || !t)
        return std::nullopt;
    return QDateTime(*d, *t);
}

// A date, time or time stamp read from text by `read`: blank text is the empty value, text that
// `read` does not take cannot be converted to `what`.
template <class T, class Read> T readText(const QString &s, const char *what, Read read)
{
    if (s.trimmed().isEmpty())
        return T();
    if (const std::optional<T> v = read(s))
        return *v;
    cannotConvert(s, what);
}

} // namespace

std::int64_t Value::toInt() const
{
    // type() is the variant's index, so each case can dereference get() unchecked as long as
    // ValueType lists its members in the variant's order.
    switch (type()) {
    case ValueType::Null: return 0;
    case ValueType::Integer: return *get<std::int64_t>();
    case ValueType::Money: return get<Money>()->truncated();
    case ValueType::Double: {
        const double v = *get<double>();
        // Casting NaN, an infinity or a value outside the 64-bit range to an integer is undefined,
        // so these are refused first; 9.2e18 lies just below 2^63. The cast then drops the
        // fraction: -2.7 gives -2.
        if (!std::isfinite(v) || std::fabs(v) >= 9.2e18)
            cannotConvert(shortestText(v), "un entier");
        return static_cast<std::int64_t>(v);
    }
    case ValueType::String: {
        const QString &s = *get<QString>();
        const QString t = s.trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        if (ok)
            return v;
        // Text that is not a plain integer gets a second chance as an amount: "12.70" fails
        // toLongLong, then goes through Money and loses its decimals like a stored Money.
        if (auto m = Money::parse(t))
            return m->truncated();
        cannotConvert(s, "un entier");
    }
    // The temporary holds a string, so this recurses only once, and an empty blob gives 0.
    case ValueType::Blob: return Value(QString::fromUtf8(*get<QByteArray>())).toInt();
    case ValueType::Date:
    case ValueType::Time:
    case ValueType::Timestamp: break;
    }
    cannotConvert(toString(), "un entier");
}

Money Value::toMoney() const
{
    switch (type()) {
    case ValueType::Null: return Money();
    case ValueType::Integer: return Money::fromInt(*get<std::int64_t>());
    case ValueType::Money: return *get<Money>();
    case ValueType::Double: {
        const double v = *get<double>();
        // The limit is lower than in toInt: 1e15 converts to an integer but is refused as an
        // amount.
        if (!std::isfinite(v) || std::fabs(v) >= 9.2e14)
            cannotConvert(shortestText(v), "un montant");
        return Money::fromLongDouble(v);
    }
    case ValueType::String: {
        const QString &s = *get<QString>();
        if (s.trimmed().isEmpty())
            return Money();
        if (auto m = Money::parse(s))
            return *m;
        cannotConvert(s, "un nombre");
    }
    case ValueType::Blob: return Value(QString::fromUtf8(*get<QByteArray>())).toMoney();
    case ValueType::Date:
    case ValueType::Time:
    case ValueType::Timestamp: break;
    }
    cannotConvert(toString(), "un nombre");
}

double Value::toDouble() const
{
    switch (type()) {
    case ValueType::Null: return 0.0;
    // Beyond 2^53 a double cannot hold every integer: 9007199254740993 becomes 9007199254740992.
    case ValueType::Integer: return static_cast<double>(*get<std::int64_t>());
    case ValueType::Money: return get<Money>()->toDouble();
    case ValueType::Double: return *get<double>();
    case ValueType::String: {
        const QString &s = *get<QString>();
        const QString t = s.trimmed();
        if (t.isEmpty())
            return 0.0;
        bool ok = false;
        const double v = t.toDouble(&ok); // QString::toDouble reads "." whatever the locale
        if (ok)
            return v;
        cannotConvert(s, "un nombre");
    }
    case ValueType::Blob: return Value(QString::fromUtf8(*get<QByteArray>())).toDouble();
    case ValueType::Date:
    case ValueType::Time:
    case ValueType::Timestamp: break;
    }
    cannotConvert(toString(), "un nombre");
}

QDate Value::toDate() const
{
    switch (type()) {
    case ValueType::Null: return QDate();
    case ValueType::Date: return *get<QDate>();
    case ValueType::Timestamp: return get<QDateTime>()->date();
    case ValueType::String:
        return readText<QDate>(*get<QString>(), "une date", [](const QString &s) -> std::optional<QDate> {
            // The whole text must parse even though only the date is kept, so a valid date
            // followed by an unreadable time throws.
            if (auto dt = parseDateTime(s))
                return dt->date();
            return std::nullopt;
        });
    default: break;
    }
    cannotConvert(toString(), "une date");
}

QTime Value::toTime() const
{
    switch (type()) {
    case ValueType::Null: return QTime();
    case ValueType::Time: return *get<QTime>();
    case ValueType::Timestamp: return get<QDateTime>()->time();
    case ValueType::String:
        return readText<QTime>(*get<QString>(), "une heure", [](const QString &s) -> std::optional<QTime> {
            // The bare time comes first because parseDateTime would take "14:30" for a date. Text
            // holding only a date then gives midnight, whereas a stored Date is refused.
            if (auto t = parseTime(s.trimmed()))
                return t;
            if (auto dt = parseDateTime(s))
                return dt->time();
            return std::nullopt;
        });
    default: break;
    }
    cannotConvert(toString(), "une heure");
}

QDateTime Value::toDateTime() const
{
    switch (type()) {
    case ValueType::Null: return QDateTime();
    case ValueType::Date: return QDateTime(*get<QDate>(), QTime(0, 0));
    // A time needs some day to become a time stamp, so 14:30 becomes 30/12/1899 14:30, and toTime
    // on that result gives 14:30 back. The text "14:30" has no such fallback and throws.
    case ValueType::Time: return QDateTime(QDate(1899, 12, 30), *get<QTime>());
    case ValueType::Timestamp: return *get<QDateTime>();
    case ValueType::String:
        return readText<QDateTime>(*get<QString>(), "une date", [](const QString &s) { return parseDateTime(s); });
    default: break;
    }
    cannotConvert(toString(), "une date");
}

QString Value::toString() const
{
    switch (type()) {
    case ValueType::Null: return QString();
    case ValueType::Integer: return QString::number(*get<std::int64_t>());
    case ValueType::Money: return get<Money>()->toShortString();
    case ValueType::Double: return shortestText(*get<double>());
    case ValueType::Date: return formatDate(*get<QDate>());
    case ValueType::Time: return formatLongTime(*get<QTime>());
    case ValueType::Timestamp: {
        const QDateTime &dt = *get<QDateTime>();
        // One blank between date and time, the place where parseDateTime splits such text.
        return formatDate(dt.date()) + QLatin1Char(' ') + formatLongTime(dt.time());
    }
    case ValueType::String: return *get<QString>();
    case ValueType::Blob: return QString::fromUtf8(*get<QByteArray>());
    }
    return QString();
}

QByteArray Value::toBytes() const
{
    switch (type()) {
    case ValueType::Null: return QByteArray();
    // A blob's bytes are returned as stored; passing them through toString would replace sequences
    // that are not valid UTF-8. Other types give the UTF-8 of their text, so the integer 12 yields
    // the two bytes of "12".
    case ValueType::Blob: return *get<QByteArray>();
    default: return toString().toUtf8();
    }
}

} // namespace gc::db
