// The payments journal, the stamp-duty statement, the monthly VAT recovery statement and the
// profit statements over one February.

#include "tests/reports/reportsfixture.h"

#include "core/data2.h"

namespace gc::test {
namespace {

// Runs the journal, stamp-duty, VAT and profit reports against a seeded database and checks the
// printed cells. SetUp loads one small February whose amounts are worked out by hand, so a changed
// row there moves the expected figures of many tests. A test first queues the answer to the dialog
// when the report asks for a period or a month, then calls the report's handler, and last reads
// the pages by band and item name with text() and column(). VatStatement, further down, does
// without this February and writes its own document lines, because its figures come from rates per
// line.
class Statements : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // Sale of 1000 with 190 of VAT and a stamp of 12, so 1202 in all. With a cost of 600 its
        // margin is 400, which is the base of the rates checked in the profit tests.
        add(changed(kCashSale, [](Doc &d) { // not invoiced, with its cost
            d.factured = 0;
            d.factNum = 0;
            d.ach = "600";
        }));
        // The settlement discount reduces the VAT in proportion: 95 × 450 / 500 = 85.5, so this
        // sale comes to 450 + 85.5 = 535.5. It has no cost and nothing paid on it, which makes it
        // both the unpaid row of the journal and the all-margin row of the profit statements.
        add({.date = "2026-02-10", .num = 2, .party = 6, .reg = 1, .brut = "500", .escom = "50", .tva = "95"});
        // A settlement (rg = 1), not a sale: it has 200 paid and no amount of its own, so the
        // journal prints it with "--" for a number and 0 for a total.
        add({.date = "2026-02-12", .num = 1, .party = 6, .reg = 3, .paid = "200", .rg = 1});
        // The credit note holds its amounts already negative: -100 - 19 = -119, paid back in full.
        // Like sale 2 it has no cost.
        add({.date = "2026-02-15",
             .num = 3,
             .party = 5,
             .reg = 2,
             .brut = "-100",
             .tva = "-19",
             .paid = "-119",
             .av = DocSign::CreditNote});
        // A counter sale with a margin of 20 on a cost of 30. It stays out of the payments journal
        // and the stamp-duty totals, and shows only in the separate counter line of the profit
        // statements.
        add({.tp = DocKind::Counter,
             .date = "2026-02-16",
             .num = 1,
             .party = 5,
             .reg = 2,
             .brut = "50",
             .paid = "50",
             .ach = "30"});
        // 400 + 76 of VAT + 4 of stamp = 480, so the purchase is paid in full.
        add(changed(kChequePurchase, [](Doc &d) { // with its stamp
            d.timbre = "4";
            d.paid = "480";
        }));
        // The two rows differ in TP: 0 is the expense that the VAT recovery counts, with 3.8 of
        // VAT on 20; 1 is an advance of 500 that it must leave out. Were the advance counted, the
        // total before tax would be 920 and not 420.
        exec(QStringLiteral("INSERT INTO FRAIS (FRAIS_ID, FRAIS_DATE, SOCIETE, MONT_HT, MONT_TVA, REG_ID, TP, N_FACT) "
                            "VALUES (1, '2026-02-09', 'Sonelgaz', 20, 3.8, 2, 0, 'F9')"));
        exec(QStringLiteral("INSERT INTO FRAIS (FRAIS_ID, FRAIS_DATE, SOCIETE, MONT_HT, MONT_TVA, REG_ID, TP) "
                            "VALUES (2, '2026-02-09', 'Avance', 500, 0, 2, 1)"));
        refreshDocuments();
    }
    // Picks a month in the report's dialog and confirms it. The call only queues the answer, since
    // the dialog blocks its caller once open: the zero timer fires when an event loop runs. It
    // must therefore come before the report's handler, once for each run. The index starts at 0,
    // so 1 is February and 11 December.
    void answerMonth(int month)
    {
        // With rpt1 as the context object, Qt drops the pending call if the dialog is destroyed
        // first. The month is captured by value because this function has returned by the time the
        // lambda runs.
        QTimer::singleShot(0, rpt1.get(), [=, this] {
            rpt1->mt->setCurrentIndex(month);
            rpt1->BitBtn1->click();
        });
    }
};

