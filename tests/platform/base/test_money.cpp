/*
 * Pins down a fixed-point amount counted in ten-thousandths, so raw 120000 means 12. The parsing
 * test compares raw counts directly; most later tests build both operands and expected amounts
 * through the same parser, by way of m(), and so depend on it. Parsing, scaling, products and
 * quotients settle ties on the even unit, while toFixed and format round halves away from zero. A
 * change to one rounding rule must therefore not leak into the other group.
 */
#include "platform/base/money.h"

#include <gtest/gtest.h>

#include <vector>

using gc::Money;

namespace {

// Text that does not parse is recorded as a failure and replaced by a default Money, so the
// remaining rows of the caller's table still run.
Money m(const char *text)
{
    const auto v = Money::parse(QString::fromLatin1(text));
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Money());
}

struct TextCase {
    const char *text;
    std::int64_t raw;
};

} // namespace

TEST(Money, ParsesPlainDecimalsAndRoundsPastTheFourthHalfToEven)
{
    // Digits past the fourth decide the rounding: 0.00015 is 1.5 units and goes to 2, 0.00025 is
    // 2.5 units and also goes to 2, and 0.000050001 lies just past half a unit and goes to 1.
    const std::vector<TextCase> cases = {
        {"12", 120000},
        {"-12.5", -125000},
        {"1234.5678", 12345678},
        {"+3", 30000},
        {".5", 5000},
        {"  7 ", 70000},
        {"12.", 120000},
        {"0.01", 100},
        {"-0.01", -100},
        {"9999999999999.99", 99999999999999900},
        {"0.00005", 0}, // tie, 0 is even
        {"0.00015", 2}, // tie, 1 is odd
        {"0.00025", 2}, // tie, 2 is even
        {"-0.00015", -2},
        {"0.000050001", 1}, // beyond the tie
        {"1.23456", 12346},
        {"0.00004999", 0},
    };
    for (const auto &c : cases) {
        const auto v = Money::parse(QString::fromLatin1(c.text));
        // ASSERT ends the test here, because the next line dereferences the optional.
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->raw(), c.raw) << c.text;
    }
}

TEST(Money, RefusesAnythingButAPlainDecimal)
{
    // Spaces inside a number, a decimal comma, exponents and hexadecimal are refused. The long run
    // of nines is a plain decimal, but it is beyond what a 64-bit count can hold.
    for (const char *text :
         {"", " ", "-", ".", "+.", "1,5", "1 000", "1e5", "abc", "1.2.3", "--1", "12a", "99999999999999999999", "0x10"})
        EXPECT_FALSE(Money::parse(QString::fromLatin1(text)).has_value()) << text;
}

TEST(Money, ScaledIntegersInAndOut)
{
    // A row stands for value / 10^scale. The first table converts value to raw, the second
    // converts raw back to value.
    struct Case {
        std::int64_t value;
        int scale;
        std::int64_t raw;
    };
    // 123456 at scale 6 is 0.123456, or 1234.56 units, which rounds to 1235.
    const std::vector<Case> in = {
        {1, 2, 100},
        {-1, 2, -100},
        {999999999999999, 2, 99999999999999900},
        {-999999999999999, 2, -99999999999999900},
        {12, 0, 120000},
        {12345, 4, 12345},
        {5000, 8, 0},  // 0.00005: tie to even
        {15000, 8, 2}, // 0.00015
        {-15000, 8, -2},
        {25001, 8, 3}, // just above the tie
        {123456, 6, 1235},
    };
    for (const auto &c : in)
        EXPECT_EQ(Money::fromScaled(c.value, c.scale).raw(), c.raw) << c.value << "e-" << c.scale;

    // Reducing the scale rounds to even and raising it multiplies: raw 251 at scale 2 is 2.51 and
    // gives 3, raw 12345 at scale 6 gives 1234500.
    const std::vector<Case> out = {
        {1, 2, 100},       {-1, 2, -100},       {999999999999999, 2, 99999999999999900},
        {2, 2, 150}, // 1.5 -> 2
        {2, 2, 250}, // 2.5 -> 2
        {3, 2, 251},       {-2, 2, -150},       {-2, 2, -250},
        {2, 0, 25000}, // 2.5 -> 2
        {4, 0, 35000}, // 3.5 -> 4
        {12345, 4, 12345}, {1234500, 6, 12345},
    };
    for (const auto &c : out)
        EXPECT_EQ(Money::fromRaw(c.raw).toScaled(c.scale), c.value) << c.raw << " at " << c.scale;
}

