#pragma once
// The exceptions of the data layer. All derive from gc::db::Error, so one catch takes them all.

#include <QString>
#include <stdexcept>

namespace gc::db {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }
private:
    QString message_;
};

// Raised by the engine: its text (French or English), SQLCODE and first GDS code.
class DatabaseError : public Error {
public:
    DatabaseError(const QString &message, int sqlCode = 0, long gdsCode = 0)
        : Error(message), sqlCode_(sqlCode), gdsCode_(gdsCode) {}
    int sqlCode() const { return sqlCode_; }
    long gdsCode() const { return gdsCode_; }
private:
    int sqlCode_;
    long gdsCode_;
};

// A text that cannot become the field's or parameter's type.
class ConversionError : public Error { using Error::Error; };
// A value outside a field's MinValue/MaxValue.
class RangeError : public Error { using Error::Error; };
// A client filter text that does not parse.
class FilterSyntaxError : public Error { using Error::Error; };
// A misuse of the layer (unknown field, wrong state...).
class UsageError : public Error { using Error::Error; };
// Silent abort: thrown by a rule to cancel the current operation without any message.
class Abort : public Error { public: Abort() : Error(QString()) {} };

} // namespace gc::db