TEST_F(Statements, PaymentsJournalOfSales)
{
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
    gc::reports::JournaldesVentes2Click(ctx);
    // An assertion that stops the test: without a shown report the cell checks below would have no
    // pages to read.
    ASSERT_EQ(shown, 1);
    // isVisibleTo() asks whether the control would show if the dialog did. Plain isVisible() would
    // be false for any control of a closed dialog and prove nothing.
    EXPECT_FALSE(rpt1->VERS->isVisibleTo(rpt1.get()));
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("Journal des Réglements Ventes"));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("N_FACT")),
              (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("--"), QStringLiteral("3")}));
    // Each document at its amount with the VAT after cash discount and the stamp duty, as the
    // sales journal gives it: the cash sale paid in full owes nothing.
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("MONT_TTC")),
              (QStringList {amt("1202"), amt("535.5"), amt("0"), amt("-119")}));
    // Only sale 2 is unpaid. The settlement of 200 comes from the same customer, yet it does not
    // reduce the 535.5.
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("MONT_IP")),
              (QStringList {amt("0"), amt("535.5"), amt("0"), amt("0")}));
    // One row for each payment mode: mode 1 has sale 2, mode 2 has 1202 - 119 = 1083, and mode 3
    // has only the settlement, so 0 invoiced against 200 paid just below.
    EXPECT_EQ(column(QStringLiteral("QRSubDetail2"), QStringLiteral("M_TTC")),
              (QStringList {amt("535.5"), amt("1083"), amt("0")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail2"), QStringLiteral("M_P")),
              (QStringList {amt("0"), amt("1083"), amt("200")}));
    // The settlement counts as a document, the counter sale does not. The totals add the rows
    // above: 1202 + 535.5 - 119 = 1618.5, and 1202 + 200 - 119 = 1283 paid.
    EXPECT_EQ(text(QStringLiteral("NB")), QStringLiteral("04"));
    EXPECT_EQ(text(QStringLiteral("G_TTC")), amt("1618.5"));
    EXPECT_EQ(text(QStringLiteral("G_P")), amt("1283"));
    EXPECT_EQ(text(QStringLiteral("G_IP")), amt("535.5"));

    // A second run with the last argument true. Sale 2, with nothing paid, leaves the document
    // list, and the summary by mode comes down to the cash line.
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28), 0, 0, true);
    gc::reports::JournaldesVentes2Click(ctx);
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("N_FACT")),
              (QStringList {QStringLiteral("1"), QStringLiteral("--"), QStringLiteral("3")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail2"), QStringLiteral("LIBELET")),
              QStringList {QStringLiteral("Espèces")});
    EXPECT_FALSE(rpt1->VERS->isVisibleTo(rpt1.get()));
}

