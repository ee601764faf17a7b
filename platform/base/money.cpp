#include "platform/base/money.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gc {

namespace {

__extension__ typedef __int128 i128; // exact products and roundings

constexpr std::int64_t kPow10[] = {
    1LL,
    10LL,
    100LL,
    1000LL,
    10000LL,
    100000LL,
    1000000LL,
    10000000LL,
    100000000LL,
    1000000000LL,
    10000000000LL,
    100000000000LL,
    1000000000000LL,
    10000000000000LL,
    100000000000000LL,
    1000000000000000LL,
    10000000000000000LL,
    100000000000000000LL,
    1000000000000000000LL,
};

// n / d rounded half-to-even (d > 0).
i128 divHalfEven(i128 n, i128 d)
{
    i128 q = n / d;
    i128 r = n % d;
    if (r == 0)
        return q;
    i128 twice = (r < 0 ? -r : r) * 2;
    if (twice > d || (twice == d && (q % 2 != 0)))
        q += (n < 0) ? -1 : 1;
    return q;
}

// n / d rounded half away from zero (d > 0).
i128 divHalfUp(i128 n, i128 d)
{
    i128 q = n / d;
    i128 r = n % d;
    if ((r < 0 ? -r : r) * 2 >= d && r != 0)
        q += (n < 0) ? -1 : 1;
    return q;
}

std::int64_t saturate(i128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max())
        return std::numeric_limits<std::int64_t>::max();
    if (v < std::numeric_limits<std::int64_t>::min())
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

int clampDecimals(int decimals) { return decimals < 0 ? 0 : (decimals > Money::Decimals ? Money::Decimals : decimals); }

// Magnitude of a raw value as unsigned, valid for INT64_MIN too.
std::uint64_t magnitude(std::int64_t raw)
{
    return raw < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
}

// The 4-decimal text of a magnitude: whole digits and exactly four fraction digits.
void splitDigits(std::uint64_t units, QString &whole, QString &fraction)
{
    whole = QString::number(units / Money::Scale);
    fraction = QString::number(units % Money::Scale).rightJustified(Money::Decimals, u'0');
}

bool isPlaceholder(QChar c) { return c == u'0' || c == u'#'; }

// An integer mask of digit places and "," only ("###,###,##0"): the one every amount column
// prints with, written straight into its text below.
bool isPlainAmountMask(QStringView intMask)
{
    for (QChar c : intMask)
        if (!isPlaceholder(c) && c != u',')
            return false;
    return true;
}

// The text of a rounded magnitude `units` under a plain amount mask whose `decimals` decimal
// places are all forced ("0"): the sign, the whole digits (at least as many as the mask's places
// from its first "0", grouped by three when it holds a ","), then the point and the decimals.
QString plainAmountText(bool negative, std::uint64_t units, QStringView intMask, int decimals, bool point)
{
    bool grouping = false;
    bool sawZero = false;
    int minIntDigits = 0;
    for (QChar c : intMask) {
        if (c == u',') {
            grouping = true;
            continue;
        }
        sawZero = sawZero || c == u'0';
        if (sawZero)
            ++minIntDigits;
    }
    char16_t whole[24];
    int wholeDigits = 0;
    for (std::uint64_t w = units / Money::Scale; w != 0; w /= 10)
        whole[wholeDigits++] = char16_t(u'0' + w % 10); // right to left
    const int intDigits = std::max(wholeDigits, minIntDigits);
    const int separators = grouping && intDigits > 0 ? (intDigits - 1) / 3 : 0;
    const int size = (negative ? 1 : 0) + intDigits + separators + (point && decimals > 0 ? 1 + decimals : 0);
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    if (negative)
        *out++ = u'-';
    for (int i = intDigits - 1; i >= 0; --i) {
        *out++ = i < wholeDigits ? QChar(whole[i]) : QChar(u'0');
        if (grouping && i > 0 && i % 3 == 0)
            *out++ = u',';
    }
    if (point && decimals > 0) {
        *out++ = u'.';
        auto fraction = std::uint32_t(units % Money::Scale);
        for (int place = 0; place < decimals; ++place) {
            std::uint32_t digit = 0;
            if (place < Money::Decimals) {
                fraction *= 10;
                digit = fraction / Money::Scale;
                fraction %= Money::Scale;
            }
            *out++ = QChar(char16_t(u'0' + digit));
        }
    }
    return text;
}

} // namespace

