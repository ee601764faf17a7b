#pragma once
// A single database value: what a parameter takes, a column yields and a field holds.

#include "platform/base/money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <variant>

namespace gc::db {

enum class ValueType { Null, Integer, Money, Double, Date, Time, Timestamp, String, Blob };

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) { }
    Value(int v) : v_(std::int64_t(v)) { }
    Value(std::int64_t v) : v_(v) { }
    Value(Money v) : v_(v) { }
    Value(double v) : v_(v) { }
    Value(const QDate &v)
    {
        if (v.isValid())
            v_ = v;
    }
    Value(const QTime &v)
    {
        if (v.isValid())
            v_ = v;
    }
    Value(const QDateTime &v)
    {
        if (v.isValid())
            v_ = v;
    }
    Value(const QString &v) : v_(v) { }
    Value(const char *v) : v_(QString::fromUtf8(v)) { }
    Value(const QByteArray &v) : v_(v) { }

    ValueType type() const { return static_cast<ValueType>(v_.index()); }
    bool isNull() const { return v_.index() == 0; }

    // Exact accessors: the stored alternative or nullptr.
    template <class T> const T *get() const { return std::get_if<T>(&v_); }

    // Converting accessors (null gives 0, empty, invalid date). Text converts through the
    // program's formats (dd/mm/yyyy, "." decimals); a text that does not convert throws ConversionError.
    std::int64_t toInt() const;
    Money toMoney() const;
    double toDouble() const;
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;
    QString toString() const; // general format: shortest decimals, dd/mm/yyyy, "" for null
    QByteArray toBytes() const;

    friend bool operator==(const Value &a, const Value &b) { return a.v_ == b.v_; }

private:
    std::variant<std::monostate, std::int64_t, Money, double, QDate, QTime, QDateTime, QString, QByteArray> v_;
};

} // namespace gc::db