// A year's cash sales paid in full, stamp duty included, over a million each, to a customer
// of sixty characters: the payments journal shows nothing unpaid, and its cash line is the sales
// journal's.
TEST_F(Statements, PaymentsJournalOwesNothingOnASalePaidInFull)
{
    exec(QStringLiteral(
        "UPDATE TIERS SET SOCIETE='ETABLISSEMENTS DE DISTRIBUTION GENERALE DU GRAND SUD ALGERIE' WHERE TIERE_ID=5"));
    // The amounts stay text up to the database, so the cents are exact. In each row, gross less
    // discount plus VAT plus stamp equals the amount paid: 2500000 - 100000 + 456000 + 28560 =
    // 2884560.
    struct Sale {
        const char *date, *brut, *remise, *escom, *tva, *timbre, *paid;
    } sales[] = {
        {"2026-04-07", "1234567.89", "0", "0", "234567.90", "14691.36", "1483827.15"},
        {"2026-04-08", "58696.49", "0", "0", "11152.33", "698.47", "70547.29"},
        {"2026-04-09", "2500000", "100000", "0", "456000", "28560", "2884560"}, // after a trade discount
    };
    // Incremented before use, so the sales are numbered 21 to 23, clear of the February documents.
    int num = 20;
    for (const Sale &s : sales)
        add({.date = s.date,
             .num = ++num,
             .party = 5,
             .reg = 2,
             .brut = s.brut,
             .remise = s.remise,
             .escom = s.escom,
             .tva = s.tva,
             .timbre = s.timbre,
             .paid = s.paid,
             .livred = 1});
    answerPeriod(QDate(2026, 4, 1), QDate(2026, 4, 30));
    gc::reports::JournaldesVentes2Click(ctx);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("MONT_TTC")),
              (QStringList {amt("1483827.15"), amt("70547.29"), amt("2884560")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("MONT_IP")),
              (QStringList {amt("0"), amt("0"), amt("0")}));
    EXPECT_EQ(text(QStringLiteral("G_IP")), amt("0"));
    // Kept for the comparison at the end, since the next report replaces the pages that column()
    // reads. The figure is 1483827.15 + 70547.29 + 2884560 = 4438934.44.
    const QStringList cash = column(QStringLiteral("QRSubDetail2"), QStringLiteral("M_TTC"));
    EXPECT_EQ(cash, QStringList {amt("4438934.44")});
    EXPECT_EQ(column(QStringLiteral("QRSubDetail2"), QStringLiteral("M_P")), QStringList {amt("4438934.44")});

    // Each run of a report needs its own queued answer, even for the same period.
    answerPeriod(QDate(2026, 4, 1), QDate(2026, 4, 30));
    gc::reports::JournaldesVentesGClick(ctx);
    EXPECT_EQ(column(QStringLiteral("QRSubDetail2"), QStringLiteral("M_TTC")), cash);
}

// Checks both sides of the statement. The stamp has its own column and is not part of the amount
// with VAT: the purchase gives 400 + 76 = 476, with its 4 apart.
TEST_F(Statements, StampDutyOfPurchasesAndSales)
{
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
    gc::reports::E10Click(ctx);
    EXPECT_EQ(text(QStringLiteral("TMBAch_TTC")), amt("476"));
    EXPECT_EQ(text(QStringLiteral("TMBAch_TVA")), amt("76"));
    EXPECT_EQ(text(QStringLiteral("TMBAch_TIMBRE")), amt("4"));
    // Payments included, whatever the mode; the sale of 500 with a settlement discount of 50 counts
    // its VAT after the discount (95 - 9.5), as it owes it.
    EXPECT_EQ(text(QStringLiteral("TMBVen_TTC")), amt("1606.5"));
    EXPECT_EQ(text(QStringLiteral("TMBVen_TVA")), amt("256.5"));
    EXPECT_EQ(text(QStringLiteral("TMBVen_TIMBRE")), amt("12"));
    // Each value under a head that names it: the amount with its VAT, the VAT, the stamp.
    for (const char *side : {"TMBAch", "TMBVen"}) {
        const QString q = QString::fromLatin1(side);
        EXPECT_EQ(text(q + QStringLiteral("_H_TTC")), QStringLiteral("Mont_TTC"));
        EXPECT_EQ(text(q + QStringLiteral("_H_TVA")), QStringLiteral("Mont_TVA"));
        EXPECT_EQ(text(q + QStringLiteral("_H_TIMBRE")), QStringLiteral("Timbre"));
    }
}