Money Money::fromScaled(std::int64_t value, int scale)
{
    if (scale < 0)
        scale = 0;
    if (scale > 18)
        scale = 18;
    if (scale <= Decimals)
        return fromRaw(saturate(i128(value) * kPow10[Decimals - scale]));
    return fromRaw(static_cast<std::int64_t>(divHalfEven(value, kPow10[scale - Decimals])));
}

// A count of 1/10000 units, rounded to the nearest integer with ties to even
// (nearbyint follows the default rounding mode) and kept within 64 bits.
static std::int64_t roundUnits(long double units)
{
    if (!std::isfinite(units))
        return 0;
    units = std::nearbyintl(units);
    constexpr long double lo = static_cast<long double>(std::numeric_limits<std::int64_t>::min());
    constexpr long double hi = static_cast<long double>(std::numeric_limits<std::int64_t>::max());
    if (units <= lo)
        return std::numeric_limits<std::int64_t>::min();
    if (units >= hi)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(units);
}

Money Money::fromLongDouble(long double v) { return fromRaw(roundUnits(v * static_cast<long double>(Scale))); }

std::optional<Money> Money::parse(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    i128 units = 0; // accumulated digits, scaled to 1/10000 at the end
    int fractionDigits = 0;
    bool sawDigit = false;
    bool sawPoint = false;
    // Digits past the fourth decimal only matter for rounding: keep the first of them
    // and whether anything non-zero follows.
    int roundDigit = -1;
    bool stickyNonZero = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (sawPoint)
                return std::nullopt;
            sawPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        sawDigit = true;
        const int digit = c.unicode() - u'0';
        if (sawPoint && fractionDigits >= Decimals) {
            if (roundDigit < 0)
                roundDigit = digit;
            else if (digit != 0)
                stickyNonZero = true;
            continue;
        }
        units = units * 10 + digit;
        if (units > i128(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        if (sawPoint)
            ++fractionDigits;
    }
    if (!sawDigit)
        return std::nullopt;
    units *= kPow10[Decimals - fractionDigits];
    if (roundDigit > 5 || (roundDigit == 5 && (stickyNonZero || units % 2 != 0)))
        ++units;
    if (negative)
        units = -units;
    if (units > i128(std::numeric_limits<std::int64_t>::max())
        || units < i128(std::numeric_limits<std::int64_t>::min()))
        return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(units));
}

std::int64_t Money::toScaled(int scale) const
{
    if (scale < 0)
        scale = 0;
    if (scale > 18)
        scale = 18;
    if (scale >= Decimals)
        return saturate(i128(raw_) * kPow10[scale - Decimals]);
    return static_cast<std::int64_t>(divHalfEven(raw_, kPow10[Decimals - scale]));
}

Money Money::roundedHalfEven(int decimals) const
{
    const std::int64_t step = kPow10[Decimals - clampDecimals(decimals)];
    return fromRaw(saturate(divHalfEven(raw_, step) * step));
}

Money Money::roundedHalfUp(int decimals) const
{
    const std::int64_t step = kPow10[Decimals - clampDecimals(decimals)];
    return fromRaw(saturate(divHalfUp(raw_, step) * step));
}

Money operator*(Money a, Money b) { return Money::fromRaw(saturate(divHalfEven(i128(a.raw_) * b.raw_, Money::Scale))); }

Money operator/(Money a, Money b)
{
    if (b.raw_ == 0)
        return {};
    // The units cancel out: a/b in units of 1/10000 is a.raw * 10000 / b.raw.
    return Money::fromRaw(
        roundUnits(static_cast<long double>(a.raw_) * Money::Scale / static_cast<long double>(b.raw_)));
}

Money operator/(Money a, std::int64_t n)
{
    if (n == 0)
        return {};
    // Exact: an integer divisor needs no floating point at all.
    i128 num = a.raw_;
    i128 den = n;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return Money::fromRaw(saturate(divHalfEven(num, den)));
}

QString Money::toShortString() const
{
    std::uint64_t units = magnitude(raw_);
    // At most 15 significant digits: round the magnitude, half away from zero, past them.
    int digits = 0;
    for (std::uint64_t u = units; u != 0; u /= 10)
        ++digits;
    if (digits > 15) {
        const auto step = static_cast<std::uint64_t>(kPow10[digits - 15]);
        units = (units + step / 2) / step * step;
    }
    QString whole;
    QString fraction;
    splitDigits(units, whole, fraction);
    while (!fraction.isEmpty() && fraction.back() == u'0')
        fraction.chop(1);
    QString text = (raw_ < 0 && units != 0) ? QStringLiteral("-") : QString();
    text += whole;
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return text;
}

