/*
 * Turns dates, times and doubles into fixed text layouts, reads dates back, and tests or adapts
 * text for the Windows-1256 code page. The date and time formatters join zero-padded fields, and
 * an invalid date or time becomes empty text. Parsing moves one cursor through the text and leaves
 * the calendar check to QDate. The code page functions share one lookup table, and no state is
 * kept between calls.
 */
#include "platform/base/datetext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gc {

namespace {

QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

// Reads 1..maxDigits decimal digits at `pos`; -1 when there are none.
int readNumber(QStringView text, qsizetype &pos, int maxDigits)
{
    int value = 0;
    int count = 0;
    // Stopping at maxDigits leaves a further digit at pos, where the caller expects a slash or the
    // end: "123/1/2024" is refused at the 3.
    while (pos < text.size() && count < maxDigits && text[pos] >= u'0' && text[pos] <= u'9') {
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
        ++count;
    }
    return count == 0 ? -1 : value;
}

// Bytes 0x80..0xFF of Windows-1256, as Unicode.
constexpr char16_t kWin1256High[128] = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0679, 0x2039, 0x0152,
    0x0686, 0x0698, 0x0688, 0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x06A9, 0x2122,
    0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA, 0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F, 0x06C1,
    0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627, 0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D,
    0x062E, 0x062F, 0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7, 0x0637, 0x0638, 0x0639,
    0x063A, 0x0640, 0x0641, 0x0642, 0x0643, 0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF, 0x064B, 0x064C, 0x064D, 0x064E, 0x00F4,
    0x064F, 0x0650, 0x00F7, 0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2,
};

bool inWin1256(char16_t c)
{
    // ASCII is not in the table, so it has to be accepted here.
    if (c < 0x80)
        return true;
    return std::find(std::begin(kWin1256High), std::end(kWin1256High), c) != std::end(kWin1256High);
}

} // namespace

QString formatDate(const QDate &d)
{
    if (!d.isValid())
        return {};
    // The year is padded because parseDate accepts exactly four year digits.
    return twoDigits(d.day()) + u'/' + twoDigits(d.month()) + u'/' + QString::number(d.year()).rightJustified(4, u'0');
}

std::optional<QDate> parseDate(QStringView text)
{
    text = text.trimmed();
    qsizetype pos = 0;
    const int day = readNumber(text, pos, 2);
    if (day < 0 || pos >= text.size() || text[pos] != u'/')
        return std::nullopt;
    ++pos;
    const int month = readNumber(text, pos, 2);
    if (month < 0 || pos >= text.size() || text[pos] != u'/')
        return std::nullopt;
    ++pos;
    const qsizetype yearStart = pos;
    const int year = readNumber(text, pos, 4);
    // Two-digit years such as "1/2/24" are refused, not read as year 24, and so is text after the
    // year.
    if (year < 0 || pos - yearStart != 4 || pos != text.size())
        return std::nullopt;
    // readNumber limits only the digit count, so 31/02, day 0 or year 0000 get this far and are
    // refused by QDate.
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString formatTime(const QTime &t)
{
    if (!t.isValid())
        return {};
    return twoDigits(t.hour()) + u':' + twoDigits(t.minute());
}

QString formatLongTime(const QTime &t)
{
    if (!t.isValid())
        return {};
    return twoDigits(t.hour()) + u':' + twoDigits(t.minute()) + u':' + twoDigits(t.second());
}

QString formatDateTimeSlash(const QDateTime &dt)
{
    // An invalid date-time still yields the separator alone, not empty text.
    return formatDate(dt.date()) + QStringLiteral(" / ") + formatTime(dt.time());
}

QString formatDateTimeWide(const QDateTime &dt)
{
    return formatDate(dt.date()) + QStringLiteral("    ") + formatTime(dt.time());
}

QString formatSqlDate(const QDate &d)
{
    if (!d.isValid())
        return {};
    return QString::number(d.year()).rightJustified(4, u'0') + u'-' + twoDigits(d.month()) + u'-' + twoDigits(d.day());
}

QString shortestText(double v)
{
    // Infinity and NaN have no exponent to split off below.
    if (!std::isfinite(v))
        return QString::number(v);
    // Negative zero also compares equal here, so it never prints as "-0".
    if (v == 0)
        return QStringLiteral("0");
    // 15 significant digits in scientific form, then laid out as plain decimals.
    char buf[64];
    // Rounding to 15 digits hides binary noise: 0.1 + 0.2 becomes 3.00000000000000e-01 and ends as
    // "0.3".
    std::snprintf(buf, sizeof buf, "%.14e", v);
    const QString sci = QString::fromLatin1(buf);
    const qsizetype e = sci.indexOf(u'e');
    const int exponent = sci.mid(e + 1).toInt();
    const bool negative = sci.startsWith(u'-');
    QString mantissa = sci.left(e);
    mantissa.remove(u'-');
    mantissa.remove(u'.');
    // The exponent keeps the magnitude, so zeros can go even from whole numbers: 1500 leaves "15"
    // with exponent 3.
    while (mantissa.size() > 1 && mantissa.back() == u'0')
        mantissa.chop(1);

    QString text;
    if (exponent < 0) {
        // 0.0025 has mantissa "25" and exponent -3, so two zeros follow the point.
        text = QStringLiteral("0.") + QString(-exponent - 1, u'0') + mantissa;
    } else if (exponent + 1 >= mantissa.size()) {
        // Puts back the zeros stripped above: "15" with exponent 3 gains two and gives "1500".
        text = mantissa + QString(exponent + 1 - mantissa.size(), u'0');
    } else {
        // 12.5 has mantissa "125" and exponent 1, so the point goes after two digits.
        text = mantissa.left(exponent + 1) + u'.' + mantissa.mid(exponent + 1);
    }
    if (negative)
        text.prepend(u'-');
    return text;
}

QString asciiUpper(QStringView s)
{
    QString out = s.toString();
    // The length stays the same, unlike full Unicode upper-casing, which turns ß into SS.
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return out;
}

bool fitsWin1256(QStringView s)
{
    // Works on UTF-16 units; surrogates are not in the table, so characters beyond the basic plane
    // fail. Empty text passes.
    return std::all_of(s.begin(), s.end(), [](QChar c) { return inWin1256(c.unicode()); });
}

QString storableCapitals(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (inWin1256(c.unicode()) || !c.isUpper()) {
            out += c;
        } else if (c == QChar(0x00C6)) {
            // Æ has no decomposition, so it needs its own case; the result may be longer than the
            // input.
            out += QLatin1String("AE");
        } else {
            // A letter with marks decomposes into its base letter first.
            const QString d = c.decomposition();
            // A letter without a decomposition, such as Ø, gives a null base, fails the A to Z
            // test and is kept.
            const QChar base = d.isEmpty() ? QChar() : d.front();
            out += base >= u'A' && base <= u'Z' ? base : c;
        }
    }
    return out;
}

} // namespace gc