// The purchase and the one real expense give 400 + 20 = 420 before tax and 76 + 3.8 = 79.8 of VAT.
// The advance appears neither in the rows nor in the totals.
TEST_F(Statements, MonthlyVatRecoveryCountsExpensesOnly)
{
    gc::core::TData21 data21(*data);
    data21.FRAIS.open();
    // ctx receives only a pointer to this local object, so data21 has to outlive every report call
    // of the test.
    ctx.data21 = &data21;
    answerMonth(1);
    gc::reports::EtatMonsuelTVAFournisseurs1Click(ctx);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(text(QStringLiteral("dt1")), QStringLiteral("FEVRIER"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("SOCIETE")),
              (QStringList {QStringLiteral("TIERS 7"), QStringLiteral("Sonelgaz")}));
    EXPECT_EQ(text(QStringLiteral("G_HT")), amt("420"));
    EXPECT_EQ(text(QStringLiteral("G_TVA")), amt("79.8"));
    // The shared purchases must come back unfiltered, or whatever reads them next would see one
    // month only.
    EXPECT_TRUE(data->ACHATS.filter().isEmpty());
    ASSERT_TRUE(rpt1->FormActivate); // the dialog's defaults are attached again

    // The last entry of the month list, which checks the far end of the index and that the dialog
    // can be used again after a first run.
    answerMonth(11);
    gc::reports::EtatMonsuelTVAFournisseurs1Click(ctx);
    EXPECT_EQ(text(QStringLiteral("dt1")), QStringLiteral("DECEMBRE"));
}

// The purchases and expenses of the month are read on the server, the purchases by supplier,
// date and number; the shared purchases and expenses are left as they were.
TEST_F(Statements, MonthlyVatRecoveryReadsTheMonthByItself)
{
    // Together with the seeded purchase, these two prove the order. Supplier 5 comes before
    // supplier 7, and within supplier 7 number 3, dated the first of the month, comes before
    // number 1. Sorting by number alone would give 1, 2, 3.
    add({.tp = DocKind::Purchase,
         .date = "2026-02-20",
         .num = 2,
         .party = 5,
         .reg = 2,
         .brut = "100",
         .tva = "19",
         .paid = "119"});
    add({.tp = DocKind::Purchase,
         .date = "2026-02-01",
         .num = 3,
         .party = 7,
         .reg = 2,
         .brut = "10",
         .tva = "1.9",
         .paid = "11.9"});
    // The days just outside February on either side. Their large amounts would show at once in the
    // totals if a bound were off by a day, while purchase 3 on 1 February proves that the first
    // day counts.
    add({.tp = DocKind::Purchase, .date = "2026-01-31", .num = 4, .party = 5, .reg = 2, .brut = "1000", .tva = "190"});
    add({.tp = DocKind::Purchase, .date = "2026-03-01", .num = 5, .party = 5, .reg = 2, .brut = "1000", .tva = "190"});
    exec(QStringLiteral("INSERT INTO FRAIS (FRAIS_ID, FRAIS_DATE, SOCIETE, MONT_HT, MONT_TVA, REG_ID, TP, N_FACT) "
                        "VALUES (3, '2026-03-01', 'Hors mois', 70, 13.3, 2, 0, 'F10')"));
    refreshDocuments();
    gc::core::TData21 data21(*data);
    data21.FRAIS.open();
    // State of the shared datasets before the report, compared again at the end. They are taken
    // after the refresh and the opening, so that any difference comes from the report itself.
    const int expenses = data21.FRAIS.recordCount();
    const int purchases = data->ACHATS.recordCount();
    const QString order = data->ACHATS.indexFieldNames();
    ctx.data21 = &data21;
    answerMonth(1);
    gc::reports::EtatMonsuelTVAFournisseurs1Click(ctx);
    ASSERT_EQ(shown, 1);
    // The purchases come first and the expenses after them, with the invoice number F9 standing in
    // the number column for the expense.
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("NUM")),
              (QStringList {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("F9")}));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("MONT_HT")),
              (QStringList {amt("100"), amt("10"), amt("400"), amt("20")}));
    // T_HT adds the purchases alone, 100 + 10 + 400 = 510; G_HT adds the expense of 20. The VAT is
    // 19 + 1.9 + 76 + 3.8 = 100.7.
    EXPECT_EQ(text(QStringLiteral("T_HT")), amt("510"));
    EXPECT_EQ(text(QStringLiteral("G_HT")), amt("530"));
    EXPECT_EQ(text(QStringLiteral("G_TVA")), amt("100.7"));
    EXPECT_TRUE(data->ACHATS.filter().isEmpty());
    EXPECT_EQ(data->ACHATS.indexFieldNames(), order);
    EXPECT_EQ(data->ACHATS.recordCount(), purchases);
    EXPECT_TRUE(data21.FRAIS.filter().isEmpty());
    EXPECT_EQ(data21.FRAIS.recordCount(), expenses);
}

