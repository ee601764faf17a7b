// The daily report on a day with cash, cheque and on-account documents, payments, a counter
// sale and an expense: its blocks, the profit block behind the second password, the cash
// journal and the daily listing it prints.

#include "tests/reports/reportsfixture.h"

#include "reports/daily/recette.h"

#include <QLabel>

namespace gc::test {
namespace {

// Rebuilds one business day from a few documents and checks the cash screen, its profit block and
// the two reports printed from it against sums that can be done by hand. Each test stores its rows
// and fixes the day through ctx.today before it builds the screen, then reads the cells back by
// name. The opening cash is typed into the screen afterwards, and the drawer figures follow it.
// The rows of SetUp lie on 10 and 11 February, so a test that picks another date sees just the
// rows it adds itself.
class Daily : public ReportsTest {
protected:
    // Each kind of entry of 10 February has its own amount where possible, so a figure in a wrong
    // cell shows up. The exception is 300, which is both the net amount of sale 3, on account and
    // costing 200, and the cash payment numbered 1: the first appears with its VAT as 357, the
    // second as 300.
    void SetUp() override
    {
        ReportsTest::SetUp();
        add(changed(kChequeSale, [](Doc &d) { d.ach = "1500"; }));
        add({.date = "2026-02-10", .num = 3, .party = 5, .reg = 1, .brut = "300", .tva = "57", .ach = "200"});
        add({.date = "2026-02-10", .num = 1, .party = 5, .reg = 2, .paid = "300", .rg = 1});
        add(kCashPurchase);
        add(kCounterSale);
        // another day
        add({.date = "2026-02-11", .num = 4, .party = 5, .reg = 2, .brut = "999", .tva = "0", .paid = "999"});
        // The expense is written by SQL, since it is no document that add() could store. It is
        // paid in cash (REG_ID 2), so its 20 leaves the drawer.
        exec(QStringLiteral("INSERT INTO FRAIS (FRAIS_ID, FRAIS_DATE, SOCIETE, MONT_HT, MONT_TVA, REG_ID, TP) "
                            "VALUES (1, '2026-02-10', 'Sonelgaz', 20, 0, 2, 0)"));
        // The screen takes its day from this clock, so a test that wants another date replaces it
        // before building the screen.
        ctx.today = [] { return QDate(2026, 2, 10); };
    }
    // A name with no cell gives "<absent>" and not an empty text; otherwise a misspelt name would
    // pass wherever an empty cell is expected.
    static QString cellText(gc::reports::TRecette1 &s, const char *name)
    {
        QLabel *l = s.cell(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<absent>");
    }
};

TEST_F(Daily, BlocksOfADayWithCashChequeAndPayments)
{
    gc::reports::TRecette1 screen(ctx);
    screen.setOpeningCash(1000);
    struct Expect {
        const char *cell;
        const char *value;
    };
    // A null value stands for an empty cell, which is not the same as "0": a row without documents
    // stays blank, while a computed total such as Sortie2 prints its zero. The Total column adds
    // the entries of the three others less the opening cash: 359.5 + 2261 + 357 = 2977.5.
    const Expect expected[] = {
        {"Ven_Esp_MONT_P", nullptr}, // no cash sale: the cell stays empty
        {"Ven_Chq_MONT_P", "2261"},
        {"Ven_TERM_MONT_FACT", "357"},
        {"Ventes_MONT_FACT", "2618"},
        {"Reg_VenE_MONT_P", "300"},
        {"Reg_Ven_MONT_P", "300"},
        {"Details_MONT_P", "59.5"},
        {"Details_MONT_FACT", "59.5"},
        {"Ach_Esp_MONT_P", "119"},
        {"Achats_MONT_FACT", "119"},
        {"FraisE_FRAIS", "20"},
        {"Frais_FRAIS", "20"},
        {"Entree1", "1359.5"}, // 1000 + 300 + 59.5
        {"Sortie1", "139"},    // 119 + 20
        {"Caisse_FIN", "1220.5"},
        {"Entree2", "2261"},
        {"Sortie2", "0"},
        {"Caisse2", "2261"},
        {"Entree3", "357"},
        {"Caisse3", "357"},
        {"Entree4", "2977.5"}, // without the opening balance
        {"Sortie4", "139"},
        {"Caisse4", "2838.5"}, // (2618 + 300 + 0 + 59.5) - (119 + 0 + 20)
    };
    for (const Expect &e : expected)
        EXPECT_EQ(cellText(screen, e.cell), e.value ? wide(e.value) : QString()) << e.cell;
    // Margins are counted without VAT and when the goods are sold, paid or not: 1900 by cheque and
    // 300 on account against costs of 1500 and 200. The cash payment of 300 adds nothing here.
    EXPECT_EQ(screen.totals().b3, money("500")); // (2200 - 1700) + (50 - 30) - 20
}

// A cash sale's paid amount holds its stamp duty: the drawer counts the stamp once, on its own
// row, and each row and each column of entries is the sum of its cells.
TEST_F(Daily, TheStampOfACashSaleCountsOnceInTheDrawer)
{
    // 1000 + 190 + 12 of stamp = 1202 paid. Adding the stamp row to the full paid amount would
    // count the 12 twice.
    add({.date = "2026-03-05",
         .num = 7,
         .party = 5,
         .reg = 2,
         .brut = "1000",
         .tva = "190",
         .timbre = "12",
         .paid = "1202",
         .ach = "700"});
    // Mode 5 falls in the cash column as mode 2 does: 250 + 47.5 + 2.98 = 300.48 paid.
    add({.date = "2026-03-05",
         .num = 8,
         .party = 6,
         .reg = 5,
         .brut = "250",
         .tva = "47.5",
         .timbre = "2.98",
         .paid = "300.48"});
    ctx.today = [] { return QDate(2026, 3, 5); };
    gc::reports::TRecette1 screen(ctx);
    screen.setOpeningCash(100);
    struct Expect {
        const char *cell;
        const char *value;
    };
    const Expect expected[] = {
        {"Ven_Esp_MONT_P", "1487.5"},   // 1202 + 300.48 paid, less the stamps
        {"Timbre_TIMBRE", "14.98"},     // the stamps in the cash column
        {"Timbre_TIMBRE_4", "14.98"},   // and in the Total column
        {"Ventes_MONT_FACT", "1487.5"}, // without the stamps
        {"Entree1", "1602.48"},         // 100 + 1502.48: the drawer holds what was paid
        {"Caisse_FIN", "1602.48"},      {"Entree4", "1502.48"}, {"Caisse4", "1502.48"}, // 1487.5 + 14.98
    };
    for (const Expect &e : expected)
        EXPECT_EQ(cellText(screen, e.cell), wide(e.value)) << e.cell;
    // The printed cash journal must repeat the figures of the screen, with the stamp on its own
    // row and already inside the net cash.
    screen.SpeedButton2Click();
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(text(QStringLiteral("NET_CAISSE")), wide("1602.48"));
    EXPECT_EQ(text(QStringLiteral("Timbre_TIMBRE")), wide("14.98"));
    EXPECT_EQ(text(QStringLiteral("Timbre_TIMBRE_4")), wide("14.98"));
}

// Each means of payment falls in its column, a transfer with the cheques, and the opening
// balances (no sale or purchase of the day) nowhere.
TEST_F(Daily, EachMeansOfPaymentFallsInItsColumnAndOpeningBalancesNowhere)
{
    using gc::core::DocKind;
    // Mode 0 marks an opening balance. Were it counted, the day's sales would read 5476 and not
    // 476; the 800 of the purchase side would likewise turn 100 into 900.
    add({.date = "2026-04-02", .num = 20, .party = 5, .reg = 0, .brut = "5000"});
    add({.date = "2026-04-02", .num = 21, .party = 5, .reg = 4, .brut = "400", .tva = "76", .paid = "476"});
    add({.date = "2026-04-02", .num = 22, .party = 6, .reg = 4, .paid = "70", .rg = 1});
    add({.tp = DocKind::Purchase, .date = "2026-04-02", .num = 20, .party = 7, .reg = 0, .brut = "800"});
    add({.tp = DocKind::Purchase, .date = "2026-04-02", .num = 21, .party = 7, .reg = 1, .brut = "100"});
    // The two supplier payments differ in mode and amount, so that 60 must land with the cheques
    // and 40 in cash.
    add({.tp = DocKind::Purchase, .date = "2026-04-02", .num = 22, .party = 7, .reg = 3, .paid = "60", .rg = 1});
    add({.tp = DocKind::Purchase, .date = "2026-04-02", .num = 23, .party = 7, .reg = 2, .paid = "40", .rg = 1});
    ctx.today = [] { return QDate(2026, 4, 2); };
    gc::reports::TRecette1 screen(ctx);
    // Entree2 joins the transfer sale and the transfer payment, 476 + 70 = 546. Sortie4 joins
    // cash, cheque and on-account purchases, 40 + 60 + 100 = 200.
    const std::pair<const char *, const char *> expected[] = {
        {"Ven_Esp_MONT_P", nullptr},
        {"Ven_Chq_MONT_P", "476"},
        {"Ven_TERM_MONT_FACT", nullptr},
        {"Ventes_MONT_FACT", "476"},
        {"Reg_VenE_MONT_P", nullptr},
        {"Reg_VenC_MONT_P", "70"},
        {"Reg_Ven_MONT_P", "70"},
        {"Ach_Esp_MONT_P", nullptr},
        {"Ach_Term_MONT_FACT", "100"},
        {"Achats_MONT_FACT", "100"},
        {"Reg_achE_MONT_P", "40"},
        {"Reg_achC_MONT_P", "60"},
        {"Reg_ach_MONT_P", "100"},
        {"Details_MONT_FACT", nullptr},
        {"Timbre_TIMBRE", "0"},
        {"Sortie1", "40"},
        {"Entree2", "546"},
        {"Sortie2", "60"},
        {"Sortie3", "100"},
        {"Entree4", "546"},
        {"Sortie4", "200"},
    };
    for (const auto &[name, value] : expected)
        EXPECT_EQ(cellText(screen, name), value ? wide(value) : QString()) << name;
}

// The February rows are still in the database here, so the blank cells also show that other days
// are left out. The 250 enters the cash column but not the Total column, which stays at zero.
TEST_F(Daily, AnEmptyDayShowsTheOpeningBalanceOnly)
{
    ctx.today = [] { return QDate(2026, 5, 5); };
    gc::reports::TRecette1 screen(ctx);
    screen.setOpeningCash(250);
    EXPECT_EQ(cellText(screen, "Ven_Chq_MONT_P"), QString());
    EXPECT_EQ(cellText(screen, "Entree1"), wide("250"));
    EXPECT_EQ(cellText(screen, "Caisse_FIN"), wide("250"));
    EXPECT_EQ(cellText(screen, "Entree4"), wide("0"));
    EXPECT_EQ(cellText(screen, "Caisse4"), wide("0"));
}

// Action1Execute works as a switch: with the right password it shows the block, and the next call
// hides it again. The steps depend on each other, since every call starts from the state the
// previous one left.
TEST_F(Daily, ProfitBlockBehindTheSecondPassword)
{
    gc::reports::TRecette1 screen(ctx);
    gc::hooks::ScriptedPrompts prompts;
    password = QStringLiteral("p1"); // the company password is not the one
    screen.Action1Execute();
    // isHidden reads the block's own flag; isVisible would also depend on whether the window
    // around it is on the screen.
    EXPECT_TRUE(screen.b3->isHidden());
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Mot de passe Incorrecte")});
    password = QStringLiteral("p2");
    screen.Action1Execute();
    EXPECT_FALSE(screen.b3->isHidden());
    screen.Action1Execute();
    EXPECT_TRUE(screen.b3->isHidden());
    // The password is still the right one, so it is the user type alone that keeps the block
    // hidden.
    ctx.userType = [] { return UserType::Sales; };
    screen.Action1Execute();
    EXPECT_TRUE(screen.b3->isHidden());
    // The messages add up over the whole test: one in all means that the refusal of the sales user
    // is silent.
    EXPECT_EQ(prompts.texts().size(), 1);
}

// Sales without a cost count as all margin in the profit block, wholesale and counter alike.
TEST_F(Daily, ASaleWithoutACostIsAllMargin)
{
    add({.date = "2026-02-13", .num = 31, .party = 5, .reg = 2, .brut = "1250000", .paid = "1250000", .ach = "0"});
    add({.tp = DocKind::Counter,
         .date = "2026-02-13",
         .num = 32,
         .party = 5,
         .reg = 2,
         .brut = "2300000.50",
         .paid = "2300000.50",
         .ach = "0"});
    add({.tp = DocKind::Counter,
         .date = "2026-02-13",
         .num = 33,
         .party = 5,
         .reg = 2,
         .brut = "100",
         .paid = "100",
         .ach = "60"});
    // The cost becomes NULL, not zero: in SQL an amount less NULL is NULL, and SUM skips it, so a
    // plain subtraction would lose the whole sale. The context variable lasts for one transaction,
    // hence a single block that sets it and updates the rows.
    exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
        "UPDATE BONS SET MONT_ACH=NULL WHERE BON_NUM IN (31, 32); END"));
    ctx.today = [] { return QDate(2026, 2, 13); };
    gc::reports::TRecette1 screen(ctx);
    EXPECT_EQ(screen.figures().money(QStringLiteral("Benif1.BENIF")), money("1250000"));
    // The sale without a cost brings its full 2300000.50 and the other one 100 - 60 = 40, so a
    // missing cost in one row must not spoil the sum of the rest.
    EXPECT_EQ(screen.figures().money(QStringLiteral("Benif2.BENIF")), money("2300040.50"));
    EXPECT_EQ(screen.totals().b3, money("3550040.50"));
}

TEST_F(Daily, CashJournalAndDailyListing)
{
    gc::reports::TRecette1 screen(ctx);
    screen.setOpeningCash(1000);
    // Set after the screen is built: the report takes the user's name later than construction.
    ctx.userName = [] { return QStringLiteral("CAISSIER"); };
    screen.SpeedButton2Click();
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("JOURNAL DE CAISSE"));
    EXPECT_EQ(text(QStringLiteral("Du")), QStringLiteral("Date :"));
    EXPECT_EQ(text(QStringLiteral("dt1")), QStringLiteral("10/02/2026"));
    EXPECT_EQ(text(QStringLiteral("Solde00")), wide("1000"));
    EXPECT_EQ(text(QStringLiteral("NET_CAISSE")), wide("1220.5"));
    EXPECT_EQ(text(QStringLiteral("Entree4")), wide("2977.5"));
    EXPECT_EQ(text(QStringLiteral("USER")), QStringLiteral("CAISSIER"));
    EXPECT_FALSE(pages[0].hasItem(QStringLiteral("b3"))); // the profit block is hidden on the screen

