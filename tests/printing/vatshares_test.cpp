// The VAT table and the lines' shares of it, as the printed documents show them: the cents a
// rate or a discount leaves over go where the totals need them, and a unit price prints with the
// decimals its amount needs.
#include "core/rules/vatshares.h"

#include <gtest/gtest.h>

using gc::Money;
using namespace gc::core;

namespace {

Money money(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

TEST(VatShares, TtcSharesOfARateAddUpToItsVatRoundedOnce)
{
    // Three lines of 0.05 at 10 %: 0.005 each would round to 0.01 three times, the rate's VAT is 0.02;
    // the cent a rate's VAT has over its rounded lines goes to the line rounded down the most.
    const struct {
        std::vector<std::pair<const char *, const char *>> lines; // amount after discount, rate
        std::vector<const char *> shares;
        std::vector<const char *> quantities = {}; // none: not known
    } cases[] = {
        {{{"0.05", "10"}, {"0.05", "10"}, {"0.05", "10"}}, {"0.05", "0.06", "0.06"}},
        {{{"30.83", "19"}, {"65.50", "9"}, {"19.99", "0"}}, {"36.69", "71.40", "19.99"}},
        {{{"10.01", "19"}, {"10.01", "19"}, {"10.02", "19"}}, {"11.91", "11.91", "11.93"}},
        {{}, {}},
        // A line of one unit keeps 1 x its price with taxes: the cent goes to a line of more units.
        {{{"0.05", "10"}, {"0.05", "10"}, {"0.05", "10"}}, {"0.06", "0.06", "0.05"}, {"1", "-1", "3"}},
        {{{"10.01", "19"}, {"10.01", "19"}, {"10.02", "19"}}, {"11.92", "11.91", "11.92"}, {"2.5", "1", "1"}},
        {{{"10.01", "19"}, {"10.01", "19"}, {"10.02", "19"}},
         {"11.91", "11.91", "11.93"},
         {"1", "1", "1"}}, // no other line
    };
    for (const auto &c : cases) {
        std::vector<std::pair<Money, Money>> in;
        for (const auto &[a, r] : c.lines)
            in.push_back({money(a), money(r)});
        std::vector<Money> quantities;
        for (const char *q : c.quantities)
            quantities.push_back(money(q));
        const std::vector<Money> out = ttcShares(in, quantities);
        ASSERT_EQ(out.size(), c.shares.size());
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i], money(c.shares[i])) << i;
    }
}

TEST(VatShares, ShareOutAddsUpToTheTotalAndGivesTheCentsLeftToTheLargestRemainders)
{
    const struct {
        const char *total;
        std::vector<const char *> weights, shares;
    } cases[] = {
        {"0.10", {"1", "1", "1"}, {"0.04", "0.03", "0.03"}}, // equal remainders: the first
        {"-0.10", {"1", "1", "1"}, {"-0.04", "-0.03", "-0.03"}},
        {"0.07", {"2", "3", "5"}, {"0.01", "0.02", "0.04"}}, // remainders .4, .1, .5: the third
        {"10", {"-1", "3"}, {"2.50", "7.50"}},               // a credit line weighs by its size
        {"1.005", {"1", "1"}, {"0.51", "0.50"}},             // the total rounded to the cent first
        {"1", {"0", "0"}, {"1", "0"}},                       // no weight: the first takes it all
        {"5", {}, {}},
        {"1000000000.01", {"600000.01", "361821.12", "200000"}, {"516430623.02", "311425838.85", "172143538.14"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.total);
        std::vector<Money> weights;
        for (const char *w : c.weights)
            weights.push_back(money(w));
        const std::vector<Money> out = shareOut(money(c.total), weights);
        ASSERT_EQ(out.size(), c.shares.size());
        Money sum;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i], money(c.shares[i])) << i;
            sum += out[i];
        }
        if (!out.empty())
            EXPECT_EQ(sum, money(c.total).roundedHalfUp(2));
    }
}

TEST(VatShares, TableOfADiscountedDocumentSharesTheDiscountToTheCent)
{
    const struct {
        std::vector<const char *> bases, vats;
        const char *discount, *vatDiscount;
        std::vector<const char *> wantBases, wantVats;
    } cases[] = {
        // 1,161,821.13 of bases, 500.00 off: each rate takes its share, the cents to the largest remainders.
        {{"600000.01", "361821.12", "200000"},
         {"114000.00", "32563.90", "0"},
         "500",
         "77.86",
         {"599741.79", "361665.41", "199913.93"},
         {"113939.44", "32546.60", "0"}},
        {{"0.01", "0.01", "0.01"}, {"0", "0", "0"}, "0.02", "0", {"0", "0", "0.01"}, {"0", "0", "0"}},
        {{"-100", "-50"}, {"-19", "-4.5"}, "-15", "-2.35", {"-90", "-45"}, {"-17.1", "-4.05"}}, // a credit note
    };
    for (const auto &c : cases) {
        std::vector<VatRow> rows;
        for (size_t i = 0; i < c.bases.size(); ++i)
            rows.push_back({Money::fromInt(int(i)), money(c.bases[i]), money(c.vats[i])});
        const std::vector<VatRow> out = discountedVatRows(rows, money(c.discount), money(c.vatDiscount));
        Money b, v, b0, v0;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].base, money(c.wantBases[i])) << i;
            EXPECT_EQ(out[i].vat, money(c.wantVats[i])) << i;
            b += out[i].base, v += out[i].vat, b0 += rows[i].base, v0 += rows[i].vat;
        }
        EXPECT_EQ(b, b0 - money(c.discount));
        EXPECT_EQ(v, v0 - money(c.vatDiscount));
    }
}

TEST(VatShares, UnitPriceTextHasThePrecisionTheProductNeeds)
{
    const struct {
        const char *amount, *quantity, *text;
    } cases[] = {
        {"3579777.34", "1000", "3,579.77734"}, // a rounded price times a thousand would miss it
        {"11.92", "1", "11.92"},
        {"35.77", "3", "11.923"},     // 3 x 11.923 = 35.769
        {"271.93", "0.33", "824.03"}, // 0.33 x 824.03 = 271.9299
        {"-271.93", "0.33", "-824.03"},
        {"0", "2.5", "0.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        const QString t = unitPriceText(money(c.amount), money(c.quantity));
        EXPECT_EQ(t, QString::fromLatin1(c.text));
    }
}

} // namespace