TEST_F(Statements, ProfitStatementsBehindTheCompanyPassword)
{
    // Collects the messages in place of the user. The list grows over the whole test, so an
    // unchanged size after the next call means that it said nothing.
    gc::hooks::ScriptedPrompts prompts;
    password = QStringLiteral("faux");
    gc::reports::ParMontant1Click(ctx);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Mot de passe Incorrecte")});
    gc::reports::E8Click(ctx); // the turnover per user says nothing
    EXPECT_EQ(prompts.texts().size(), 1);

    // A document of kind 10 moves nothing and sells nothing: the other sales line leaves it out.
    add({.tp = DocKind::NoStock,
         .date = "2026-02-20",
         .num = 1,
         .party = 5,
         .reg = 2,
         .brut = "70",
         .paid = "70",
         .ach = "10"});
    password = QStringLiteral("p1");
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
    gc::reports::ParMontant1Click(ctx);
    ASSERT_EQ(shown, 1);
    // Customer 6 earns 450 on sale 2; customer 5 earns 1000 - 600 - 100 = 300.
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("SOCIETE")),
              (QStringList {QStringLiteral("TIERS 6"), QStringLiteral("TIERS 5")})); // the largest margin first
    // Margin over cost: empty for customer 6, which has no cost to divide by, and 300 / 600 = 50 %
    // for customer 5.
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("Taux1")),
              (QStringList {QString(), QStringLiteral("50.00")}));
    // Each customer's share of the margin, 450 and 300 out of 750. The counter margin of 20 is not
    // part of that base.
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("TAUX")),
              (QStringList {QStringLiteral("60.00"), QStringLiteral("40.00")}));
    // 750 of margin on 600 of cost. The sale without a cost adds to the margin only, which takes
    // the rate above 100.
    EXPECT_EQ(text(QStringLiteral("T_T1")), QStringLiteral("125.00"));
    EXPECT_EQ(text(QStringLiteral("T_T2")), QStringLiteral("100"));
    // The counter line stands apart: 50 sold with a margin of 20 on 30, so 66.67 %. The grand
    // total is 900 + 450 + 50 = 1400; the 70 of the kind 10 document would make it 1470.
    EXPECT_EQ(text(QStringLiteral("D_VENTE")), wide("50"));
    EXPECT_EQ(text(QStringLiteral("D_T1")), QStringLiteral("66.67"));
    EXPECT_EQ(text(QStringLiteral("G_VENTE")), wide("1400"));

    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
    gc::reports::EtatdeConsomation1Click(ctx);
    // One row for each document here: 400 / 600 for the cash sale, then 100 for sale 2 and for the
    // credit note, neither of which has a cost. The statement by amount leaves such a rate empty
    // instead.
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("TAUX")),
              (QStringList {QStringLiteral("66.67"), QStringLiteral("100.00"), QString("100.00")}));
    // The page says what its "%" is a rate of, and what it prints without a cost.
    EXPECT_EQ(text(QStringLiteral("NOTE_TAUX")),
              QStringLiteral("% : marge rapportée au montant d'achat (Marge ÷ Mont Achat × 100) ; 100 quand la vente "
                             "n'a pas de montant d'achat"));
}

