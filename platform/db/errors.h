#pragma once
// The exceptions of the data layer. All derive from gc::db::Error, so one catch takes them all.

#include <QString>
#include <stdexcept>
#include <vector>

namespace gc::db {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), message_(message) { }
    const QString &message() const { return message_; }

private:
    QString message_;
};

// Raised by the engine: its text (French or English), SQLCODE and first GDS code; also every
// GDS code of the engine's answer, in order, and the system's error number when it gave one
// (a file that could not be opened: ENOENT, EACCES...).
class DatabaseError : public Error {
public:
    DatabaseError(const QString &message, int sqlCode = 0, long gdsCode = 0)
        : Error(message), sqlCode_(sqlCode), gdsCode_(gdsCode)
    {
        if (gdsCode)
            codes_.push_back(gdsCode);
    }
    DatabaseError(const QString &message, int sqlCode, std::vector<long> codes, int systemError)
        : Error(message), sqlCode_(sqlCode), gdsCode_(codes.empty() ? 0 : codes.front()), codes_(std::move(codes)),
          systemError_(systemError)
    { }
    int sqlCode() const { return sqlCode_; }
    long gdsCode() const { return gdsCode_; }
    const std::vector<long> &gdsCodes() const { return codes_; }
    bool hasCode(long code) const
    {
        for (long c : codes_)
            if (c == code)
                return true;
        return false;
    }
    int systemError() const { return systemError_; }

private:
    int sqlCode_;
    long gdsCode_;
    std::vector<long> codes_;
    int systemError_ = 0;
};

// A text that cannot become the field's or parameter's type.
class ConversionError : public Error {
    using Error::Error;
};
// A value outside a field's MinValue/MaxValue.
class RangeError : public Error {
    using Error::Error;
};
// A client filter text that does not parse.
class FilterSyntaxError : public Error {
    using Error::Error;
};
// A misuse of the layer (unknown field, wrong state...).
class UsageError : public Error {
    using Error::Error;
};
// A failure told in plain words: message() is the sentence the user reads, technical() what was
// behind it (the engine's own lines), kept for the failure log.
class ExplainedError : public Error {
public:
    ExplainedError(const QString &message, const QString &technical) : Error(message), technical_(technical) { }
    const QString &technical() const { return technical_; }

private:
    QString technical_;
};
// Silent abort: thrown by a rule to cancel the current operation without any message.
class Abort : public Error {
public:
    Abort() : Error(QString()) { }
};

} // namespace gc::db
