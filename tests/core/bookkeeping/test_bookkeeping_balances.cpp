// Receivable and debt of third parties, and the remaining balance of each row.
#include "tests/core/bookkeeping/folder.h"

#include <gtest/gtest.h>

using namespace gc::test;

namespace {

// One folder, steps in order; after each, the receivable and debt of both parties.
TEST(PartyBalance, FollowsInsertsUpdatesAndDeletes)
{
    Folder f;
    f.setCompany(2025, 1);
    const int a = f.article();
    const int c = f.party(2);
    const int s = f.party(1);
    int sale = 0, line = 0;
    struct Step {
        const char *what;
        std::function<void()> run;
        double cCreance, cDette, sCreance, sDette;
    };
    const Step steps[] = {
        {"sale on account",
         [&] {
             sale = f.doc({.tp = 2, .tiers = c});
             line = f.line(sale, {.art = a, .q = 1, .prix = 1000});
         },
         1000, 0, 0, 0},
        {"sale paid by cheque",
         [&] { f.line(f.doc({.tp = 2, .tiers = c, .reg = 3}), {.art = a, .q = 1, .prix = 500}); }, 1000, 0, 0, 0},
        {"cash sale with its stamp",
         [&] { f.line(f.doc({.tp = 2, .tiers = c, .reg = 2}), {.art = a, .q = 1, .prix = 20000}); }, 1000, 0, 0, 0},
        {"deposit on a sale",
         [&] { f.line(f.doc({.tp = 2, .tiers = c, .reg = 5, .montP = 100}), {.art = a, .q = 1, .prix = 400}); }, 1300,
         0, 0, 0},
        {"payment row", [&] { f.doc({.tp = 2, .tiers = c, .reg = 3, .rg = 1, .montP = 300}); }, 1000, 0, 0, 0},
        {"purchase on account", [&] { f.line(f.doc({.tp = 1, .tiers = s}), {.art = a, .q = 1, .prix = 2000}); }, 1000,
         0, 0, 2000},
        {"production note", [&] { f.line(f.doc({.tp = 0, .tiers = s}), {.art = a, .q = 1, .prix = 50}); }, 1000, 0, 0,
         2050},
        {"kind 10 counts nowhere", [&] { f.line(f.doc({.tp = 10, .tiers = c}), {.art = a, .q = 1, .prix = 400}); },
         1000, 0, 0, 2050},
        {"discount on the amount with tax",
         [&] {
             f.exec(QStringLiteral("UPDATE BONS SET ESCTTC = 100 WHERE BON_ID = :B"), {{"B", sale}});
         },
         900, 0, 0, 2050},
        {"line price changed",
         [&] {
             f.exec(QStringLiteral("UPDATE BONS_LIG SET PRIX = 1200 WHERE LIG_ID = :L"), {{"L", line}});
         },
         1100, 0, 0, 2050},
        {"sale moved to the other party",
         [&] {
             f.exec(QStringLiteral("UPDATE BONS SET TIERE_ID = :S WHERE BON_ID = :B"), {{"S", s}, {"B", sale}});
         },
         0, 0, 1100, 2050},
        {"sale deleted",
         [&] {
             f.exec(QStringLiteral("DELETE FROM BONS WHERE BON_ID = :B"), {{"B", sale}});
         },
         0, 0, 0, 2050},
    };
    for (const Step &step : steps) {
        step.run();
        EXPECT_EQ(f.tiers(c, QStringLiteral("T_CREANCE")), step.cCreance) << step.what;
        EXPECT_EQ(f.tiers(c, QStringLiteral("T_DETTE")), step.cDette) << step.what;
        EXPECT_EQ(f.tiers(s, QStringLiteral("T_CREANCE")), step.sCreance) << step.what;
        EXPECT_EQ(f.tiers(s, QStringLiteral("T_DETTE")), step.sDette) << step.what;
    }
    // The anonymous counter customer keeps no balance.
    f.line(f.doc({.tp = 3, .tiers = 0}), {.art = a, .q = 1, .prix = 700});
    EXPECT_EQ(f.tiers(0, QStringLiteral("T_CREANCE")), 0);
}

// Turning a sale into a credit note changes its lines' sign in the same statement: the
// totals, the stock and the balance follow.
TEST(PartyBalance, FollowsASaleTurnedIntoACreditNote)
{
    Folder f;
    const int a = f.article(10);
    const int c = f.party(2);
    const int sale = f.doc({.tp = 2, .tiers = c});
    f.line(sale, {.art = a, .q = 2, .prix = 500});
    ASSERT_EQ(f.tiers(c, QStringLiteral("T_CREANCE")), 1000);
    ASSERT_EQ(f.stock(a), 8);

    f.exec(QStringLiteral("UPDATE BONS SET AV = -1 WHERE BON_ID = :B"), {{"B", sale}});
    EXPECT_EQ(f.value(QStringLiteral("SELECT MIN(AV) || '/' || MAX(AV) FROM BONS_LIG WHERE BON_ID = :B"), {{"B", sale}})
                  .toString(),
              QStringLiteral("-1/-1"));
    EXPECT_EQ(f.bons(sale, QStringLiteral("MONT_HT_BRUT")), -1000);
    EXPECT_EQ(f.tiers(c, QStringLiteral("T_CREANCE")), -1000);
    EXPECT_EQ(f.stock(a), 12);
}

TEST(PartyBalance, FullRecountRepairsEveryParty)
{
    Folder f;
    const int a = f.article();
    const int c = f.party(2);
    const int s = f.party(1);
    f.line(f.doc({.tp = 2, .tiers = c}), {.art = a, .q = 1, .prix = 700});
    f.line(f.doc({.tp = 1, .tiers = s}), {.art = a, .q = 1, .prix = 300});
    f.exec(QStringLiteral("UPDATE TIERS SET T_CREANCE = 5, T_DETTE = 5"));
    f.exec(QStringLiteral("EXECUTE PROCEDURE MAJ_SOLDE_T_ALL"));
    EXPECT_EQ(f.tiers(c, QStringLiteral("T_CREANCE")), 700);
    EXPECT_EQ(f.tiers(c, QStringLiteral("T_DETTE")), 0);
    EXPECT_EQ(f.tiers(s, QStringLiteral("T_DETTE")), 300);
    EXPECT_EQ(f.tiers(0, QStringLiteral("T_CREANCE")), 5) << "party 0 is left alone";
}

// What was paid over all the party's rows is allocated to its confirmed rows oldest first,
// purchases and sales apart; rows after the date are left as they are.
struct AllocationCase {
    const char *name;
    QDate until;
    int echeance;       // payment term of the last sale
    double expected[6]; // SLD of the rows below; -1 for null
};

void PrintTo(const AllocationCase &k, std::ostream *os) { *os << k.name; }

class Allocation : public ::testing::TestWithParam<AllocationCase> { };

TEST_P(Allocation, PaysTheOldestRowsFirst)
{
    const AllocationCase &k = GetParam();
    Folder f;
    const int a = f.article();
    const int p = f.party(3);
    const int other = f.party(2);
    auto sale = [&](const Doc &d, double amount) {
        const int id = f.doc(d);
        if (amount != 0)
            f.line(id, {.art = a, .q = 1, .prix = amount});
        return id;
    };
    const int rows[6] = {
        sale({.tp = 2, .tiers = p, .date = QDate(2025, 1, 1)}, 1000),
        sale({.tp = 2, .tiers = p, .reg = 3, .date = QDate(2025, 1, 2)}, 500),
        sale({.tp = 2, .tiers = p, .reg = 3, .rg = 1, .montP = 700, .date = QDate(2025, 1, 3)}, 0),
        sale({.tp = 2, .tiers = p, .reg = 5, .montP = 100, .date = QDate(2025, 1, 4)}, 800),
        sale({.tp = 1, .tiers = p, .date = QDate(2025, 1, 2)}, 400),
        sale({.tp = 2, .tiers = p, .ok = 0, .date = QDate(2025, 1, 5)}, 100),
    };
    sale({.tp = 2, .tiers = other, .reg = 3, .rg = 1, .montP = 5000, .date = QDate(2025, 1, 1)}, 0);
    f.exec(QStringLiteral("UPDATE BONS SET ECHEANCE = :E WHERE BON_ID = :B"), {{"E", k.echeance}, {"B", rows[3]}});

    f.exec(QStringLiteral("EXECUTE PROCEDURE MAJ_SLD(:P, :D)"), {{"P", p}, {"D", k.until}});
    for (int i = 0; i < 6; ++i) {
        const gc::db::Value v = f.value(QStringLiteral("SELECT SLD FROM BONS WHERE BON_ID = :B"), {{"B", rows[i]}});
        EXPECT_EQ(v.isNull() ? -1.0 : v.toMoney().toDouble(), k.expected[i]) << "row " << i;
    }
}

// Paid in all on the sales side: 500 + 700 + 100 = 1300. The first sale (1000) is covered, the
// second (500) keeps 200; after that nothing is left: the payment row owes nothing and the last
// sale owes what is still unpaid once due, its whole amount before. The purchase side has
// nothing paid. The row being entered is never written.
INSTANTIATE_TEST_SUITE_P(
    Rows, Allocation,
    ::testing::Values(AllocationCase {"Due", QDate(2025, 1, 10), 0, {0, 200, 0, 700, 400, -1}},
                      AllocationCase {"NotYetDue", QDate(2025, 1, 10), 30, {0, 200, 0, 800, 400, -1}},
                      AllocationCase {"UpToADate", QDate(2025, 1, 3), 0, {0, 200, 0, -1, 400, -1}}),
    [](const auto &info) { return std::string(info.param.name); });

// A cash sale's stamp duty is part of what it costs the customer: paid with it, the sale owes
// nothing and leaves nothing over for the next one.
TEST(RunningBalance, CountsEachRowsStampDuty)
{
    Folder f;
    f.setCompany(2025, 1);
    const int a = f.article();
    const int p = f.party(2);
    const int cash = f.doc({.tp = 2, .tiers = p, .reg = 2, .date = QDate(2025, 1, 1)});
    f.line(cash, {.art = a, .q = 1, .prix = 20000});
    const int onAccount = f.doc({.tp = 2, .tiers = p, .reg = 1, .date = QDate(2025, 1, 2)});
    f.line(onAccount, {.art = a, .q = 1, .prix = 1000});
    ASSERT_EQ(f.bons(cash, QStringLiteral("TIMBRE")), 200);
    ASSERT_EQ(f.bons(cash, QStringLiteral("MONT_P")), 20200);
    f.exec(QStringLiteral("EXECUTE PROCEDURE MAJ_SLD(:P, :D)"), {{"P", p}, {"D", QDate(2025, 2, 1)}});
    EXPECT_EQ(f.bons(cash, QStringLiteral("SLD")), 0);
    EXPECT_EQ(f.bons(onAccount, QStringLiteral("SLD")), 1000);
    EXPECT_EQ(f.tiers(p, QStringLiteral("T_CREANCE")), 1000);
}

} // namespace