// Sales without a cost (older or imported rows carry none) count as sales and as margin alike,
// in the ETAT 60 and in the turnover per user, so that both give the same margin.
TEST_F(Statements, ASaleWithoutACostIsAllMarginInEveryProfitStatement)
{
    exec(QStringLiteral(
        "UPDATE TIERS SET SOCIETE='COMPTOIR COMMERCIAL DES PRODUITS ALIMENTAIRES DU LITTORAL SA' WHERE TIERE_ID=6"));
    add({.date = "2026-03-02",
         .num = 11,
         .party = 5,
         .reg = 2,
         .brut = "1500000",
         .tva = "285000",
         .paid = "1785000",
         .ach = "900000"});
    add({.date = "2026-03-03", .num = 12, .party = 6, .reg = 1, .brut = "2750000.50", .tva = "522500.10", .ach = "0"});
    add({.date = "2026-03-04", .num = 13, .party = 6, .reg = 1, .brut = "125000", .tva = "23750", .ach = "100000"});
    add({.tp = DocKind::Counter,
         .date = "2026-03-05",
         .num = 14,
         .party = 5,
         .reg = 2,
         .brut = "50",
         .paid = "50",
         .ach = "30"});
    // Sale 12 was added with a cost of 0 and is now given none at all, so that NULL is tested and
    // not zero. The context variable lasts for one transaction, hence the single block that sets
    // it and updates the row.
    exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
        "UPDATE BONS SET MONT_ACH=NULL WHERE TP=2 AND BON_NUM=12; END"));
    password = QStringLiteral("p1");
    answerPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31));
    gc::reports::ParMontant1Click(ctx);
    ASSERT_EQ(shown, 1);
    // The customer whose sale has no cost has the larger margin: 2,750,000.50 + 25,000.
    // The long name wraps over lines of its cell.
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("SOCIETE"))
                  .join(QLatin1Char('|'))
                  .replace(QLatin1Char('\n'), QLatin1Char(' ')),
              QStringLiteral("COMPTOIR COMMERCIAL DES PRODUITS ALIMENTAIRES DU LITTORAL SA|TIERS 5"));
    // A NULL left as it is in a subtraction would make the whole margin of sale 12 NULL and lose
    // it from the sum. Customer 5 has 1500000 - 900000 = 600000.
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("MARGE")),
              (QStringList {wide("2775000.50"), wide("600000")}));
    // Saved before the next report replaces the pages. It is 2775000.50 + 600000 + the 20 of the
    // counter sale.
    const QString etat60 = text(QStringLiteral("G_MARGE"));
    EXPECT_EQ(etat60, wide("3375020.50"));

    answerPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31));
    gc::reports::E8Click(ctx);
    ASSERT_EQ(shown, 2);
    // The turnover per user puts counter sales in the same row as the others: 1500000 + 2750000.50
    // + 125000 + 50.
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("VENTE")), QStringList {wide("4375050.50")});
    EXPECT_EQ(text(QStringLiteral("T_MARGE")), etat60);
}

// With every cost at zero the rate has no divisor. The customer, counter and grand totals must
// each print an empty cell, not an error or a figure.
TEST_F(Statements, AZeroCostLeavesTheRateEmpty)
{
    exec(QStringLiteral("UPDATE BONS SET MONT_ACH=0"));
    password = QStringLiteral("p1");
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
    gc::reports::ParSocit1Click(ctx);
    EXPECT_EQ(text(QStringLiteral("T_T1")), QString());
    EXPECT_EQ(text(QStringLiteral("D_T1")), QString());
    EXPECT_EQ(text(QStringLiteral("G_T1")), QString());
}

} // namespace
} // namespace gc::test