TEST(Money, ProductsAreExactThenRoundedHalfToEven)
{
    struct Case {
        const char *a;
        const char *b;
        const char *product;
    };
    // The raw product carries the factor 10,000 twice and has to be divided once: 15000 * 15000 /
    // 10000 = 22500, which is 2.25. For 1000000000 * 100000 the raw product is 10^22, past the
    // 64-bit range, although the result fits.
    const std::vector<Case> cases = {
        {"1.5", "1.5", "2.25"},
        {"0.0001", "0.5", "0"},      // 0.00005
        {"0.0003", "0.5", "0.0002"}, // 0.00015
        {"0.0005", "0.5", "0.0002"}, // 0.00025
        {"-0.0003", "0.5", "-0.0002"},
        {"1234567.89", "19", "23456789.91"},
        {"12.3456", "-7.891", "-97.4191"},           // 97.4191296
        {"1000000000", "100000", "100000000000000"}, // needs more than 64 bits inside
        {"9999999999999.99", "1", "9999999999999.99"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m(c.a) * m(c.b), m(c.product)) << c.a << " * " << c.b;
    // An integer factor counts whole times, not raw units: 125 units * 3 = 375 units.
    EXPECT_EQ(m("0.0125") * 3, m("0.0375"));
}

TEST(Money, QuotientsRoundHalfToEvenAndDivisionByZeroIsZero)
{
    struct Case {
        const char *a;
        const char *b;
        const char *quotient;
    };
    // A zero divisor yields zero instead of an error, so callers get no signal. The sign does not
    // affect the rounding: 2 / -3 and -2 / 3 both give -0.6667.
    const std::vector<Case> cases = {
        {"1", "3", "0.3333"},
        {"2", "3", "0.6667"},
        {"-2", "3", "-0.6667"},
        {"2", "-3", "-0.6667"},
        {"10", "4", "2.5"},
        {"0.0001", "2", "0"},      // 0.00005
        {"0.0003", "2", "0.0002"}, // 0.00015
        {"9999999999999.99", "1", "9999999999999.99"},
        {"100", "0", "0"},
        {"0", "0", "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m(c.a) / m(c.b), m(c.quotient)) << c.a << " / " << c.b;

    struct IntCase {
        const char *a;
        std::int64_t n;
        const char *quotient;
    };
    // Integer divisors follow the same rules: 3 units / -2 is -1.5 units and goes to the even -2,
    // and dividing by 0 gives 0.
    const std::vector<IntCase> byInt = {
        {"1", 3, "0.3333"},        {"0.0001", 2, "0"},        {"0.0003", 2, "0.0002"},
        {"-0.0003", 2, "-0.0002"}, {"0.0003", -2, "-0.0002"}, {"5", 0, "0"},
    };
    for (const auto &c : byInt)
        EXPECT_EQ(m(c.a) / c.n, m(c.quotient)) << c.a << " / " << c.n;
}

TEST(Money, LongDoublesRoundToTheNearestUnit)
{
    // 1.23456 is 12345.6 units and goes up to 12346; -1.23454 is -12345.4 units and goes to
    // -12345.
    EXPECT_EQ(Money::fromLongDouble(1.23456L).raw(), 12346);
    EXPECT_EQ(Money::fromLongDouble(-1.23454L).raw(), -12345);
    EXPECT_EQ(Money::fromLongDouble(2.5L).raw(), 25000);
    // NaN has no nearest unit and becomes zero.
    EXPECT_EQ(Money::fromLongDouble(std::numeric_limits<long double>::quiet_NaN()).raw(), 0);
}

TEST(Money, RoundsToFewerDecimalsBothWays)
{
    struct Case {
        const char *value;
        int decimals;
        const char *halfEven;
        const char *halfUp;
    };
    // Half up here means away from zero, so -0.5 becomes -1 while half even gives 0. The two agree
    // when the digit before the tie is odd, as in 2.355, or when nothing is cut off.
    const std::vector<Case> cases = {
        {"2.345", 2, "2.34", "2.35"},
        {"2.355", 2, "2.36", "2.36"},
        {"-2.345", 2, "-2.34", "-2.35"},
        {"0.5", 0, "0", "1"},
        {"1.5", 0, "2", "2"},
        {"-0.5", 0, "0", "-1"},
        {"1.2344", 3, "1.234", "1.234"},
        {"1.2345", 4, "1.2345", "1.2345"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(m(c.value).roundedHalfEven(c.decimals), m(c.halfEven)) << c.value;
        EXPECT_EQ(m(c.value).roundedHalfUp(c.decimals), m(c.halfUp)) << c.value;
    }
}

TEST(Money, ShortestTextKeepsAtMostFifteenDigits)
{
    struct Case {
        const char *value;
        const char *text;
    };
    // The limit counts significant digits, not decimals: 123456789012.3456 has sixteen and loses
    // one, and 999999999999.9999 carries all the way up to 1000000000000.
    const std::vector<Case> cases = {
        {"0", "0"},
        {"12", "12"},
        {"12.5", "12.5"},
        {"1234.5", "1234.5"},
        {"0.01", "0.01"},
        {"-0.01", "-0.01"},
        {"-0.0001", "-0.0001"},
        {"9999999999999.99", "9999999999999.99"},
        {"123456789012.3456", "123456789012.346"},
        {"-123456789012.3455", "-123456789012.346"},
        {"999999999999.9999", "1000000000000"},
        {"100000000000000", "100000000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m(c.value).toShortString(), QString::fromLatin1(c.text)) << c.value;
}

TEST(Money, FixedTextRoundsHalfAwayFromZero)
{
    struct Case {
        const char *value;
        int decimals;
        const char *text;
    };
    // 0.125 tells the modes apart, since half even would give 0.12. A negative value that rounds
    // to zero loses its minus sign.
    const std::vector<Case> cases = {
        {"12.5", 2, "12.50"},  {"0.125", 2, "0.13"}, {"-0.125", 2, "-0.13"}, {"2.675", 2, "2.68"},
        {"-0.001", 2, "0.00"}, {"1.5", 0, "2"},      {"12", 0, "12"},        {"0.0001", 4, "0.0001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m(c.value).toFixed(c.decimals), QString::fromLatin1(c.text)) << c.value;
}

TEST(Money, DisplayMasks)
{
    struct Case {
        const char *mask;
        const char *value;
        const char *text;
    };
    // A 0 in the mask is a place that is always shown and # one that may stay empty, so 0.5 under
    // #.## is .5 and 5 has no trailing point. Places set a minimum width and never cut digits:
    // 12345 under 0000 stays whole. Rounding comes before grouping, so 999.995 becomes 1,000.00.
    // An empty mask gives the shortest text.
    const std::vector<Case> cases = {
        {"###,###,###,##0.00", "0", "0.00"},
        {"###,###,###,##0.00", "1234567.5", "1,234,567.50"},
        {"###,###,###,##0.00", "-1234.565", "-1,234.57"},
        {"###,###,###,##0.00", "0.005", "0.01"},
        {"###,###,###,##0.00", "-0.001", "0.00"},
        {"###,###,###,##0.00", "999.995", "1,000.00"},
        {"###,###,###,##0.00", "9999999999999.99", "9,999,999,999,999.99"}, // more digits than places
        // A literal between the digit places stands in for the "," at its boundary and
        // shows only once digits reach past it.
        {"###,### ##0.00", "567.5", "567.50"},
        {"###,### ##0.00", "1234.5", "1 234.50"},
        {"###,### ##0.00", "1234567.5", "1,234 567.50"},
        {"###,### ##0.00", "-1234.5", "-1 234.50"},
        {"###,### ###,### ##0.00", "1234567890.12", "1 234,567 890.12"},
        {"###,### ###,### ##0.00", "12.3", "12.30"},
        {"###,###,###,##0.00 D.A", "1234.5", "1,234.50 D.A"},
        {"###,###,###,##0.00 D.A", "-5", "-5.00 D.A"},
        {"0", "12.5", "13"},
        {"0", "-12.5", "-13"},
        {"0", "-0.4", "0"},
        {"00", "5", "05"},
        {"00", "123", "123"},
        {"000", "7", "007"},
        {"0000", "42", "0042"},
        {"0000", "12345", "12345"},
        {"0.00", "1.005", "1.01"},
        {"0.00", "2.675", "2.68"},
        {"00.00", "3.1416", "03.14"},
        {"0000000000000", "123", "0000000000123"},
        {"#.##", "0.5", ".5"},
        {"#.##", "5", "5"},
        {"", "12.50", "12.5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m(c.value).format(QString::fromLatin1(c.mask)), QString::fromLatin1(c.text))
            << c.mask << " / " << c.value;
}
