// Amounts written in French words: the fixed wording the printed documents carry.

#include "core/amountwords.h"
#include "core/data.h"
#include "platform/db/errors.h"
#include "tests/support/printers.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

using gc::core::amountInWords;
using gc::core::enLettres;

namespace {

// The words of 2147483647. The leading space belongs to the wording: a negative number puts
// "Moins" directly in front of it.
const QString kMax = QStringLiteral(" Deux Milliards Cent Quarante Sept Millions Quatre Cent Quatre-vingt Trois Mille"
                                    " Six Cent Quarante Sept");
// The words of 2147483648, one more than kMax. They serve both for that number itself and, after
// "Moins", for the lowest 32-bit value.
const QString kMinMagnitude =
    QStringLiteral(" Deux Milliards Cent Quarante Sept Millions Quatre Cent Quatre-vingt Trois"
                   " Mille Six Cent Quarante Huit");

struct Whole {
    std::int64_t n;
    QString words;
};

TEST(AmountWords, WholeNumbers)
{
    // The table pins the agreement rules at their edges. "Quatre-vingts" and "Cents" keep their s
    // only at the end of the number: 80 and 200 have it, while 81, 201, 80000 and 200000000 do
    // not. A thousand group of one is plain "Mille", so 1001000 reads " Un Million Mille", whereas
    // a million keeps its "Un". The last entry has no positive counterpart in 64 bits, so its
    // magnitude cannot be obtained by negating it as a signed value.
    const Whole cases[] = {
        {0, QStringLiteral(" Zéro")},
        {1, QStringLiteral(" Un")},
        {10, QStringLiteral(" Dix")},
        {16, QStringLiteral(" Seize")},
        {17, QStringLiteral(" Dix Sept")},
        {19, QStringLiteral(" Dix Neuf")},
        {21, QStringLiteral(" Vingt et Un")},
        {22, QStringLiteral(" Vingt Deux")},
        {61, QStringLiteral(" Soixante et Un")},
        {70, QStringLiteral(" Soixante Dix")},
        {71, QStringLiteral(" Soixante et Onze")},
        {77, QStringLiteral(" Soixante Dix Sept")},
        {80, QStringLiteral(" Quatre-vingts")},
        {81, QStringLiteral(" Quatre-vingt Un")},
        {90, QStringLiteral(" Quatre-vingt Dix")},
        {91, QStringLiteral(" Quatre-vingt Onze")},
        {99, QStringLiteral(" Quatre-vingt Dix Neuf")},
        {100, QStringLiteral(" Cent")},
        {101, QStringLiteral(" Cent Un")},
        {180, QStringLiteral(" Cent Quatre-vingts")},
        {200, QStringLiteral(" Deux Cents")},
        {201, QStringLiteral(" Deux Cent Un")},
        {280, QStringLiteral(" Deux Cent Quatre-vingts")},
        {1000, QStringLiteral(" Mille")},
        {1001, QStringLiteral(" Mille Un")},
        {2000, QStringLiteral(" Deux Mille")},
        {21000, QStringLiteral(" Vingt et Un Mille")},
        {80000, QStringLiteral(" Quatre-vingt Mille")},
        {200000, QStringLiteral(" Deux Cent Mille")},
        {1000000, QStringLiteral(" Un Million")},
        {1001000, QStringLiteral(" Un Million Mille")},
        {2000000, QStringLiteral(" Deux Millions")},
        {2001000, QStringLiteral(" Deux Millions Mille")},
        {200000000, QStringLiteral(" Deux Cent Millions")},
        {1000000000, QStringLiteral(" Un Milliard")},
        {2000000000, QStringLiteral(" Deux Milliards")},
        {2147483647, kMax},
        {-5, QStringLiteral("Moins Cinq")},
        {-80, QStringLiteral("Moins Quatre-vingts")},
        // The lowest 32-bit value, and past it.
        {std::numeric_limits<std::int32_t>::min(), QStringLiteral("Moins") + kMinMagnitude},
        {2147483648, kMinMagnitude},
        {1000000000000, QStringLiteral(" Un Billion")},
        {2000000000000, QStringLiteral(" Deux Billions")},
        {std::numeric_limits<std::int64_t>::max(),
         QStringLiteral(
             " Neuf Trillions Deux Cent Vingt Trois Billiards Trois Cent Soixante Douze Billions Trente Six"
             " Milliards Huit Cent Cinquante Quatre Millions Sept Cent Soixante Quinze Mille Huit Cent Sept")},
        {std::numeric_limits<std::int64_t>::min(),
         QStringLiteral("Moins Neuf Trillions Deux Cent Vingt Trois Billiards Trois Cent Soixante Douze Billions Trente"
                        " Six Milliards Huit Cent Cinquante Quatre Millions Sept Cent Soixante Quinze Mille Huit Cent"
                        " Huit")},
    };
    for (const Whole &c : cases)
        EXPECT_EQ(enLettres(c.n), c.words) << c.n;
}

// The amount stays text, because the rounding cases depend on the exact decimal digits, which a
// binary floating-point number could not hold.
struct Amount {
    const char *text;
    QString words;
};

TEST(AmountWords, AmountsAlwaysCarryTheirCents)
{
    // Both parts follow the whole-number wording, and the cents are written even when they are
    // zero. Rounding can carry into the whole part: 99.99500001 becomes 100.00 and reads " Cent DA
    // et Zéro Cts". Rounding in two steps would turn 10.00499 into 10.005 and then 10.01, where
    // the table expects 10.00.
    const Amount cases[] = {
        {"1250.5", QStringLiteral(" Mille Deux Cent Cinquante DA et Cinquante Cts")},
        {"1250.50", QStringLiteral(" Mille Deux Cent Cinquante DA et Cinquante Cts")},
        {"100", QStringLiteral(" Cent DA et Zéro Cts")},
        {"0", QStringLiteral(" Zéro DA et Zéro Cts")},
        {"0.05", QStringLiteral(" Zéro DA et Cinq Cts")},
        {"15250.75", QStringLiteral(" Quinze Mille Deux Cent Cinquante DA et Soixante Quinze Cts")},
        {"1234567.89", QStringLiteral(" Un Million Deux Cent Trente Quatre Mille Cinq Cent Soixante Sept DA et"
                                      " Quatre-vingt Neuf Cts")},
        {"80.80", QStringLiteral(" Quatre-vingts DA et Quatre-vingts Cts")},
        {"-1250.5", QStringLiteral("Moins Mille Deux Cent Cinquante DA et Cinquante Cts")},
        {"-0.5", QStringLiteral(" Zéro DA et Cinquante Cts")}, // the sign of a zero whole part is lost
        {"10.999", QStringLiteral(" Onze DA et Zéro Cts")},    // rounded before it is written
        // Rounded once, from the digits as written, half away from zero.
        {"10.00499", QStringLiteral(" Dix DA et Zéro Cts")},
        {"10.004999999", QStringLiteral(" Dix DA et Zéro Cts")},
        {"10.005", QStringLiteral(" Dix DA et Un Cts")},
        {"-10.005", QStringLiteral("Moins Dix DA et Un Cts")},
        {"0.12500", QStringLiteral(" Zéro DA et Treize Cts")},
        {"99.99500001", QStringLiteral(" Cent DA et Zéro Cts")},
        {"2147483647", kMax + QStringLiteral(" DA et Zéro Cts")},
        {"-2147483648", QStringLiteral("Moins") + kMinMagnitude + QStringLiteral(" DA et Zéro Cts")},
        // Past 2,147,483,647 DA (the totals of a year's journal): up to the largest amount there is.
        {"2147483648", kMinMagnitude + QStringLiteral(" DA et Zéro Cts")},
        {"3700000000.25", QStringLiteral(" Trois Milliards Sept Cent Millions DA et Vingt Cinq Cts")},
        {"-3150000000.5", QStringLiteral("Moins Trois Milliards Cent Cinquante Millions DA et Cinquante Cts")},
        {"922337203685477.58",
         QStringLiteral(" Neuf Cent Vingt Deux Billions Trois Cent Trente Sept Milliards Deux Cent Trois Millions Six"
                        " Cent Quatre-vingt Cinq Mille Quatre Cent Soixante Dix Sept DA et Cinquante Huit Cts")},
    };
    for (const Amount &c : cases)
        EXPECT_EQ(amountInWords(QString::fromLatin1(c.text)), c.words) << c.text;
}

TEST(AmountWords, ConvertOnTheDataModuleKeepsTheLastWordsOnAMalformedAmount)
{
    gc::core::TData1 data;
    // A valid amount is converted first, so that the failures below have earlier words to leave in
    // place.
    data.AmountText = QStringLiteral("1250.5");
    data.Convert();
    const QString good = QStringLiteral(" Mille Deux Cent Cinquante DA et Cinquante Cts");
    EXPECT_EQ(data.AmountWords, good);
    // In order: empty, letters, a decimal comma, grouping by space, grouping by comma, two decimal
    // points, and a well-formed number above the largest amount, 922337203685477.58.
    for (const char *bad : {"", "abc", "1,5", "1 250.50", "1,250.50", "12.5.3", "9999999999999999.99"}) {
        data.AmountText = QString::fromLatin1(bad);
        // The exception has to come before AmountWords is assigned; clearing the words first would
        // fail the next check.
        EXPECT_THROW(data.Convert(), gc::db::ConversionError) << bad;
        EXPECT_EQ(data.AmountWords, good) << bad;
    }
}

TEST(AmountWords, DoesNotDependOnTheLocale)
{
    const QLocale saved;
    // French writes the decimal separator as a comma, so a conversion that followed the default
    // locale would not read "1250.5" as 1250 and a half.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QString words = amountInWords(QStringLiteral("1250.5"));
    // The default locale is shared by the whole process, so it is put back before the check and
    // later tests run under the one they expect.
    QLocale::setDefault(saved);
    EXPECT_EQ(words, QStringLiteral(" Mille Deux Cent Cinquante DA et Cinquante Cts"));
}

} // namespace