namespace gc::test {
namespace {

class VatStatement : public ReportsTest {
protected:
    // Adds one line to a document already stored by add(), found by its kind and number. If none
    // matches, the INSERT from SELECT writes nothing and raises no error. Quantities are given
    // positive, with the sign of a credit note in av, and rms is a discount in percent. The
    // article is always number 1, so it has to exist first.
    void line(int num, int tp, int av, const char *qty, const char *price, const char *rms, int tva)
    {
        // RG=0 keeps a settlement with the same number from receiving the line. The variable is
        // set and cleared inside the block, so it covers this insert and nothing later in the
        // transaction.
        exec(QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
                 "INSERT INTO BONS_LIG (BON_ID, LIG_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, RMS, TVA) "
                 "SELECT BON_ID, GEN_ID(BONS_LIG_LIG_ID_GEN, 1), TP, %2, 0, 1, %3, %4, %5, %6 FROM BONS "
                 "WHERE TP=%1 AND BON_NUM=%7 AND RG=0; "
                 "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', NULL); END")
                 .arg(tp)
                 .arg(av)
                 .arg(QLatin1String(qty), QLatin1String(price), QLatin1String(rms))
                 .arg(tva)
                 .arg(num));
    }
};

TEST_F(VatStatement, SalesByRateSplitByPayment)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}});
    add({.date = "2026-02-03", .num = 1, .reg = 3});
    line(1, 2, 1, "2", "100", "10", 19);
    add({.date = "2026-02-04", .num = 2, .reg = 2, .av = DocSign::CreditNote});
    line(2, 2, -1, "1", "50", "0", 9);
    add({.date = "2026-02-05", .num = 3, .reg = 1});
    line(3, 2, 1, "1", "100", "0", 7); // a rate the TVA table does not know
    add({.date = "2026-02-06", .num = 4, .reg = 0});
    line(4, 2, 1, "1", "10", "0", 19); // mode 0: the global block only
    add({.tp = DocKind::Counter, .date = "2026-02-06", .num = 1, .reg = 2});
    line(1, 3, 1, "1", "1000", "0", 19); // counter sales are not in the sales statement
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
    gc::reports::TVAdesVentes1Click(ctx);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("ETAT DE LA TVA Des Ventes"));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Query1_TVA")), QStringList {QStringLiteral("19")});
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Query1_HT")), QStringList {wide("180")});
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Query1_TTC")), QStringList {wide("214.2")});
    EXPECT_EQ(column(QStringLiteral("QRSubDetail2"), QStringLiteral("Query2_HT")), QStringList {wide("-50")});
    EXPECT_TRUE(column(QStringLiteral("QRSubDetail3"), QStringLiteral("Query3_HT")).isEmpty());
    EXPECT_FALSE(text(QStringLiteral("Query3_SousTitre")).size()); // no unpaid block at all
    // The global block takes in the document of mode 0: at 19 % the base is 180 + 10 = 190, so
    // 36.1 of VAT. The credit note gives -4.5 at 9 %, and the unknown rate of 7 has no row here
    // either.
    EXPECT_EQ(column(QStringLiteral("QRSubDetail4"), QStringLiteral("Query4_TVA")),
              (QStringList {QStringLiteral("09"), QStringLiteral("19")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail4"), QStringLiteral("Query4_MTVA")),
              (QStringList {wide("-4.5"), wide("36.1")}));
    EXPECT_EQ(text(QStringLiteral("Query4_STTC")), wide("171.6")); // -54.5 + 226.1
}

// Lines of 12 and 13 digits, with line discounts and two rates in one document: the statement
// runs, and its rows and totals are the documents' own amounts and VAT as they store them.
TEST_F(VatStatement, LargeLinesGiveTheDocumentsStoredFigures)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}});
    add({.date = "2026-02-03", .num = 1, .reg = 3});
    // 3 × 3333333333333.33 = 9999999999999.99. The next line falls between two cents before its
    // discount, 1.5 × 123456789012.35 = 185185183518.525, so the order of rounding matters too.
    line(1, 2, 1, "3", "3333333333333.33", "0", 19);
    line(1, 2, 1, "1.5", "123456789012.35", "12.5", 9);
    add({.date = "2026-02-04", .num = 2, .reg = 2});
    line(2, 2, 1, "7", "987654321098.77", "3", 19);
    line(2, 2, 1, "0.33", "1.01", "0", 19);
    add({.date = "2026-02-05", .num = 3, .reg = 2, .av = DocSign::CreditNote});
    line(3, 2, -1, "1.07", "456789012345.67", "1.5", 9);
    // line() writes only the lines, so the procedure is run on every document to bring the stored
    // amounts up to date. The report is compared with those, not with figures worked out here.
    exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER; BEGIN FOR SELECT BON_ID FROM BONS INTO :I DO "
                        "EXECUTE PROCEDURE MAJ_MONTS_BON(:I); END"));
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
    gc::reports::TVAdesVentes1Click(ctx);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(column(QStringLiteral("QRSubDetail4"), QStringLiteral("Query4_TVA")),
              (QStringList {QStringLiteral("09"), QStringLiteral("19")}));
    // Reads a sum over the sales documents and formats it as the report does. The cast to text in
    // the database hands over the exact decimals, with no floating-point step that could lose
    // cents at this size.
    const auto documents = [this](const char *sum) {
        return wide(
            query(QStringLiteral("SELECT CAST(%1 AS VARCHAR(32)) FROM BONS WHERE TP = 2").arg(QLatin1String(sum)))
                .toLatin1()
                .constData());
    };
    EXPECT_EQ(text(QStringLiteral("Query4_SHT")), documents("SUM(MONT_HT_BRUT - MONT_REMISE)"));
    EXPECT_EQ(text(QStringLiteral("Query4_STVA")), documents("SUM(MONT_TVA)"));
    EXPECT_EQ(text(QStringLiteral("Query4_STTC")), documents("SUM(MONT_HT_BRUT - MONT_REMISE + MONT_TVA)"));
    // The cheque block holds the first document alone.
    EXPECT_EQ(text(QStringLiteral("Query1_STVA")),
              wide(query(QStringLiteral("SELECT CAST(MONT_TVA AS VARCHAR(32)) FROM BONS WHERE TP = 2 AND BON_NUM = 1"))
                       .toLatin1()
                       .constData()));
}

} // namespace
} // namespace gc::test

