// Document totals kept from the lines, stamp duty and amount paid.
#include "tests/core/bookkeeping/folder.h"

#include <gtest/gtest.h>

using namespace gc::test;

namespace {

// Expected amounts for an ordinary document. tva0 is the VAT on the gross lines and tva the VAT
// after discount; s1 to s3 are net of discount, and ach is the cost.
struct Totals {
    double ht, remise, tva0, tva, s1, s2, s3, ach;
};

// The sign lets one set of figures serve a sale and its credit note. The small tolerance absorbs
// binary fractions yet still catches a difference of one cent.
void expectTotals(Folder &f, int bon, const Totals &t, double sign = 1)
{
    const std::pair<const char *, double> expected[] = {
        {"MONT_HT_BRUT", t.ht}, {"MONT_REMISE", t.remise}, {"MONT_TVA0", t.tva0}, {"MONT_TVA", t.tva},
        {"SUB_TOTAL1", t.s1},   {"SUB_TOTAL2", t.s2},      {"SUB_TOTAL3", t.s3},  {"MONT_ACH", t.ach}};
    for (const auto &[column, value] : expected)
        EXPECT_NEAR(f.bons(bon, QString::fromLatin1(column)), sign * value, 0.001) << column;
}

// The parameter is the document's av, 1 or -1. Both parameterized tests of this class run once
// with each.
class DocumentTotals : public ::testing::TestWithParam<int> { };

// Line discounts, tax rates, the three sub-total groups and a free-unit line; a credit note
// has the same totals with the other sign.
TEST_P(DocumentTotals, AreSumsOverTheLines)
{
    const int av = GetParam();
    Folder f;
    // The third argument puts the article in a sub-total group: 0, 1 and 2 feed SUB_TOTAL1,
    // SUB_TOTAL2 and SUB_TOTAL3.
    const int a0 = f.article(0, 0, 0);
    const int a1 = f.article(0, 0, 1);
    const int a2 = f.article(0, 0, 2);
    const int bon = f.doc({.tp = 2, .av = av});
    // Gross 2 x 100 = 200, discount 20, net 180. VAT at 19 % is 38 on the gross and 34.2 on the
    // net, and the cost is 2 x 60 = 120.
    f.line(bon, {.art = a0, .q = 2, .prix = 100, .tva = 19, .rms = 10, .pmpa = 60});
    f.line(bon, {.art = a1, .q = 1, .prix = 50, .tva = 9, .pmpa = 20});
    const int third = f.line(bon, {.art = a2, .q = 4, .prix = 25, .pmpa = 10});
    f.line(bon, {.art = a0, .q = 1, .prix = 0, .st = -1, .pmpa = 30});
    // Gross is 200 + 50 + 100 = 350, and the VAT after discount is 34.2 + 4.5 = 38.7. The cost is
    // 120 + 20 + 40 = 180: the free unit's 30 is not part of it.
    expectTotals(f, bon, {350, 20, 42.5, 38.7, 180, 50, 100, 180}, av);

    f.exec(QStringLiteral("UPDATE BONS_LIG SET QUANTITE = 2 WHERE LIG_ID = :L"), {{"L", third}});
    // Two units fewer at 25 take 50 off the gross and off the third group, and 2 x 10 off the
    // cost.
    expectTotals(f, bon, {300, 20, 42.5, 38.7, 180, 50, 50, 160}, av);
    // Both lines of the first article stay, the free one included, yet the cost is 120 and not
    // 150.
    f.exec(QStringLiteral("DELETE FROM BONS_LIG WHERE BON_ID = :B AND ART_ID <> :A"), {{"B", bon}, {"A", a0}});
    expectTotals(f, bon, {200, 20, 38, 34.2, 180, 0, 0, 120}, av);
    f.exec(QStringLiteral("DELETE FROM BONS_LIG WHERE BON_ID = :B"), {{"B", bon}});
    // With no lines left the totals must return to zero rather than keep their last values; the
    // sign no longer matters.
    expectTotals(f, bon, {0, 0, 0, 0, 0, 0, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(Sign, DocumentTotals, ::testing::Values(1, -1),
                         [](const auto &info) { return std::string(info.param == 1 ? "Ordinary" : "CreditNote"); });

// Fractional quantities and prices in cents: each line amount and its discount are rounded to
// the cent (half away from zero), the totals add the rounded lines and the VAT is rounded once
// per rate; the recount of every document gives the same figures.
TEST_P(DocumentTotals, AddTheRoundedLinesAndRoundTheVatOncePerRate)
{
    const int av = GetParam();
    Folder f;
    const int a = f.article(0, 0, 0);
    const int bon = f.doc({.tp = 2, .av = av});
    f.line(bon, {.art = a, .q = 2.5, .prix = 12.33, .tva = 19});             // 30.825 -> 30.83
    f.line(bon, {.art = a, .q = 0.75, .prix = 87.33, .tva = 9, .rms = 5});   // 65.4975 -> 65.50, less 3.28
    f.line(bon, {.art = a, .q = 2.5, .prix = 12.33, .tva = 19, .rms = 7.5}); // 30.83, less 2.31
    f.line(bon, {.art = a, .q = 0.75, .prix = 33.35, .tva = 9});             // 25.0125 -> 25.01
    f.line(bon, {.art = a, .q = 1.25, .prix = 8.41, .tva = 19, .rms = 2.5}); // 10.5125 -> 10.51, less 0.26
    // VAT 19 % on 69.60 = 13.22 and 9 % on 87.23 = 7.85; on the gross 72.17 and 90.51: 13.71 + 8.15.
    const Totals expected {162.68, 5.85, 21.86, 21.07, 156.83, 0, 0, 0};
    expectTotals(f, bon, expected, av);
    // Clears the nonzero totals so that the recount cannot pass by leaving them as they were. The
    // other columns are expected to be 0 anyway.
    f.exec(
        QStringLiteral("UPDATE BONS SET MONT_HT_BRUT = 0, MONT_REMISE = 0, MONT_TVA0 = 0, MONT_TVA = 0, SUB_TOTAL1 = 0"
                       " WHERE BON_ID = :B"),
        {{"B", bon}});
    f.exec(QStringLiteral("EXECUTE PROCEDURE UP_MONTS"));
    expectTotals(f, bon, expected, av);
}

TEST(DocumentTotals, ALineMovedToAnotherDocumentLeavesBothRight)
{
    Folder f;
    const int a = f.article();
    const int first = f.doc({.tp = 2});
    const int second = f.doc({.tp = 2});
    f.line(first, {.art = a, .q = 1, .prix = 10});
    const int moved = f.line(first, {.art = a, .q = 1, .prix = 30});
    // The move must recompute the document the line leaves as well as the one it joins: the first
    // falls from 40 to 10 and the second rises from 0 to 30.
    f.exec(QStringLiteral("UPDATE BONS_LIG SET BON_ID = :B WHERE LIG_ID = :L"), {{"B", second}, {"L", moved}});
    EXPECT_EQ(f.bons(first, QStringLiteral("MONT_HT_BRUT")), 10);
    EXPECT_EQ(f.bons(second, QStringLiteral("MONT_HT_BRUT")), 30);
}

TEST(SideDocumentTotals, AreSumsOverTheLinesAndPaidByMode)
{
    Folder f;
    const int a = f.article();
    // The lines are the same for each payment mode, so only the amount paid may differ between the
    // passes.
    for (int reg : {1, 2, 3, 4}) {
        const int id = int(f.value(QStringLiteral("SELECT GEN_ID(OTHERS_BON_ID_GEN, 1) FROM RDB$DATABASE")).toInt());
        // The 999 is a wrong amount paid given on purpose for the check: the lines added next must
        // replace it in every mode, with 0 in mode 1.
        f.exec(QStringLiteral(
                   "INSERT INTO OTHERS (BON_ID, TP, AV, RG, REG_ID, OK, MONT_P) VALUES (:ID, 2, 1, 0, :R, 1, 999)"),
               {{"ID", id}, {"R", reg}});
        // Gross 200 less 10 % is 180; VAT at 19 % adds 34.2, which makes the 214.2 expected as
        // paid in modes 2 to 4.
        f.exec(QStringLiteral("INSERT INTO OTHERS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, PMPA)"
                              " VALUES (:ID, 2, 1, 0, :A, 2, 100, 19, 10, 50)"),
               {{"ID", id}, {"A", a}});
        // A free unit with a price of 0 and a cost of 50. It changes no amount but the cost, 2 x
        // 50 + 50 = 150.
        f.exec(QStringLiteral("INSERT INTO OTHERS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, PMPA)"
                              " VALUES (:ID, 2, 1, -1, :A, 1, 0, 0, 0, 50)"),
               {{"ID", id}, {"A", a}});
        // The side document's cost counts every line, the free units too.
        const QString col = QStringLiteral("SELECT %1 FROM OTHERS WHERE BON_ID = :ID");
        EXPECT_EQ(f.num(col.arg(QStringLiteral("MONT_HT_BRUT")), {{"ID", id}}), 200);
        EXPECT_EQ(f.num(col.arg(QStringLiteral("MONT_REMISE")), {{"ID", id}}), 20);
        EXPECT_NEAR(f.num(col.arg(QStringLiteral("MONT_TVA")), {{"ID", id}}), 34.2, 0.001);
        EXPECT_EQ(f.num(col.arg(QStringLiteral("MONT_ACH")), {{"ID", id}}), 150);
        EXPECT_NEAR(f.num(col.arg(QStringLiteral("MONT_P")), {{"ID", id}}), reg == 1 ? 0 : 214.2, 0.001) << reg;
    }
}

// Stamp duty and amount paid of one document whose amount is a single line without tax.
struct StampCase {
    const char *name;
    int annee;
    double rate;
    int reg;
    int av;
    double amount; // before ESCTTC
    double escttc;
    double timbre;
    // Expected amount paid. In modes 2 to 4 of an ordinary row it is the amount after ESCTTC plus
    // the stamp, in mode 1 it is 0, and in modes 5 and 0 the entered amount stays.
    double montP;
    // This and rg have defaults, so only the cases about an entered amount or a payment row spell
    // them out.
    double entered = 0; // amount paid as entered
    int rg = 0;
};

void PrintTo(const StampCase &k, std::ostream *os) { *os << k.name; }

class Stamp : public ::testing::TestWithParam<StampCase> { };

TEST_P(Stamp, IsComputedFromTheCurrentAmount)
{
    const StampCase &k = GetParam();
    Folder f;
    // Year and rate are set before the document exists, because the stamp is worked out from them
    // as the document and its line are written.
    f.setCompany(k.annee, k.rate);
    const int bon = f.doc({.tp = 2, .av = k.av, .reg = k.reg, .rg = k.rg, .montP = k.entered, .escttc = k.escttc});
    // A zero amount adds no line at all, so the Empty and CashPaymentRow cases check a document
    // that has only its header.
    if (k.amount != 0)
        f.line(bon, {.art = f.article(), .q = 1, .prix = k.amount});
    EXPECT_NEAR(f.bons(bon, QStringLiteral("TIMBRE")), k.timbre, 0.001);
    EXPECT_NEAR(f.bons(bon, QStringLiteral("MONT_P")), k.montP, 0.001);
}

// In 2025, 400 at 1 % would be 4 and is raised to 5, 50000 at 1.5 % gives 750, and 300 or less
// gives none. The bracket is chosen after ESCTTC: 30500 - 1000 = 29500 stays at 1 %, giving 295,
// where 30500 would fall under 1.5 %. The 2024 rule has neither threshold nor minimum and drops
// the fraction: 1 % of 12345.67 is 123.4567, kept as 123. Credit notes compare the amount without
// its sign.
INSTANTIATE_TEST_SUITE_P(Brackets, Stamp,
                         ::testing::Values(StampCase {"Min5", 2025, 1, 2, 1, 400, 0, 5, 405},
                                           StampCase {"OnePercent", 2025, 1, 2, 1, 20000, 0, 200, 20200},
                                           StampCase {"OnePercentTop", 2025, 1, 2, 1, 30000, 0, 300, 30300},
                                           StampCase {"OneAndHalf", 2025, 1, 2, 1, 50000, 0, 750, 50750},
                                           StampCase {"OneAndHalfTop", 2025, 1, 2, 1, 100000, 0, 1500, 101500},
                                           StampCase {"TwoPercent", 2025, 1, 2, 1, 150000, 0, 3000, 153000},
                                           StampCase {"AtThreshold", 2025, 1, 2, 1, 300, 0, 0, 300},
                                           StampCase {"Empty", 2025, 1, 2, 1, 0, 0, 0, 0},
                                           // Every bracket reads the amount after ESCTTC.
                                           StampCase {"AfterEscttc", 2025, 1, 2, 1, 30500, 1000, 295, 29795},
                                           StampCase {"AfterEscttcMiddle", 2025, 1, 2, 1, 100500, 1000, 1492.5,
                                                      100992.5},
                                           StampCase {"CreditNote", 2025, 1, 2, -1, 20000, 0, -200, -20200},
                                           StampCase {"SmallCreditNote", 2025, 1, 2, -1, 250, 0, 0, -250},
                                           StampCase {"CreditNoteMin5", 2025, 1, 2, -1, 400, 0, -5, -405},
                                           StampCase {"RateOff", 2025, 0, 2, 1, 20000, 0, 0, 20000},
                                           StampCase {"OldRuleTruncated", 2024, 1, 2, 1, 12345.67, 0, 123, 12468.67},
                                           StampCase {"OldRuleNoThreshold", 2024, 2, 2, 1, 300, 0, 6, 306},
                                           StampCase {"OldRuleCreditNote", 2024, 1, 2, -1, 20000, 0, -200, -20200},
                                           StampCase {"Cheque", 2025, 1, 3, 1, 20000, 0, 0, 20000},
                                           StampCase {"Transfer", 2025, 1, 4, 1, 20000, 0, 0, 20000},
                                           StampCase {"OnAccount", 2025, 1, 1, 1, 20000, 0, 0, 0, 500},
                                           StampCase {"Deposit", 2025, 1, 5, 1, 20000, 0, 0, 700, 700},
                                           StampCase {"Balance", 2025, 1, 0, 1, 20000, 0, 0, 300, 300},
                                           StampCase {"CashPaymentRow", 2025, 1, 2, 1, 0, 0, 0, 1000, 1000, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

// The stamp follows the amount down as well as up: a sale brought under the threshold has none.
TEST(Stamp, FollowsTheAmountBothWays)
{
    Folder f;
    f.setCompany(2025, 1);
    const int bon = f.doc({.tp = 3, .reg = 2});
    const int l = f.line(bon, {.art = f.article(), .q = 1, .prix = 20000});
    // One line is repriced again and again, so each step starts from the stamp left by the
    // previous one. The prices swing across the threshold: 250 must clear the first stamp, 50000
    // bring 750, 100 clear it again and 400 give the minimum of 5.
    for (const auto &[price, timbre] : {std::pair {250.0, 0.0}, {50000.0, 750.0}, {100.0, 0.0}, {400.0, 5.0}}) {
        f.exec(QStringLiteral("UPDATE BONS_LIG SET PRIX = :P WHERE LIG_ID = :L"), {{"P", price}, {"L", l}});
        EXPECT_EQ(f.bons(bon, QStringLiteral("TIMBRE")), timbre) << price;
    }
}

TEST(Stamp, ACreditNoteCancelsTheStampOfTheSale)
{
    Folder f;
    f.setCompany(2025, 1);
    const int a = f.article();
    const int customer = f.party(2);
    // The sale carries a stamp of 750 and the credit note -750, so the amounts paid are 50750 and
    // -50750. Any difference in how the two signs are treated would leave a remainder in the sums
    // below.
    for (int av : {1, -1})
        f.line(f.doc({.tp = 2, .av = av, .tiers = customer, .reg = 2}), {.art = a, .q = 1, .prix = 50000});
    EXPECT_EQ(f.num(QStringLiteral("SELECT SUM(TIMBRE) FROM BONS")), 0);
    EXPECT_EQ(f.num(QStringLiteral("SELECT SUM(MONT_P) FROM BONS")), 0);
    // The party's own T_CREANCE must come out even too, not just the sums over the documents.
    EXPECT_EQ(f.tiers(customer, QStringLiteral("T_CREANCE")), 0);
}

} // namespace
