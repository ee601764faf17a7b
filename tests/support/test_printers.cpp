// A failed comparison shows Qt values and amounts as their text in every test file, this one
// included, although it includes no test-support header.
#include "platform/base/money.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>

// Each value is turned to text by the same PrintToString that a failed assertion uses. The raw
// amount -1234500 prints as -123.45, since raw units are ten-thousandths.
TEST(TestPrinters, ShowValuesAsTextInAFileThatIncludesNoSupportHeader)
{
    const struct {
        std::string printed;
        const char *expected;
    } cases[] = {
        {testing::PrintToString(QStringLiteral("Caisse")), "\"Caisse\""},
        {testing::PrintToString(QStringList {QStringLiteral("R"), QStringLiteral("Ventes")}), "{\"R\", \"Ventes\"}"},
        {testing::PrintToString(QVariant(QStringLiteral("Achats"))), "QString \"Achats\""},
        {testing::PrintToString(QVariant()), "(no value)"},
        {testing::PrintToString(QByteArray("GC01")), "\"GC01\""},
        {testing::PrintToString(QDate(2026, 12, 14)), "2026-12-14"},
        {testing::PrintToString(gc::Money::fromRaw(-1234500)), "-123.45"},
        {testing::PrintToString(std::optional<gc::Money>(gc::Money::fromInt(7))), "(7)"},
    };
    // EXPECT_EQ rather than ASSERT_EQ lets the loop go on, so one run shows every wrong text.
    for (const auto &c : cases)
        EXPECT_EQ(c.printed, c.expected);
}

TEST(TestPrinters, AFailedComparisonNamesBothTexts)
{
    // The macro passes only if the inner comparison fails exactly once and its message contains
    // the given text. Raw 125000 is 12.5, which differs from 12.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("Ventes"), QStringLiteral("Achats")), "\"Achats\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(gc::Money::fromInt(12), gc::Money::fromRaw(125000)), "12.5");
}
