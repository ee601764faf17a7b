#pragma once
// A dataset's field: one column of the current row (stored), or a value computed per row
// (calculated by the dataset's OnCalcFields, or looked up in another dataset).
// A field is named after its dataset and column ("VENTESBON_ID"); lookups by name ignore case.

#include "platform/db/handlers.h"
#include "platform/db/value.h"

#include <QString>
#include <QStringList>

namespace gc::db {

class Dataset;

enum class FieldKind { Data, Calculated, Lookup };

// Converts v to the type t (text through the program's formats: dd/mm/yyyy, "." decimals;
// doubles to Money rounded half-to-even to 0.0001). Null stays null.
// Throws ConversionError naming `what` when the value cannot become that type.
Value convertValue(const Value &v, ValueType t, const QString &what = QString());
// Three-way comparison of two values of compatible types; numbers compare across
// Integer/Money/Double. Nulls sort first. Strings optionally ignore case.
int compareValues(const Value &a, const Value &b, bool caseInsensitive = false);

class Field {
public:
    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    Dataset &dataset() const { return *dataset_; }
    QString name() const;                                   // dataset name + column
    const QString &fieldName() const { return fieldName_; } // the column (upper case as declared)

    FieldKind kind() const { return kind_; }
    void setKind(FieldKind k); // only while the dataset is closed
    bool isStored() const { return kind_ == FieldKind::Data; }

    ValueType dataType() const { return type_; }
    void setDataType(ValueType t); // stored fields take their column's type at open
    int size() const { return size_; }
    void setSize(int s) { size_ = s; }
    // 16 for SMALLINT, 32 for INTEGER, 64 for BIGINT; integers outside it raise RangeError.
    int integerBits() const { return intBits_; }
    // Set by the program, it stays; otherwise each open takes the column's width.
    void setIntegerBits(int bits)
    {
        intBits_ = bits;
        intBitsSet_ = true;
    }

    const QString &displayLabel() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }
    void setDisplayLabel(const QString &s) { displayLabel_ = s; }
    const QString &displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString &mask) { displayFormat_ = mask; }
    const Value &minValue() const { return min_; }
    const Value &maxValue() const { return max_; }
    void setMinValue(const Value &v) { min_ = v; } // null: no limit
    void setMaxValue(const Value &v) { max_ = v; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }
    bool required() const { return required_; }
    void setRequired(bool on) { required_ = on; }

    // Stored fields: whether a post sends this column (a column of the updating table).
    bool updatable() const { return updatable_; }
    const QString &origin() const { return originRelation_; } // the column's table, empty for expressions

    // Lookup: this dataset's key fields (";"), the lookup dataset, its key fields and result field.
    void setLookup(Dataset *lookupDataset, const QString &keyFields, const QString &lookupKeyFields,
                   const QString &resultField);
    Dataset *lookupDataset() const { return lookupDataset_; }
    const QString &keyFields() const { return keyFields_; }
    const QString &lookupKeyFields() const { return lookupKeyFields_; }
    const QString &lookupResultField() const { return lookupResultField_; }

    // Value of the current row (null when there is none).
    const Value &value() const;
    // Converts to the field's type, checks the range, stores it; then the calculated fields are
    // recomputed and OnChange runs, on every assignment, equal value included.
    void setValue(const Value &v);
    bool isNull() const { return value().isNull(); }
    void clear() { setValue(Value()); }
    // The value when the current edit began; null on insert and in browse.
    Value oldValue() const;

    QString asString() const { return value().toString(); }
    void setAsString(const QString &text); // "" clears non-text fields
    std::int64_t asInteger() const { return value().toInt(); }
    void setAsInteger(std::int64_t v) { setValue(Value(v)); }
    double asFloat() const { return value().toDouble(); }
    void setAsFloat(double v) { setValue(Value(v)); }
    Money asMoney() const { return value().toMoney(); }
    void setAsMoney(Money v) { setValue(Value(v)); }
    QDate asDate() const { return value().toDate(); }
    void setAsDate(const QDate &d) { setValue(Value(d)); }
    QDateTime asDateTime() const { return value().toDateTime(); }
    void setAsDateTime(const QDateTime &d) { setValue(Value(d)); }
    bool asBoolean() const { return value().toInt() != 0; }

    QString displayText() const;                    // through DisplayFormat
    QString editText() const { return asString(); } // general format
    void setEditText(const QString &text) { setAsString(text); }

    Handler<Field &> onChange;

private:
    friend class Dataset;
    Field(Dataset *ds, const QString &fieldName, FieldKind kind, ValueType type, int size);
    QString rangeText() const;
    void checkRange(const Value &v) const;

    Dataset *dataset_;
    QString fieldName_;
    FieldKind kind_;
    ValueType type_;
    int size_;
    int intBits_ = 64;
    bool intBitsSet_ = false;
    QString displayLabel_;
    QString displayFormat_;
    Value min_, max_;
    bool readOnly_ = false;
    bool required_ = false;
    bool updatable_ = false;
    bool automatic_ = false; // made at open from a column, not declared
    QString originRelation_;
    QString originField_;

    Dataset *lookupDataset_ = nullptr;
    QString keyFields_, lookupKeyFields_, lookupResultField_;

    int slot_ = -1; // index in the row's values while open
};

} // namespace gc::db
