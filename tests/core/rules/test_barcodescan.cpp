// The barcode scanning rule: the padded code of a scan and the lookups of each caller.

#include "core/rules/barcodescan.h"
#include "tests/platform/ui/widgettest.h"

#include <gtest/gtest.h>

namespace {

using gc::core::BarcodeScan;
using gc::db::Value;
using gc::db::ValueType;

TEST(BarcodeScan, PaddedCodeByLength)
{
    const struct {
        const char *typed, *padded;
    } cases[] = {
        {"7", "0000000000007"},
        {"12", "0000000000012"},
        {"AB", "00000000000AB"},
        {"123456789012", "0123456789012"},
        {"1234567890123", "1234567890123"},
        {"91234567890124", "1234567890124"},
        {"123456789012345", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gc::core::paddedBarcode(QString::fromLatin1(c.typed)), QString::fromLatin1(c.padded)) << c.typed;
}

// Article 6 has an empty barcode: a long scan that matches nothing must not land on it.
TEST(BarcodeScan, LookupOrderAndCallers)
{
    gc::uitest::MemoryTable articles(
        "ARTICLES", {{"ART_ID", ValueType::Integer}, {"BARRES", ValueType::String}, {"REFER", ValueType::String}},
        {{1, "12", "R1"},
         {2, "0000000000012", "R2"},
         {3, "0000000000034", "R3"},
         {4, "1234567890124", "R4"},
         {5, "abc", "R5"},
         {6, "", "123456789012345"},
         {7, "00000000000XY", "R7"},
         {8, "5550000000000", "R8"}});
    const struct {
        const char *typed;
        BarcodeScan caller;
        int found; // 0: nothing, the cursor stays
    } cases[] = {
        {"12", BarcodeScan::ArticleSearch, 1},              // as typed first
        {"34", BarcodeScan::ArticleSearch, 3},              // then padded to 13
        {"0000000000034", BarcodeScan::ArticleSearch, 3},   // 13 characters
        {"91234567890124", BarcodeScan::ArticleSearch, 4},  // 14: without the first character
        {"ABC", BarcodeScan::ArticleSearch, 5},             // letters, any case
        {"xy", BarcodeScan::DeliveryNote, 7},               // letters padded
        {"123456789012345", BarcodeScan::ArticleSearch, 0}, // 15: never the empty barcode
        {"123456789012345", BarcodeScan::EntryScreen, 6},   // ...but the reference for entry screens
        {"r8", BarcodeScan::Counter, 8},
        {"r8", BarcodeScan::DeliveryNote, 0},
        {"99", BarcodeScan::ArticleSearch, 0},
        {"", BarcodeScan::EntryScreen, 0},
    };
    gc::db::Field &id = articles.field("ART_ID");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        articles.dataset.locate(QStringLiteral("ART_ID"), Value(2));
        const bool found = gc::core::locateScannedArticle(articles.dataset, QString::fromLatin1(c.typed), c.caller);
        EXPECT_EQ(found, c.found != 0);
        EXPECT_EQ(int(id.asInteger()), c.found ? c.found : 2);
    }
}

} // namespace