QString Money::toFixed(int decimals) const
{
    decimals = clampDecimals(decimals);
    const Money r = roundedHalfUp(decimals);
    QString whole;
    QString fraction;
    splitDigits(magnitude(r.raw_), whole, fraction);
    QString text = r.raw_ < 0 ? QStringLiteral("-") : QString();
    text += whole;
    if (decimals > 0)
        text += u'.' + fraction.left(decimals);
    return text;
}

// The mask is read the way report designers write it:
//  - before the first ".", "0" and "#" are integer digit places; any "," there turns on
//    grouping by three with ","; other characters are literals that stand between the digit
//    places. A literal standing at a group boundary takes the place of the ",". A literal
//    between digit places shows only when a digit is printed to its left; literals before
//    the first digit place always show.
//  - after the first ".", "0" and "#" are decimal places (trailing "#" drop zeros) and every
//    other character, a further "." included, is kept where it stands.
//  - digits beyond the integer places are all printed at the leftmost place.
//  - the value is rounded half away from zero to the decimal places; a negative value that
//    does not round to zero gets a leading "-".
QString Money::format(QStringView mask) const
{
    if (mask.isEmpty())
        return toShortString();

    const qsizetype point = mask.indexOf(u'.');
    const QStringView intMask = point < 0 ? mask : mask.left(point);
    const QStringView fracMask = point < 0 ? QStringView() : mask.mid(point + 1);

    int decimals = 0;
    int minDecimals = 0;
    for (QChar c : fracMask) {
        if (isPlaceholder(c)) {
            ++decimals;
            if (c == u'0')
                minDecimals = decimals;
        }
    }

    const Money r = roundedHalfUp(decimals);
    const std::uint64_t units = magnitude(r.raw_);
    if (decimals == minDecimals && decimals == fracMask.size() && isPlainAmountMask(intMask))
        return plainAmountText(r.raw_ < 0, units, intMask, decimals, point >= 0);
    QString digits = units / Scale == 0 ? QString() : QString::number(units / Scale);
    QString fraction = QString::number(units % Scale).rightJustified(Decimals, u'0');
    fraction = fraction.left(decimals).leftJustified(decimals, u'0');
    qsizetype usedDecimals = decimals;
    while (usedDecimals > minDecimals && fraction[usedDecimals - 1] == u'0')
        --usedDecimals;

    // Integer part: prefix literals, then the body starting at the first digit place.
    const bool grouping = intMask.contains(u',');
    qsizetype firstPlace = -1;
    int minIntDigits = 0;
    bool sawZero = false;
    for (qsizetype i = 0; i < intMask.size(); ++i) {
        const QChar c = intMask[i];
        if (!isPlaceholder(c))
            continue;
        if (firstPlace < 0)
            firstPlace = i;
        if (c == u'0')
            sawZero = true;
        if (sawZero)
            ++minIntDigits;
    }
    if (digits.size() < minIntDigits)
        digits = digits.rightJustified(minIntDigits, u'0');

    QString prefix;
    const QStringView prefixMask = firstPlace < 0 ? intMask : intMask.left(firstPlace);
    for (QChar c : prefixMask)
        if (c != u',')
            prefix += c;

    // Built right to left, then reversed.
    QString body;
    qsizetype emitted = 0;
    QString pendingLiteral; // reversed literals waiting for a digit to their left
    auto emitDigit = [&]() {
        if (emitted > 0) {
            if (!pendingLiteral.isEmpty()) {
                body += pendingLiteral;
                pendingLiteral.clear();
            } else if (grouping && emitted % 3 == 0) {
                body += u',';
            }
        }
        body += digits[digits.size() - 1 - emitted];
        ++emitted;
    };
    if (firstPlace >= 0) {
        for (qsizetype i = intMask.size() - 1; i >= firstPlace; --i) {
            const QChar c = intMask[i];
            if (c == u',')
                continue;
            if (isPlaceholder(c)) {
                if (emitted < digits.size())
                    emitDigit();
            } else if (emitted == 0) {
                body += c; // a literal after the last digit place
            } else {
                pendingLiteral += c;
            }
        }
        while (emitted < digits.size())
            emitDigit();
    }
    std::reverse(body.begin(), body.end());

    QString text;
    if (r.raw_ < 0)
        text += u'-';
    text += prefix;
    text += body;
    if (point >= 0) {
        if (usedDecimals > 0)
            text += u'.';
        int place = 0;
        for (QChar c : fracMask) {
            if (isPlaceholder(c)) {
                if (place < usedDecimals)
                    text += fraction[place];
                ++place;
            } else {
                text += c;
            }
        }
    }
    return text;
}

} // namespace gc