namespace gc::test {
namespace {

// "Etat des Bénéfices" of a party's statements: that customer's sales only, without the
// counter-sales line, behind the company password whatever the user's type.
TEST_F(Statements, ProfitStatementOfOneCustomer)
{
    // The messages add up over the refusals, so the count in each case is a running total: 0 after
    // the cancel, then 1, then 2.
    gc::hooks::ScriptedPrompts prompts;
    struct Refusal {
        int userType;
        std::optional<QString> typed;
        int messages;
    };
    const Refusal refusals[] = {
        {1, std::nullopt, 0},           // a cancel ends silently
        {1, QStringLiteral("p2"), 1},   // the second password is not the company's
        {0, QStringLiteral("faux"), 2}, // an administrator is asked too
    };
    for (const Refusal &r : refusals) {
        // The type is copied into the lambda, which stays in ctx after this pass of the loop has
        // ended.
        ctx.userType = [t = r.userType] { return gc::core::fromCode<gc::core::UserType>(t); };
        password = r.typed;
        gc::reports::printPartyProfits(ctx, 5, QDate(2026, 2, 1), QDate(2026, 2, 28));
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(prompts.texts().size(), r.messages);
    }
    EXPECT_EQ(prompts.texts().value(0), QStringLiteral("Mot de passe Incorrecte"));

    // The right password is enough for a user of the sales type. The period is passed as arguments
    // here, so no dialog answer is queued.
    ctx.userType = [] { return UserType::Sales; };
    password = QStringLiteral("p1");
    gc::reports::printPartyProfits(ctx, 5, QDate(2026, 2, 1), QDate(2026, 2, 28));
    ASSERT_EQ(shown, 1);
    const QString big = QStringLiteral("###,### ###,### ##0.00");
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("SOCIETE")),
              (QStringList {QStringLiteral("TIERS 5"), QStringLiteral("TIERS 5")}));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("BON_NUM")),
              (QStringList {QStringLiteral("1"), QStringLiteral("3")}));
    // Sales of 1000 - 100 = 900 and a margin of 400 - 100 = 300, the same as customer 5 has in the
    // statement of all customers.
    EXPECT_EQ(text(QStringLiteral("Total_VENTE")), money("900").format(big));
    EXPECT_EQ(text(QStringLiteral("Total_MARGE")), money("300").format(big));
    EXPECT_EQ(text(QStringLiteral("Details_VENTE")), QString()); // the counter sales are not read
    EXPECT_EQ(text(QStringLiteral("dt1")), QStringLiteral("01/02/2026"));

    // A month without sales for this customer gives no detail rows.
    gc::reports::printPartyProfits(ctx, 6, QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_TRUE(column(QStringLiteral("DetailBand1"), QStringLiteral("SOCIETE")).isEmpty());
}

} // namespace
} // namespace gc::test