    // The current tab decides what the same button prints: the cash journal on the first one, the
    // daily listing on this one.
    screen.PageControl1->setCurrentIndex(1); // "Ventes en Gros"
    screen.SpeedButton2Click();
    ASSERT_EQ(shown, 2);
    // Sales and payments are separate bands, so payment 1 is missing here and appears in
    // QRSubDetail2; the counter sale is in neither.
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("GROS0_BON_NUM")),
              (QStringList {QStringLiteral("Vente 2"), QStringLiteral("Vente 3")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail2"), QStringLiteral("GROS1_MONT_P")), QStringList {amt("300")});
    EXPECT_EQ(text(QStringLiteral("TITRE1")), QStringLiteral("Bon de livraison"));
    EXPECT_EQ(text(QStringLiteral("TITRE2")), QStringLiteral("Règlement Client"));
    EXPECT_EQ(text(QStringLiteral("CHEQUE_FACT")), wide("2261"));
    // No cash sale leaves this total blank, whereas the on-account total below prints 0.00,
    // because a sale exists there with nothing paid on it.
    EXPECT_EQ(text(QStringLiteral("ESPECES_FACT")), QString());
    EXPECT_EQ(text(QStringLiteral("TERME_P")), QStringLiteral("0.00"));
    EXPECT_EQ(text(QStringLiteral("VENTES_FACT")), amt("2618"));
    // Money received, not invoiced: 2261 by cheque + 300 of payment. The 357 on account is left
    // out.
    EXPECT_EQ(text(QStringLiteral("GENERAL_P")), amt("2561"));
}

// A customer's payment numbered like a sale of the same day: the daily listing says which
// line is the sale and which the payment.
TEST_F(Daily, APaymentAndASaleOfTheSameNumberSayWhatTheyAre)
{
    exec(QStringLiteral(
        "UPDATE TIERS SET SOCIETE='ENTREPRISE DE TRAVAUX PUBLICS ET DE BATIMENT HAUTS PLATEAUX.' WHERE TIERE_ID=6"));
    add({.date = "2026-02-12",
         .num = 473,
         .party = 6,
         .reg = 2,
         .brut = "1234567.89",
         .tva = "234567.90",
         .timbre = "14691.36",
         .paid = "1483827.15"});
    // Same day, party and number as the sale, so only the prefix of the printed number, "Vente" or
    // "Vers.", tells the two lines apart.
    add({.date = "2026-02-12", .num = 473, .party = 6, .reg = 3, .paid = "2500000", .rg = 1});
    ctx.today = [] { return QDate(2026, 2, 12); };
    gc::reports::TRecette1 screen(ctx);
    screen.PageControl1->setCurrentIndex(1); // "Ventes en Gros"
    screen.SpeedButton2Click();
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("GROS0_BON_NUM")),
              QStringList {QStringLiteral("Vente 473")});
    EXPECT_EQ(column(QStringLiteral("QRSubDetail2"), QStringLiteral("GROS1_BON_NUM")),
              QStringList {QStringLiteral("Vers. 473")});
    EXPECT_EQ(column(QStringLiteral("QRSubDetail2"), QStringLiteral("GROS1_MONT_P")), QStringList {amt("2500000")});
}

} // namespace
} // namespace gc::test
