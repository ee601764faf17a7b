/*
 * Checks the helpers that turn dates, times, doubles and text into fixed strings, parse
 * day/month/year input and decide whether text fits Windows-1256. Apart from the direct assertions
 * on formatting and upper-casing, the tests loop over a local table of inputs and expected results
 * and name the input when a row fails. The last test passes the output of storableCapitals on to
 * fitsWin1256, so it covers the two together.
 */
#include "platform/base/datetext.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(DateText, FixedFormatsWhateverTheLocale)
{
    // A US default locale would put the month first and use AM/PM, so a formatter that consulted
    // it would fail the expectations below.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDate d(2026, 2, 1);
    const QTime t(9, 5, 7);
    EXPECT_EQ(gc::formatDate(d), u"01/02/2026");
    EXPECT_EQ(gc::formatDate(QDate()), QString());
    EXPECT_EQ(gc::formatTime(t), u"09:05");
    EXPECT_EQ(gc::formatLongTime(t), u"09:05:07");
    EXPECT_EQ(gc::formatDateTimeSlash(QDateTime(d, t)), u"01/02/2026 / 09:05");
    EXPECT_EQ(gc::formatDateTimeWide(QDateTime(d, t)), u"01/02/2026    09:05");
    EXPECT_EQ(gc::formatSqlDate(d), u"2026-02-01");
    // Sets the C locale rather than the earlier default, so tests that run later in the same
    // process start from C.
    QLocale::setDefault(QLocale::c());
}

TEST(DateText, ParsesDayMonthYear)
{
    struct Case {
        const char *text;
        QDate date; // invalid: unreadable
    };
    // Outer spaces and one-digit days or months are accepted, but the year needs four digits and
    // the date must exist: 29/02 is read for 2024, a leap year, and refused for 2023.
    const std::vector<Case> cases = {
        {"1/2/2026", QDate(2026, 2, 1)},
        {"01/02/2026", QDate(2026, 2, 1)},
        {" 28/02/2024 ", QDate(2024, 2, 28)},
        {"29/02/2024", QDate(2024, 2, 29)},
        {"31/12/2024", QDate(2024, 12, 31)},
        {"29/02/2023", QDate()},
        {"31/04/2024", QDate()},
        {"13/13/2024", QDate()},
        {"2026-02-01", QDate()},
        {"02/01/26", QDate()},
        {"01/02/2026x", QDate()},
        {"001/02/2026", QDate()},
        {"01/02/20266", QDate()},
        {"", QDate()},
    };
    for (const auto &c : cases) {
        const auto parsed = gc::parseDate(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed.has_value(), c.date.isValid()) << c.text;
        // EXPECT_EQ does not stop the test, so this guard keeps an empty optional from being
        // dereferenced after a mismatch.
        if (parsed && c.date.isValid()) {
            EXPECT_EQ(*parsed, c.date) << c.text;
        }
    }
}

TEST(DateText, ShortestTextOfDoubles)
{
    struct Case {
        double value;
        const char *text;
    };
    // Fifteen significant digits are kept, without an exponent: 0.1 + 0.2 is 0.30000000000000004
    // as a double and gives 0.3, while 123456789012345678 is rounded and padded with zeros.
    const std::vector<Case> cases = {
        {0.0, "0"},
        {-0.0, "0"},
        {12.0, "12"},
        {12.5, "12.5"},
        {1234.5, "1234.5"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.3"},
        {2.675, "2.675"},
        {1.0 / 3, "0.333333333333333"},
        {1e-5, "0.00001"},
        {1e20, "100000000000000000000"},
        {123456789012345678.0, "123456789012346000"},
        {9999999999999.99, "9999999999999.99"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gc::shortestText(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(DateText, UpperCasesAsciiOnly)
{
    EXPECT_EQ(gc::asciiUpper(u"abc xyz 09"), u"ABC XYZ 09");
    EXPECT_EQ(gc::asciiUpper(u"élève à ça"), u"éLèVE à çA");
    EXPECT_EQ(gc::asciiUpper(u"مرحبا ab"), u"مرحبا AB");
}

TEST(DateText, Win1256Fit)
{
    struct Case {
        const char16_t *text;
        bool fits;
    };
    const std::vector<Case> cases = {
        {u"", true},
        {u"ASCII 123 ;'", true},
        {u"élève à ça, où, hôtel, naïve", true},
        {u"مرحبا بالعالم، ؟", true},
        {u"€ œ Œ « »", true},
        {u"Élève", false}, // capital accented letters are not in the code page
        {u"Ç", false},
        {u"漢", false},
        {u"a\U0001F600", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gc::fitsWin1256(QStringView(c.text)), c.fits) << QString::fromUtf16(c.text).toStdString();
}

TEST(DateText, AccentedCapitalsAreStoredAsTheirBaseCapitals)
{
    struct Case {
        const char16_t *text, *stored;
        bool fits; // what is stored fits the code page
    };
    // Œ stays because the code page has it; Æ is not there and becomes two letters, so the stored
    // text can be longer than the input.
    const std::vector<Case> cases = {
        {u"ÉCOLE ÀÂÄ ÇA ÈÊË ÎÏ ÔÖ ÙÛÜ Ÿ", u"ECOLE AAA CA EEE II OO UUU Y", true},
        {u"ÆTHER", u"AETHER", true},
        {u"élève Œuvre œuf", u"élève Œuvre œuf", true}, // in the code page: kept
        {u"مرحبا É", u"مرحبا E", true},
        {u"ØRE", u"ØRE", false}, // no base letter: refused as before
        {u"Ω ñ", u"Ω ñ", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const QString stored = gc::storableCapitals(QStringView(c.text));
        EXPECT_EQ(stored, QString::fromUtf16(c.stored));
        EXPECT_EQ(gc::fitsWin1256(stored), c.fits);
    }
}
