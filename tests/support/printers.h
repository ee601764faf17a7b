#pragma once
// How GoogleTest prints the Qt values a failed comparison shows: as their text. Without these a
// QString or a QStringList prints as the bytes of its characters, an amount as the bytes of its
// integer. GoogleTest finds PrintTo next to the type it prints (Qt's types are in the global
// namespace, Money in gc). Every target of tests/ has this header in its precompiled header
// (tests/CMakeLists.txt), so every test file sees it without including it.

#include "platform/base/money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <ostream>
#include <string>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (i)
            *os << ", ";
        PrintTo(l[i], os);
    }
    *os << '}';
}

inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << '"' << b.toStdString() << '"'; }

inline void PrintTo(const QDate &d, std::ostream *os)
{
    *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string("(no date)"));
}

inline void PrintTo(const QDateTime &d, std::ostream *os)
{
    *os << (d.isValid() ? d.toString(Qt::ISODateWithMs).toStdString() : std::string("(no date)"));
}

inline void PrintTo(const QVariant &v, std::ostream *os)
{
    if (!v.isValid()) {
        *os << "(no value)";
        return;
    }
    *os << v.typeName() << ' ';
    PrintTo(v.toString(), os);
}

namespace gc {

// From the raw units ("-123.45", "7"), so that a test that links no library of amounts prints one.
inline void PrintTo(const Money &m, std::ostream *os)
{
    const std::int64_t raw = m.raw();
    const std::uint64_t units = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    std::string fraction = std::to_string(units % Money::Scale);
    fraction.insert(0, Money::Decimals - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    *os << (raw < 0 ? "-" : "") << units / Money::Scale << (fraction.empty() ? "" : ".") << fraction;
}

} // namespace gc
