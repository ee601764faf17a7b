// Weighted average cost and last purchase price: the rule the purchase lines' trigger applies
// after each change, and the full recomputation, which must give the same cost from the same
// history (free units included).
#include "core/database/update.h"
#include "tests/core/bookkeeping/folder.h"

#include <gtest/gtest.h>

using namespace gc::test;

namespace {

struct Move {
    int tp; // 1 purchase, 2 sale
    double q;
    double prix = 0;
    double rms = 0;
    int st = 0;
    int av = 1;
};

struct CostCase {
    const char *name;
    int anim; // 1: costs after discount
    double stockInv, prixInv;
    std::vector<Move> moves; // one document a day, in order
    double pmpa, prix0, pmpaRms, prix0Rms;
};

void PrintTo(const CostCase &k, std::ostream *os) { *os << k.name; }

class Cost : public ::testing::TestWithParam<CostCase> { };

void expectCost(Folder &f, int art, const CostCase &k, const char *path)
{
    const QString sql = QStringLiteral("SELECT %1 FROM ARTICLES WHERE ART_ID = :A");
    EXPECT_DOUBLE_EQ(f.num(sql.arg(QStringLiteral("PMPA")), {{"A", art}}), k.pmpa) << path;
    EXPECT_DOUBLE_EQ(f.num(sql.arg(QStringLiteral("PRIX0")), {{"A", art}}), k.prix0) << path;
    EXPECT_DOUBLE_EQ(f.num(sql.arg(QStringLiteral("PMPA_RMS")), {{"A", art}}), k.pmpaRms) << path;
    EXPECT_DOUBLE_EQ(f.num(sql.arg(QStringLiteral("PRIX0_RMS")), {{"A", art}}), k.prix0Rms) << path;
}

TEST_P(Cost, IsTheSameAfterEachLineAndAfterTheFullRecomputation)
{
    const CostCase &k = GetParam();
    Folder f;
    f.setCompany(2025, 1, k.anim);
    const int art = f.article(k.stockInv, k.prixInv);
    QDate day(2025, 1, 1);
    for (const Move &m : k.moves) {
        const int d = f.doc({.tp = m.tp, .av = m.av, .date = day});
        f.line(d, {.art = art, .q = m.q, .prix = m.prix, .rms = m.rms, .st = m.st});
        day = day.addDays(1);
    }
    expectCost(f, art, k, "after the last line");

    f.exec(QStringLiteral("UPDATE ARTICLES SET PMPA = 0, PRIX0 = 0, PMPA_RMS = 0, PRIX0_RMS = 0"));
    gc::core::runFullRecompute(f.c);
    expectCost(f, art, k, "after the full recomputation");
}

INSTANTIATE_TEST_SUITE_P(
    Purchases, Cost,
    ::testing::Values(
        CostCase {"Average", 0, 0, 0, {{1, 10, 100}, {1, 10, 200}}, 150, 200, 150, 200},
        CostCase {"OpeningStockCounts", 0, 10, 50, {{1, 10, 150}}, 100, 150, 100, 150},
        // 25 units received for the price of 20: each costs 80; the last price stays 100.
        CostCase {"FreeUnitsAveragedIn", 0, 0, 0, {{1, 20, 100}, {1, 5, 0, 0, -1}}, 80, 100, 80, 100},
        CostCase {"FreeUnitsOnTopOfStock", 0, 20, 100, {{1, 5, 0}}, 80, 100, 80, 100},
        CostCase {"DiscountBeforeSetting", 0, 0, 0, {{1, 10, 100, 10}}, 100, 100, 90, 90},
        CostCase {"DiscountAfterSetting", 1, 0, 0, {{1, 10, 100, 10}, {1, 10, 200, 0}}, 145, 200, 145, 200},
        // Sold out: the next purchase sets the cost afresh.
        CostCase {"NoStockRestartsTheCost", 0, 0, 0, {{1, 10, 100}, {2, 15, 300}, {1, 10, 40}}, 40, 40, 40, 40},
        CostCase {"SalesDoNotMoveTheCost", 0, 0, 0, {{1, 10, 100}, {2, 4, 300}, {1, 6, 200}}, 150, 200, 150, 200},
        // A purchase credit note takes units out at their price.
        CostCase {"PurchaseReturn", 0, 0, 0, {{1, 20, 100}, {1, 20, 200}, {1, 20, 200, 0, 0, -1}}, 100, 200, 100, 200}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Cost, PurchaseLineChangesAndDeletionsRecomputeTheCost)
{
    Folder f;
    const int art = f.article();
    f.line(f.doc({.tp = 1, .date = QDate(2025, 1, 1)}), {.art = art, .q = 10, .prix = 100});
    const int second = f.line(f.doc({.tp = 1, .date = QDate(2025, 1, 2)}), {.art = art, .q = 10, .prix = 200});
    const QString pmpa = QStringLiteral("SELECT PMPA FROM ARTICLES WHERE ART_ID = :A");
    EXPECT_EQ(f.num(pmpa, {{"A", art}}), 150);
    f.exec(QStringLiteral("UPDATE BONS_LIG SET PRIX = 400 WHERE LIG_ID = :L"), {{"L", second}});
    EXPECT_EQ(f.num(pmpa, {{"A", art}}), 250);
    f.exec(QStringLiteral("DELETE FROM BONS_LIG WHERE LIG_ID = :L"), {{"L", second}});
    EXPECT_EQ(f.num(pmpa, {{"A", art}}), 100);
}

// The cost of a document's lines counts the lines with a price, on both paths: the totals
// trigger and the full recomputation, which stamps each sale line with the cost of its day.
TEST(Cost, DocumentCostFollowsTheSameRuleOnBothPaths)
{
    Folder f;
    const int art = f.article();
    const int purchase = f.doc({.tp = 1, .date = QDate(2025, 1, 1)});
    f.line(purchase, {.art = art, .q = 20, .prix = 100});
    f.line(purchase, {.art = art, .q = 5, .prix = 0, .st = -1});
    const int sale = f.doc({.tp = 2, .date = QDate(2025, 1, 2)});
    f.line(sale, {.art = art, .q = 3, .prix = 150, .pmpa = 80});
    const int free = f.line(sale, {.art = art, .q = 1, .prix = 0, .st = -1, .pmpa = 80});
    EXPECT_EQ(f.bons(sale, QStringLiteral("MONT_ACH")), 240);

    gc::core::runFullRecompute(f.c);
    EXPECT_EQ(f.bons(sale, QStringLiteral("MONT_ACH")), 240);
    EXPECT_EQ(f.num(QStringLiteral("SELECT PMPA FROM BONS_LIG WHERE LIG_ID = :L"), {{"L", free}}), 0);
}

} // namespace
