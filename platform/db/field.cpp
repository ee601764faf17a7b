/*
 * Implements the fields of a dataset, with the rules for converting, comparing and checking their
 * values. A Field holds only its definition: the value is read and written through its Dataset,
 * which must therefore outlive such calls. convertValue(), compareValues() and checkTypedText()
 * stand outside the class and store nothing, and checkRange() relies on compareValues() for its
 * bounds. A value that cannot take a type raises ConversionError, one outside its limits
 * RangeError. The known NOT NULL columns form one set shared by the whole process under a mutex.
 */
#include "platform/db/field.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/notnull_p.h"

#include "platform/base/datetext.h"

#include <QSet>
#include <cmath>
#include <mutex>

namespace gc::db {

namespace {

const char *typeWord(ValueType t)
{
    switch (t) {
    case ValueType::Integer: return "un entier";
    case ValueType::Money:
    case ValueType::Double: return "un nombre";
    case ValueType::Date: return "une date";
    case ValueType::Time: return "une heure";
    case ValueType::Timestamp: return "une date et heure";
    default: return "une valeur";
    }
}

// For 'abc' as Integer in a field QTE the text reads: 'abc' n'est pas un entier valide pour le
// champ QTE. An empty `what` leaves out the part about the field.
[[noreturn]] void conversionFailed(const Value &v, ValueType t, const QString &what)
{
    QString msg = QStringLiteral("'%1' n'est pas %2 valide").arg(v.toString(), QLatin1String(typeWord(t)));
    if (!what.isEmpty())
        msg += QStringLiteral(" pour le champ %1").arg(what);
    throw ConversionError(msg);
}

bool isNumber(ValueType t) { return t == ValueType::Integer || t == ValueType::Money || t == ValueType::Double; }

std::int64_t roundToInt(const Value &v, const QString &what)
{
    switch (v.type()) {
    case ValueType::Integer: return *v.get<std::int64_t>();
    case ValueType::Money: return v.get<Money>()->roundedHalfEven(0).truncated();
    case ValueType::Double: {
        const double d = *v.get<double>();
        // NaN and infinities are refused, and the limit lies just under 2^63 (about 9.223e18), so
        // the cast below cannot overflow.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            conversionFailed(v, ValueType::Integer, what);
        // nearbyint() follows the current rounding mode, by default to the even neighbour at a
        // half: 2.5 gives 2 and 3.5 gives 4.
        return static_cast<std::int64_t>(std::nearbyint(d));
    }
    case ValueType::String: {
        bool ok = false;
        // Whole numbers only: ' 12 ' gives 12, while '12.5' or a number beyond 64 bits fails.
        const qlonglong n = v.get<QString>()->trimmed().toLongLong(&ok);
        if (!ok)
            conversionFailed(v, ValueType::Integer, what);
        return n;
    }
    default: conversionFailed(v, ValueType::Integer, what);
    }
}

} // namespace

namespace {
// Protects the set below, which is only ever added to. Its keys match exactly, case included.
std::mutex notNullLock;
QSet<QString> notNullColumns; // "RELATION.COLUMN"
} // namespace

void noteNotNullColumn(const QString &relation, const QString &column)
{
    const std::lock_guard<std::mutex> hold(notNullLock);
    notNullColumns.insert(relation + QLatin1Char('.') + column);
}

bool isNotNullColumn(const QString &relation, const QString &column)
{
    if (relation.isEmpty() || column.isEmpty())
        return false;
    const std::lock_guard<std::mutex> hold(notNullLock);
    return notNullColumns.contains(relation + QLatin1Char('.') + column);
}

void checkTypedText(const Field &f, const QString &text)
{
    if (!f.isStored() || f.origin().isEmpty())
        return;
    // Outside text fields only a blank in a NOT NULL column is refused here; whether the text
    // reads as a number or a date is not examined.
    if (f.dataType() != ValueType::String) {
        if (text.trimmed().isEmpty() && isNotNullColumn(f.origin(), f.fieldName()))
            throw RangeError(QStringLiteral("Le champ %1 doit avoir une valeur").arg(f.displayLabel()));
        return;
    }
    // The size counts UTF-16 units and 0 means no limit: with size 5, 'ABCDEF' is refused. The
    // length is that of the text as typed, before its capitals are replaced.
    if (f.size() > 0 && text.size() > f.size())
        throw RangeError(QStringLiteral("Texte trop long pour le champ %1 : %2 caractères au plus")
                             .arg(f.displayLabel())
                             .arg(f.size()));
    if (!fitsWin1256(storableCapitals(text))) // accented capitals are stored as base capitals
        throw ConversionError(QStringLiteral("Le champ %1 contient un caractère que le dossier ne peut pas enregistrer")
                                  .arg(f.displayLabel()));
}

Value convertValue(const Value &v, ValueType t, const QString &what)
{
    if (v.isNull() || v.type() == t || t == ValueType::Null)
        return v;
    // Blank text means no value for numbers, dates and times, so two spaces asked for as Integer
    // become null; for String or Blob they are kept.
    const bool blankText = v.type() == ValueType::String && v.get<QString>()->trimmed().isEmpty();
    if (blankText && t != ValueType::String && t != ValueType::Blob)
        return Value();
    try {
        switch (t) {
        case ValueType::Integer: return Value(roundToInt(v, what));
        case ValueType::Money:
            // Dates and times are never read as amounts, nor, in the cases below, numbers as dates
            // or times. These refusals come before the conversion methods of Value are tried.
            if (v.type() == ValueType::Date || v.type() == ValueType::Time || v.type() == ValueType::Timestamp)
                conversionFailed(v, t, what);
            return Value(v.toMoney());
        case ValueType::Double:
            if (!isNumber(v.type()) && v.type() != ValueType::String)
                conversionFailed(v, t, what);
            return Value(v.toDouble());
        case ValueType::Date:
            if (isNumber(v.type()))
                conversionFailed(v, t, what);
            return Value(v.toDate());
        case ValueType::Time:
            if (isNumber(v.type()))
                conversionFailed(v, t, what);
            return Value(v.toTime());
        case ValueType::Timestamp:
            if (isNumber(v.type()))
                conversionFailed(v, t, what);
            return Value(v.toDateTime());
        case ValueType::String: return Value(v.toString());
        case ValueType::Blob: return Value(v.toBytes());
        case ValueType::Null: break;
        }
    } catch (const ConversionError &) {
        // Conversion errors from Value are replaced by one message with the target type and the
        // field. The conversionFailed() calls inside the try pass here too and produce the same
        // text again.
        conversionFailed(v, t, what);
    }
    return v;
}

int compareValues(const Value &a, const Value &b, bool ci)
{
    // Null sorts before everything else: null against 5 gives 0 - 1 = -1, and two nulls are equal.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    const ValueType ta = a.type(), tb = b.type();
    if (ta == tb) {
        switch (ta) {
        case ValueType::Integer: {
            auto x = *a.get<std::int64_t>(), y = *b.get<std::int64_t>();
            return (x > y) - (x < y);
        }
        case ValueType::Money: {
            auto x = *a.get<Money>(), y = *b.get<Money>();
            return (x > y) - (x < y);
        }
        // A NaN is neither above nor below, so it yields 0 against any number.
        case ValueType::Double: {
            auto x = *a.get<double>(), y = *b.get<double>();
            return (x > y) - (x < y);
        }
        case ValueType::Date: {
            auto x = *a.get<QDate>(), y = *b.get<QDate>();
            return (x > y) - (x < y);
        }
        case ValueType::Time: {
            auto x = *a.get<QTime>(), y = *b.get<QTime>();
            return (x > y) - (x < y);
        }
        case ValueType::Timestamp: {
            auto x = *a.get<QDateTime>(), y = *b.get<QDateTime>();
            return (x > y) - (x < y);
        }
        case ValueType::String: {
            const int c =
                QString::compare(*a.get<QString>(), *b.get<QString>(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return (c > 0) - (c < 0);
        }
        case ValueType::Blob: {
            const auto &x = *a.get<QByteArray>(), &y = *b.get<QByteArray>();
            return (x > y) - (x < y);
        }
        case ValueType::Null: return 0;
        }
    }
    // Integer and Money are compared as Money. Once a Double takes part both sides become long
    // double, a Money directly, so that it is not narrowed to double first.
    if (isNumber(ta) && isNumber(tb)) {
        if (ta != ValueType::Double && tb != ValueType::Double) {
            const Money x = a.toMoney(), y = b.toMoney();
            return (x > y) - (x < y);
        }
        const long double x = ta == ValueType::Money ? a.get<Money>()->toLongDouble() : (long double)a.toDouble();
        const long double y = tb == ValueType::Money ? b.get<Money>()->toLongDouble() : (long double)b.toDouble();
        return (x > y) - (x < y);
    }
    const bool dates =
        (ta == ValueType::Date || ta == ValueType::Timestamp) && (tb == ValueType::Date || tb == ValueType::Timestamp);
    if (dates) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return (x > y) - (x < y);
    }
    // Other mixes compare as text, not by magnitude: Integer 10 against String '9' gives -1,
    // because '1' sorts before '9'.
    const int c = QString::compare(a.toString(), b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return (c > 0) - (c < 0);
}

Field::Field(Dataset *ds, const QString &fieldName, FieldKind kind, ValueType type, int size)
    : dataset_(ds), fieldName_(fieldName), kind_(kind), type_(type), size_(size)
{ }

QString Field::name() const { return dataset_->name() + fieldName_; }

void Field::setKind(FieldKind k)
{
    if (dataset_->active())
        throw UsageError(QStringLiteral("Le genre du champ %1 se change jeu fermé").arg(name()));
    kind_ = k;
}

void Field::setDataType(ValueType t)
{
    if (dataset_->active())
        throw UsageError(QStringLiteral("Le type du champ %1 se change jeu fermé").arg(name()));
    type_ = t;
}

// Only records the lookup: the names are not checked here and, unlike setKind(), it is accepted
// while the dataset is open.
void Field::setLookup(Dataset *lookupDataset, const QString &keyFields, const QString &lookupKeyFields,
                      const QString &resultField)
{
    lookupDataset_ = lookupDataset;
    keyFields_ = keyFields;
    lookupKeyFields_ = lookupKeyFields;
    lookupResultField_ = resultField;
}

const Value &Field::value() const { return dataset_->fieldValue(*this); }
void Field::setValue(const Value &v) { dataset_->assignField(*this, v); }
Value Field::oldValue() const { return dataset_->fieldOldValue(*this); }

void Field::setAsString(const QString &text)
{
    // Blank input clears any field that is not a String, Blob included, although convertValue()
    // keeps blank text for a Blob. A String field receives the text itself, so an empty entry is
    // not turned into null here.
    if (type_ != ValueType::String && text.trimmed().isEmpty()) {
        setValue(Value());
        return;
    }
    setValue(Value(text));
}

QString Field::displayText() const
{
    const Value &v = value();
    if (v.isNull())
        return QString();
    if (!displayFormat_.isEmpty()) {
        // The type of the value, not that of the field, chooses the path. Numbers all go through
        // Money, so one format syntax serves them; other types ignore the format.
        switch (v.type()) {
        case ValueType::Integer: return Money::fromInt(*v.get<std::int64_t>()).format(displayFormat_);
        case ValueType::Money: return v.get<Money>()->format(displayFormat_);
        case ValueType::Double: return Money::fromLongDouble(*v.get<double>()).format(displayFormat_);
        default: break;
        }
    }
    return v.toString();
}

QString Field::rangeText() const
{
    // A missing bound shows as an ellipsis: a minimum of 1 without a maximum gives '1 à …'.
    auto text = [](const Value &v) { return v.isNull() ? QStringLiteral("…") : v.toString(); };
    return QStringLiteral("%1 à %2").arg(text(min_), text(max_));
}

void Field::checkRange(const Value &v) const
{
    if (v.isNull())
        return;
    // With 16 bits lim is 32768, so -32768 to 32767 pass. At 64 bits every value fits and a shift
    // by 63 would give no positive limit, so the test is skipped.
    if (v.type() == ValueType::Integer && intBits_ < 64) {
        const std::int64_t n = *v.get<std::int64_t>();
        const std::int64_t lim = std::int64_t(1) << (intBits_ - 1);
        if (n < -lim || n >= lim)
            throw RangeError(
                QStringLiteral(
                    "%1 n'est pas une valeur correcte pour le champ %2 : les valeurs admises vont de %3 à %4")
                    .arg(n)
                    .arg(displayLabel())
                    .arg(-lim)
                    .arg(lim - 1));
    }
    // Both bounds are inclusive and a null one is not tested. Through compareValues() a bound may
    // have another numeric type, such as a Money maximum for an Integer value.
    const bool low = !min_.isNull() && compareValues(v, min_) < 0;
    const bool high = !max_.isNull() && compareValues(v, max_) > 0;
    if (low || high)
        throw RangeError(
            QStringLiteral("%1 n'est pas une valeur correcte pour le champ %2 : les valeurs admises vont de %3")
                .arg(v.toString(), displayLabel(), rangeText()));
}

} // namespace gc::db
