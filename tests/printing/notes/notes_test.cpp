// The delivery notes, counter notes, tickets, sales slip and payment receipts read back from their
// PDF and their laid-out pages: the customer's balance block against figures worked out here, the
// page filling of long notes, the document barcode, the page sizes of A5 and 80 mm paper, and what a
// printer run records.
#include "printing/frame/tprndlg21.h"
#include "printing/notes/counterforms.h"
#include "printing/notes/deliveryforms.h"
#include "printing/notes/receiptforms.h"
#include "tests/printing/notesfixture.h"

using namespace gc::test;
using namespace gc::printing;
using gc::report::Page;

namespace {

// Gives the suite its own name for the test filter; the database, the current sale and the page
// helpers used below are inherited from the fixture.
class Notes : public NotesTest { };

// Turns a plain figure into the text a form prints, so that 540 is searched for as "540.00" and
// 1000 would be "1,000.00". Comparing money in text form keeps the PDF searches independent of how
// the amount is stored.
QString fmt(const char *m) { return money(m).format(u"###,###,###,##0.00"); }

} // namespace

// ---- The balance query ----

TEST_F(Notes, BalanceVariantsSumTheCustomersHistoryAroundTheDocumentsDay)
{
    // Prepares both the current sale of 500.00 and the customer's earlier documents; the query
    // below takes its customer and day from that current sale, so this has to run first.
    const int id = saleWithHistory();
    (void)id;
    // A and D: stamp and payment discount as the account takes them, purchases up to the sale's
    // time (the 11:00 purchase left out). B: as A, purchases of the whole day. C: no stamp, no
    // payment discount.
    const struct {
        // Selects the rule for the row. B differs from A by the 11:00 purchase of 100, which lifts
        // DETTE from 50 to 150; C differs from A by 10 in CREANCE, the net effect of leaving out
        // the stamp and the payment discount.
        BalanceVariant variant;
        // The figures of a row are tied together: oldBalance is creance less dette, and balance is
        // oldBalance plus sales less paid. For A, 690 - 50 = 640 and 640 + 500 - 200 = 940; for B,
        // 690 - 150 = 540 and 540 + 500 - 200 = 840.
        const char *creance, *dette, *oldBalance, *sales, *paid, *balance;
    } cases[] = {
        {BalanceVariant::A, "690", "50", "640", "500", "200", "940"},
        {BalanceVariant::B, "690", "150", "540", "500", "200", "840"},
        {BalanceVariant::C, "700", "50", "650", "500", "200", "950"},
        {BalanceVariant::D, "690", "50", "640", "500", "200", "940"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.variant));
        // A new query is built for each variant because the variant is given at construction, with
        // the sale's data source beside it.
        BalanceQuery q(*data, c.variant, &data->S_VENTES);
        q.open();
        // A fatal check, since the values below are read from the query's single row and would
        // mean nothing with none or several.
        ASSERT_EQ(q.TR_BONS.recordCount(), 1);
        EXPECT_EQ(q.value("CREANCE"), money(c.creance));
        EXPECT_EQ(q.value("DETTE"), money(c.dette));
        EXPECT_EQ(q.value("OLD_SOLDE"), money(c.oldBalance));
        EXPECT_EQ(q.value("FACT"), money(c.sales));
        EXPECT_EQ(q.value("VERS"), money(c.paid));
        EXPECT_EQ(q.value("SOLDES"), money(c.balance));
    }
}

TEST_F(Notes, BalanceOfACustomerWithoutHistoryIsTheDaysSalesLessItsPayments)
{
    // A line is given as article, quantity, price and VAT rate: 2 x 100 at 0 % makes the 200
    // expected below.
    const int id = sale({{1, "2", "100", 0}});
    // The update goes straight to the table, so select() has to follow it for the current row to
    // show the new value. With this REG_ID the sales are expected at the bare 200, with no stamp
    // duty on top.
    exec(QStringLiteral("UPDATE BONS SET REG_ID=1 WHERE BON_ID=%1").arg(id));
    select(id);
    BalanceQuery q(*data, BalanceVariant::A, &data->S_VENTES);
    q.open();
    // A default Money is zero: a customer without earlier documents must get a real zero as old
    // balance, which the day's balance then builds on (0 + 200 - 0 = 200).
    EXPECT_EQ(q.value("OLD_SOLDE"), gc::Money());
    EXPECT_EQ(q.value("FACT"), money("200"));
    EXPECT_EQ(q.value("SOLDES"), money("200"));
    // The computed columns of the row.
    EXPECT_TRUE(q.TR_BONS.fieldByName(QStringLiteral("DTecheance")).value().isNull());
    EXPECT_EQ(q.TR_BONS.fieldByName(QStringLiteral("OP")).value().toString(), QStringLiteral("Vente"));
}

// A sale with a payment discount and the stamp duty, paid in full in cash: every note that prints
// the balance, the 80 mm tickets too, says the customer owes nothing more, as the account says.
TEST_F(Notes, ASaleWithAPaymentDiscountPaidInFullLeavesNoDebtOnAnyNote)
{
    // The second line gives 2.5 x 45.5 = 113.75 before its 9 % VAT, and the VAT of 10.2375 has to
    // be rounded. A balance computed with another rounding than the amount due would therefore
    // leave a stray cent instead of 0.00.
    const int id = sale({{1, "3", "100", 0}, {2, "2.5", "45.5", 9}});
    // Puts a payment discount on the sale and a REG_ID with which it must carry the stamp duty;
    // the guards below confirm that both amounts are there.
    exec(QStringLiteral("UPDATE BONS SET REG_ID=2, ESCTTC=12.35 WHERE BON_ID=%1").arg(id));
    select(id);
    // Taken from the re-read row, after the discount and the stamp are in it, so that the payment
    // below matches what the note asks for to the cent.
    const gc::Money due = amount(data->VENTES, "MONT_TTC");
    // Guards the test itself: if the discount or the stamp were zero, a note that ignored them
    // would also print 0.00 and the test would prove nothing.
    ASSERT_FALSE(amount(data->VENTES, "ESCTTC").isZero());
    ASSERT_FALSE(amount(data->VENTES, "TIMBRE").isZero());
    // Pays the sale in full on its own row. The amount is bound as a parameter, so it reaches the
    // database as a value and not as formatted text.
    exec(QStringLiteral("UPDATE BONS SET MONT_P=:P WHERE BON_ID=:B"),
         {{QStringLiteral("P"), due}, {QStringLiteral("B"), id}});
    // Read again, because the current row still holds the state before the payment.
    select(id);
    // Without this setting the A4 notes leave out the balance block and would have no SOLDES item
    // to compare; the 80 mm tickets print theirs in any case.
    data->PrintBalance = true;
    const struct {
        // An empty report name goes with the forms looked at through their default report; TCAIS51
        // has two tickets, so its rows must name the one they want.
        const char *form, *report;
        int model;
        // The band that holds SOLDES differs by family: the page footer on the delivery notes, the
        // summary band on the counter notes and tickets.
        const char *band;
    } cases[] = {{"TBVALR31", "", 3, "PageFooterBand1"},
                 {"TBVALR41", "", 4, "PageFooterBand1"},
                 {"TBVAL31", "", 3, "PageFooterBand1"},
                 {"TCAISR11", "", 1, "SummaryBand1"},
                 {"TCAIS11", "", 1, "SummaryBand1"},
                 {"TBVAL_HTR11", "", 1, "PageFooterBand1"},
                 {"TCAIS51", "QuickRep80A", 1, "SummaryBand1"},
                 {"TCAIS51", "QuickRep80B", 1, "SummaryBand1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.form), QLatin1String(c.report)).toStdString());
        // The company's model is set before the form is created, so that the form is built and
        // filled for the model of its row.
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data, QString::fromLatin1(c.report));
        ASSERT_TRUE(form);
        // The balance goes with the totals at the end of the document, hence the last page.
        const Page &last = pages(*form).back();
        EXPECT_EQ(item(last, QString::fromLatin1(c.band), QStringLiteral("SOLDES")).trimmed(), QStringLiteral("0.00"));
    }
}

// A sale with the stamp duty and a payment discount, settled in full by a payment: every receipt
// of that payment says the customer owes nothing more, as the account says.
TEST_F(Notes, APaymentSettlingASaleInFullLeavesNoDebtOnAnyReceipt)
{
    const QDate today = QDate::currentDate();
    exec(QStringLiteral("UPDATE TIERS SET TR=2 WHERE TIERE_ID=5"));
    // After the time come the amount, the stamp, the payment and the payment discount. The party
    // therefore owes 1,000.00 + 15.00 - 20.00 = 995.00.
    row(2, 0, today, "09:00", "1000", "15", "0", "20"); // owes 1,000.00 + 15.00 - 20.00
    // Second argument 1 marks a payment where 0 marks a sale; it is timed after the sale and pays
    // exactly the 995.00 owed.
    row(2, 1, today, "10:00", "0", "0", "995");
    // A fatal failure inside a helper leaves only the helper. This wrapper stops the test as well,
    // so no receipt is built on a payment that was not found.
    ASSERT_NO_FATAL_FAILURE(showLatestPayment());
    // The receipts print from the rows of TR_BONS, which must be down to the one payment.
    ASSERT_EQ(data->TR_BONS.recordCount(), 1);
    const struct {
        const char *form;
        int model;
        // Model 1 prints the balance in a debit and credit table with its own item names, while
        // models 3, 4 and 5 share OLD and SOLDES. The same two figures are expected under either
        // pair: 995.00 before and 0.00 after.
        const char *before, *after; // the items of the balance before and after the payment
    } cases[] = {{"TB_VERS11", 1, "OLD_C", "NEW_C"},
                 {"TB_VERS31", 3, "OLD", "SOLDES"},
                 {"TB_VERS41", 4, "OLD", "SOLDES"},
                 {"TB_VERS51", 5, "OLD", "SOLDES"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        ASSERT_TRUE(form);
        const Page &p = pages(*form).back();
        EXPECT_EQ(item(p, QStringLiteral("SummaryBand1"), QString::fromLatin1(c.before)).trimmed(),
                  QStringLiteral("995.00"));
        EXPECT_EQ(item(p, QStringLiteral("SummaryBand1"), QString::fromLatin1(c.after)).trimmed(),
                  QStringLiteral("0.00"));
    }
}

// ---- Every form on paper ----

TEST_F(Notes, EachNotePrintsItsTitleCustomerLinesAndTotalsOnItsPaper)
{
    // Both tools are needed: the captions are read with pdftotext and the paper size with pdfinfo.
    // A machine without them skips the test instead of failing it.
    if (!reporttest::hasTool("pdftotext") || !reporttest::hasTool("pdfinfo"))
        GTEST_SKIP() << "poppler tools are not installed";
    // One sale serves the whole table, since laying a form out to PDF does not change the
    // document.
    const int id = saleWithHistory();
    (void)id;
    const struct {
        const char *form, *report;
        // The company model under which the form is created; it is set again for each row, so the
        // order of the rows does not matter.
        int model;
        // The total caption is one that belongs to the form's own layout, so a form filled with
        // another's footer would be noticed even though nearly all share the same title.
        const char *title, *total; // a caption of the totals
        // Portrait and landscape A5 differ by swapped sides (148 x 210 and 210 x 148). Ticket A
        // keeps a page 297 mm high at 76.2 mm wide, unlike ticket B, whose page is cut to its
        // lines.
        double widthMm, heightMm;  // the paper
    } cases[] = {
        {"TBVAL31", "", 3, "Bon de Livraison", "Mont du Bon :", 210, 297},
        {"TBVAL321", "", 3, "Bon de Livraison", "Montant T.T.C :", 210, 297},
        {"TBVALR31", "", 3, "Bon de Livraison", "Total T.T.C :", 210, 297},
        {"TBVAL41", "", 4, "Bon de Livraison", "Mont du Bon :", 210, 297},
        {"TBVAL421", "", 4, "Bon de Livraison", "Montant T.T.C :", 210, 297},
        {"TBVALR41", "", 4, "Bon de Livraison", "Montant du bon", 210, 297},
        {"TBVAL_HT11", "", 1, "Bon de Livraison", "Montant du bon", 210, 297},
        {"TBVAL_HTR11", "", 1, "Bon de Livraison", "Total T.T.C :", 210, 297},
        {"TBVAL_TVA11", "", 1, "Bon de Livraison", "Montant T.T.C", 210, 297},
        {"TBQT11", "", 1, "Bon de Livraison", "Cartons :", 210, 297},
        {"TBQS11", "", 1, "Bon de Livraison", "Facture à suivre", 210, 297},
        {"TBQT31", "", 3, "Bon de Livraison", "Facture à suivre", 210, 297},
        {"TBQT41", "", 4, "Bon de Livraison", "Facture à suivre", 210, 297},
        {"TCBcm11", "", 1, "Bon de Commande N°", "Fournisseur :", 210, 297},
        {"TCAIS11", "", 1, "Bon de Livraison", "Montant du bon", 210, 297},
        {"TCAISR11", "", 1, "Bon de Livraison", "Total T.T.C :", 210, 297},
        {"TCAIS5A1", "", 1, "Bon de Livraison", "Montant du bon :", 148, 210},
        {"TCAISR5A1", "", 1, "Bon de Livraison", "Total T.T.C :", 148, 210},
        {"TCAIS5B1", "", 1, "Bon de Livraison", "Montant du bon :", 210, 148},
        {"TCAISR5B1", "", 1, "Bon de Livraison", "Total T.T.C :", 210, 148},
        {"TCAIS51", "QuickRep80A", 1, "Bon de Livraison", "Montant du bon", 76.2, 297},
        {"TCAISW1", "", 1, "Bon de Livraison", "Mont Achat :", 210, 297},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data, QString::fromLatin1(c.report));
        ASSERT_TRUE(form);
        const QString file = pdf(*form, QString::fromLatin1(c.form));
        const QString text = flat(reporttest::pdfText(file));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.title))) << text.toStdString();
        // The expected caption has its spaces collapsed too, because the PDF text was flattened; a
        // doubled space in the table would otherwise never match.
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.total).simplified())) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("ARTICLE 1")));
        if (QLatin1String(c.form) != QLatin1String("TCBcm11"))
            EXPECT_TRUE(text.contains(QStringLiteral("EPICERIE BETA")));
        else
            EXPECT_TRUE(text.contains(QStringLiteral("SARL ALPHA NEGOCE"))); // addressed to the company
        const QSizeF size = pageSize(file);
        // Sizes are compared in points with a tolerance: 210 mm is 595.28 pt and 297 mm is 841.89
        // pt, and a PDF may hold rounded values.
        EXPECT_NEAR(size.width(), mmPt(c.widthMm), 1.5);
        EXPECT_NEAR(size.height(), mmPt(c.heightMm), 1.5);
    }
}

TEST_F(Notes, CreditNotesAreTitledAvoirExceptOnTheModel3PlainNote)
{
    // The second argument, -1, turns the sale into a credit note; it is all that separates this
    // document from the ordinary sales of the other tests.
    const int id = sale({{1, "1", "100"}}, -1);
    select(id);
    for (const char *f : {"TBVAL321", "TBVAL_HT11", "TBQT11", "TCAIS11", "TCAISW1", "TBVAL31"}) {
        SCOPED_TRACE(f);
        auto form = createDocumentForm(QString::fromLatin1(f), *data);
        ASSERT_TRUE(form);
        const Page &p = pages(*form).front();
        // Read from the laid-out header band and not from the PDF, so the word cannot be found by
        // chance elsewhere on the page. TBVAL31 keeps the delivery title even for a credit note,
        // which is the exception the test fixes.
        EXPECT_EQ(item(p, "PageHeaderBand2", "TITRE"), QLatin1String(f) == QLatin1String("TBVAL31")
                                                           ? QStringLiteral("Bon de Livraison")
                                                           : QStringLiteral("AVOIR"));
    }
}

// ---- The balance block ----

TEST_F(Notes, BalanceBlockPrintsTheWorkedFiguresOnlyWithPrintBalance)
{
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    // The sale itself amounts to 500.00, so the balances searched for below differ from the note's
    // own total and can be missed when the block is off.
    saleWithHistory();
    const struct {
        const char *form;
        int model;
        // Forms following variant A expect 640 and 940, those following variant B expect 540 and
        // 840. A form switched to another variant fails here even though its block still adds up.
        const char *oldBalance, *balance; // the variant's figures (see the test above)
        const char *caption;
    } cases[] = {
        {"TBVAL31", 3, "640", "940", "Solde Actuel"},       {"TBVALR41", 4, "640", "940", "Solde Actuel"},
        {"TBVAL_HT11", 1, "540", "840", "Solde du jour :"}, {"TCAIS11", 1, "540", "840", "Solde du jour :"},
        {"TCAIS5A1", 1, "540", "840", "Solde du jour :"},   {"TCAISW1", 1, "640", "940", "Solde Actuel"},
    };
    // Each form is run with and without the block, so the comparisons below check that the texts
    // appear and also that they disappear.
    for (const auto &c : cases)
        for (bool withBalance : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.form).arg(withBalance).toStdString());
            setSociete(QStringLiteral("MODEL=%1").arg(c.model));
            // Set before the form is created, as the model is, so that the form is prepared with
            // this choice.
            data->PrintBalance = withBalance;
            auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
            ASSERT_TRUE(form);
            const QString text =
                flat(reporttest::pdfText(pdf(*form, QStringLiteral("%1-%2").arg(c.form).arg(withBalance))));
            // Comparing with the flag itself covers both directions in one line: the text must be
            // present when it is true and absent when it is false.
            EXPECT_EQ(text.contains(QString::fromUtf8(c.caption)), withBalance);
            EXPECT_EQ(text.contains(fmt(c.balance)), withBalance) << text.toStdString();
            EXPECT_EQ(text.contains(fmt(c.oldBalance)), withBalance);
        }
}

// The rows under a counter note's lines add up to its amount, and its balance block adds up to the
// day's balance: the old balance, the day's sales (this note's 500.00 among them), less the day's
// payments. A row with nothing to say (no stamp, no cash sub-total) is not printed.
TEST_F(Notes, CounterNoteTotalsAndBalanceAddUp)
{
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    // The key is kept because the sale's stamp is rewritten for each round below.
    const int id = saleWithHistory();
    setSociete(QStringLiteral("MODEL=1"));
    data->PrintBalance = true;
    // The stamp is written as 0 or 5, giving a note of 500.00 or 505.00. GC_BULK is raised and
    // cleared inside the same block as the UPDATE, because a USER_TRANSACTION variable would
    // otherwise stay set for later statements of the transaction.
    for (bool stamp : {false, true}) {
        // A sale paid in cash carries the stamp duty: the lines' total then heads the rows.
        exec(QStringLiteral("EXECUTE BLOCK AS BEGIN RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1');"
                            " UPDATE BONS SET TIMBRE=%1, SUB_TOTAL3=0 WHERE BON_ID=%2;"
                            " RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', NULL); END")
                 .arg(stamp ? 5 : 0)
                 .arg(id));
        // The form prints from the current row, so the sale is read again after the direct update.
        select(id);
        for (const char *f : {"TCAIS11", "TCAIS5A1", "TCAIS5B1"}) {
            SCOPED_TRACE(QStringLiteral("%1 stamp %2").arg(QLatin1String(f)).arg(stamp).toStdString());
            auto form = createDocumentForm(QString::fromLatin1(f), *data);
            ASSERT_TRUE(form);
            const QString text = flat(reporttest::pdfText(pdf(*form, QStringLiteral("%1-%2").arg(f).arg(stamp))));
            // The subtotal before stamp is worth a row only when something is added to it. Without
            // a stamp it would repeat the note's amount, so both this row and the stamp's must be
            // gone.
            EXPECT_EQ(text.contains(QStringLiteral("Total T.T.C : 500.00")), stamp) << text.toStdString();
            EXPECT_EQ(text.contains(QStringLiteral("Timbre")), stamp);
            // The note's own amount includes the stamp: 500.00 + 5.00 = 505.00.
            EXPECT_TRUE(text.contains(stamp ? QStringLiteral("505.00") : QStringLiteral("500.00")));
            // 540.00 + the day's sales - 200.00 paid today.
            const QString sales = stamp ? QStringLiteral("505.00") : QStringLiteral("500.00");
            // The stamp passes from the note into the day's sales and on into the balance: 540 +
            // 505 - 200 = 845, against 540 + 500 - 200 = 840 without it.
            const QString balance = stamp ? QStringLiteral("845.00") : QStringLiteral("840.00");
            EXPECT_TRUE(text.contains(QStringLiteral("Ventes du jour : ") + sales)) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("540.00"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("200.00")));
            EXPECT_TRUE(text.contains(balance)) << text.toStdString();
            // No cash sub-total: nothing prints under the weight.
            if (QLatin1String(f) == QLatin1String("TCAIS11")) {
                // The items are examined one by one because a search of the page text for "0.00"
                // would also hit the end of "500.00". An item must not consist of a bare zero
                // amount.
                const Page &last = pages(*form).back();
                for (const gc::report::BandRecord *b : last.bandsNamed(QStringLiteral("SummaryBand1")))
                    for (const gc::report::ItemRecord &i : b->items)
                        EXPECT_NE(i.text.trimmed(), QStringLiteral("0.00")) << i.name.toStdString();
            }
        }
    }
}

TEST_F(Notes, TheEightyMillimetreTicketPrintsTheBalanceWhateverTheChoice)
{
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    saleWithHistory();
    // Switched off on purpose: the tickets must print the balance even when the user's choice
    // leaves it off the other notes.
    data->PrintBalance = false;
    for (const char *report : {"QuickRep80A", "QuickRep80B"}) {
        // Both tickets belong to the one form, and the third argument picks which of them is
        // created.
        auto form = createDocumentForm(QStringLiteral("TCAIS51"), *data, QString::fromLatin1(report));
        ASSERT_TRUE(form);
        const QString text = flat(reporttest::pdfText(pdf(*form, QString::fromLatin1(report))));
        // As the A4 note of the same sale (variant B): the old balance 540, not the 650 of variant C.
        EXPECT_TRUE(text.contains(fmt("540"))) << report;
        // 540 + 500 - 200 = 840, the same day's balance as on the A4 note.
        EXPECT_TRUE(text.contains(fmt("840"))) << report;
        EXPECT_FALSE(text.contains(fmt("650"))) << report;
    }
}

// ---- Page filling ----

TEST_F(Notes, LongNotesCarryTheirTotalsForwardAndKeepTheBalanceForTheLastPage)
{
    data->PrintBalance = true;
    const struct {
        const char *form;
        // A page takes 25 lines, so 26 and 51 each put a single line on a new page: the smallest
        // overflow from one page to two and from two to three.
        int model, lines, pages;
    } cases[] = {
        {"TBVAL_HT11", 1, 26, 2},
        {"TBVAL_HT11", 1, 51, 3},
        {"TBVAL31", 3, 26, 2},
        {"TBVAL31", 3, 51, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 lines").arg(c.form).arg(c.lines).toStdString());
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        // A new sale for each case. The sales add up in the customer's day, which does not disturb
        // the test, as it looks at whether the balance is printed and not at its amount.
        const int id = sale(manyLines(c.lines));
        select(id);
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        ASSERT_TRUE(form);
        const std::vector<Page> laid = pages(*form);
        // Fatal, because the checks below find the last page by comparing page numbers with the
        // expected count.
        ASSERT_EQ(int(laid.size()), c.pages);
        for (const Page &p : laid) {
            const bool last = p.number == c.pages;
            // item() answers "<absent>" for an item that was not printed, so these lines compare
            // presence. The carried-forward caption must be on each page but the last.
            EXPECT_EQ(item(p, "PageFooterBand1", "CARRIED_L") != "<absent>", !last) << p.number;
            // The forms name the item of their total differently, so finding either name counts;
            // neither may be printed before the last page.
            EXPECT_EQ(item(p, "PageFooterBand1", "MONT_TTC_L") != "<absent>"
                          || item(p, "PageFooterBand1", "MONT_TTC") != "<absent>",
                      last)
                << p.number;
            // The brought-forward line answers the previous page's carried-forward line, so the
            // first page has none.
            EXPECT_EQ(item(p, "PageHeaderBand2", "REPORT_L") != "<absent>", p.number > 1);
            // The balance with the totals, on the last page.
            EXPECT_EQ(item(p, "PageFooterBand1", "SOLDES") != "<absent>", last) << p.number;
            if (c.model == 1) {
                EXPECT_EQ(item(p, "PageFooterBand1", "PP"), QString::number(c.pages));
                // On the model 1 note the barcode belongs to the footer of each page, the earlier
                // ones included, so that any sheet can identify the document.
                EXPECT_NE(item(p, "PageFooterBand1", "ARTBarre1"), "<absent>");
            }
        }
    }
}

TEST_F(Notes, RecordCountFillLeavesTheLastPagesRoomAndClosesTheTable)
{
    // A spec to be altered for this test: the layout stays that of the real note while the fill
    // rule and the contents are changed below.
    DocumentFormSpec spec = deliverySpec(QStringLiteral("TBVAL_HT11"));
    // Takes the filler from the number of lines alone, which makes the heights below computable by
    // hand.
    spec.fill = FillRule::RecordCount;
    // The balance block and the extras are removed, so that the room depends on just the header,
    // the footer and the constant in B.
    spec.balance.reset();
    spec.extras.clear();
    // B = page - header - footer - 82 for a note without measuring; 21 pixels a line, 25 to a page.
    const int B = 1123 - spec.headerHeight - spec.footerHeight - 82;
    const struct {
        // The filler covers what the last page's lines leave free: 10 lines take 10 x 21 = 210
        // pixels, and 26 or 51 leave one line of 21 on the last page. With 25 or 50 the last page
        // is full and the filler is 0.
        int lines, filler;
        // Whether the filler draws its top edge, which closes the table under the last line. It
        // goes with the filler: a height of 0 leaves nothing to draw it on.
        bool topEdge;
        int pages;
    } cases[] = {
        {10, B - 210, true, 1}, {25, 0, false, 1}, {26, B - 21, true, 2}, {50, 0, false, 2}, {51, B - 21, true, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        const int id = sale(manyLines(c.lines));
        select(id);
        // Built directly from the altered spec, since createDocumentForm() would take the form's
        // own one by name.
        DocumentForm form(*data, spec);
        // The pages are laid out before fillerHeight and the frame are read, because the run is
        // what settles them.
        const std::vector<Page> laid = pages(form);
        EXPECT_EQ(form.fillerHeight, c.filler);
        // DetailBand1 is the filler band, so its frame decides whether the closing line is drawn.
        EXPECT_EQ(form.DetailBand1->frame.top, c.topEdge);
        ASSERT_EQ(int(laid.size()), c.pages);
        // The totals on the last page only.
        for (const Page &p : laid)
            EXPECT_EQ(item(p, "PageFooterBand1", "CARRIED_L") != "<absent>", p.number < c.pages);
    }
}

TEST_F(Notes, DiscountNoteOfModel4SetsItsFillerFromTheLinesAndThePreviousRun)
{
    // room = page - header - footer - child band; 10 one-line lines.
    const int room = 1123 - 312 - 203 - 25;
    // First run, with no earlier one to go by: 583 - 68 - 210 - 21 = 284.
    EXPECT_EQ(TBVALR41::fillerFor(10, 0, room), room - 68 - 210 - 21);
    // With the 10 lines of an earlier run given as second argument, 250 is taken off in place of
    // 21, so the filler shrinks to 583 - 68 - 210 - 250 = 55.
    EXPECT_EQ(TBVALR41::fillerFor(10, 10, room), room - 68 - 210 - 250);
    // Starts as true so that the check after the call proves the function cleared it and did not
    // just leave it alone.
    bool edge = true;
    // 25 lines take 25 x 21 = 525 pixels, more than the 583 - 68 = 515 that remain. The result
    // stops at 0 instead of going negative, and the edge is dropped with it.
    EXPECT_EQ(TBVALR41::fillerFor(25, 0, room, &edge), 0);
    EXPECT_FALSE(edge);
    EXPECT_EQ(TBVALR41::fillerFor(200, 0, room, &edge), 0);
    // On a real note the printing run uses the measured lines.
    setSociete(QStringLiteral("MODEL=4"));
    const int id = sale(manyLines(10));
    select(id);
    auto form = createDocumentForm(QStringLiteral("TBVALR41"), *data);
    ASSERT_TRUE(form);
    // Measures the lines before the run; lineTotal is the count of text lines, equal to the 10
    // articles here because no designation wraps.
    form->prepare();
    EXPECT_EQ(form->lineTotal, 10);
    // Runs after prepare(), so the filler is worked out with the measured lines as the earlier
    // count, which is the 250 case above.
    form->QuickRep1().run(gc::report::PassKind::Preview);
    // Starts below any real height, so a page without a filler band fails the comparison instead
    // of passing as an empty one.
    int filler = -1;
    for (const gc::report::BandRecord *b : form->QuickRep1().pages().front().bandsNamed(QStringLiteral("DetailBand1")))
        filler = int(b->rect.height() + 0.5);
    // 583 - 68 - 210 - 250 = 55 pixels, the same result as the direct call for 10 and 10.
    EXPECT_EQ(filler, std::max(0, room - 68 - 210 - 250));
}

TEST_F(Notes, SalesSlipKeepsAnEmptyFooterOnPagesFollowedByMoreLines)
{
    // 44 lines fit on one page, so nothing is held back. With 50 lines page 1 is followed by more
    // and keeps its 107 pixels, while page 2 is the last and keeps none; 100 lines do the same
    // between pages 2 and 3.
    const struct {
        int lines, page, height;
    } cases[] = {{44, 1, 0}, {50, 1, 107}, {50, 2, 0}, {100, 2, 107}, {100, 3, 0}, {221, 9, 107}};
    // The height is a function of the line count and the page number alone, so neither a sale nor
    // a form is needed.
    for (const auto &c : cases)
        EXPECT_EQ(TCAISW1::footerHeight(c.lines, c.page), c.height) << c.lines << " " << c.page;
}

// ---- Counter notes and columns ----

TEST_F(Notes, CounterNoteColumnsFollowTheModelAndTheLotSetting)
{
    const int id = sale({{1, "1", "100"}});
    select(id);
    const struct {
        // The settings are a list of column assignments given as they stand to setSociete(), which
        // lets one row change several columns together.
        const char *form, *settings;
        // The setting alone does not decide: DT=1 gives "PPA" under model 1 but no column under
        // model 2, and model 5 shows "PPA" even with DT=0.
        const char *optionCaption; // the first optional column, "" when hidden
        // Of the cases here, the reference column appears under model 2, where the optional column
        // is hidden.
        bool reference;
    } cases[] = {
        {"TCAIS11", "MODEL=1, DT=0", "", false},       {"TCAIS11", "MODEL=1, DT=1", "PPA", false},
        {"TCAIS11", "MODEL=1, DT=2", "N° LOT", false}, {"TCAIS11", "MODEL=2, DT=1", "", true},
        {"TCAISR11", "MODEL=1, DT=0", "Colis", false}, {"TCAISR5B1", "MODEL=1, DT=0", "Colis", false},
        {"TCAIS11", "MODEL=5, DT=0", "PPA", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.form, c.settings).toStdString());
        setSociete(QString::fromLatin1(c.settings));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        ASSERT_TRUE(form);
        // Read from the created form without laying out a page, since the columns are switched
        // when the form is built. The cast also checks that the heading is a label, the type that
        // has a caption.
        auto *title = form->QuickRep1().itemAs<gc::report::Label>(QStringLiteral("PPA_T"));
        ASSERT_TRUE(title);
        // A hidden heading counts as an empty text whatever caption it still holds. Qt treats a
        // null string and an empty one as equal, so this matches the "" of the table.
        EXPECT_EQ(title->enabled ? title->caption : QString(), QString::fromUtf8(c.optionCaption));
        EXPECT_EQ(form->QuickRep1().item(QStringLiteral("REF_T"))->enabled, c.reference);
    }
}

TEST_F(Notes, DueDateAndCounterHeaderLineFollowTheDocumentAndTheCompany)
{
    const int id = sale({{1, "1", "100"}});
    // Both the counter's name and its telephone are cleared, which is the case where the header
    // line has to fall back on the company.
    setSociete(QStringLiteral("NOM_2=NULL, TEL_2=NULL"));
    select(id);
    {
        auto form = createDocumentForm(QStringLiteral("TCAIS11"), *data);
        const Page &p = pages(*form).front();
        // No counter name: the seller is the company, with its address.
        EXPECT_EQ(item(p, "PageHeaderBand2", "NOM2TEL2"),
                  QStringLiteral("SARL ALPHA NEGOCE   -   12 rue des Oliviers   Blida"));
        EXPECT_NE(item(p, "PageHeaderBand2", "ECHEANCE_L"), "<absent>"); // the caption prints in any case
        // The sale has no term yet, so there is no due date to print even though its caption
        // stays.
        EXPECT_EQ(item(p, "PageHeaderBand2", "DTecheance"), "<absent>");
    }
    // Gives the sale a term of 30 days; select() below has to follow, both for this change and for
    // the company's.
    exec(QStringLiteral("UPDATE BONS SET ECHEANCE=30 WHERE BON_ID=%1").arg(id));
    setSociete(QStringLiteral("NOM_2='COMPTOIR ALPHA', TEL_2='0550 12 34 56'"));
    select(id);
    auto form = createDocumentForm(QStringLiteral("TCAIS11"), *data);
    const Page &p = pages(*form).front();
    EXPECT_TRUE(item(p, "PageHeaderBand2", "NOM2TEL2").contains(QStringLiteral("COMPTOIR ALPHA")));
    EXPECT_EQ(item(p, "PageHeaderBand2", "ECHEANCE_V"), QStringLiteral("30 jours"));
    // The due date counts from the document's day, which is today for a sale made by this test:
    // today plus 30 days.
    EXPECT_EQ(item(p, "PageHeaderBand2", "DTecheance"),
              QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
    // The document barcode covers none of the date's and the due date's texts (the term
    // "30 jours" under it).
    for (const char *f : {"TCAIS11", "TCAISR11"}) {
        SCOPED_TRACE(f);
        auto note = createDocumentForm(QString::fromLatin1(f), *data);
        const Page &first = pages(*note).front();
        const gc::report::BandRecord *band = first.bandsNamed(QStringLiteral("PageHeaderBand2")).front();
        // The barcode and the texts belong to the same band record, so their rectangles share one
        // origin and can be compared directly.
        const gc::report::ItemRecord *code = band->item(QStringLiteral("ARTBarre1"));
        ASSERT_TRUE(code);
        for (const char *name : {"DATE_L", "BON_DATE", "HEURE", "ECHEANCE_L", "DTecheance", "ECHEANCE_V"}) {
            const gc::report::ItemRecord *i = band->item(QString::fromLatin1(name));
            // The due date and the term must really be printed here. That is why this check comes
            // after the 30-day term is set: without it DTecheance is absent and could not overlap
            // anything.
            ASSERT_TRUE(i) << name;
            EXPECT_FALSE(i->rect.intersects(code->rect)) << name << " " << i->text.toStdString();
        }
    }
}

TEST_F(Notes, DeliveryNoteWithVatTableFillsItFromTheLines)
{
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    // The rates are entered 19 first and 9 second, while the table is expected in rising order, so
    // the test also covers the sorting.
    const int id = sale({{1, "3", "100", 19}, {2, "2", "50", 9}});
    select(id);
    auto form = createDocumentForm(QStringLiteral("TBVAL_TVA11"), *data);
    const Page &p = pages(*form).front();
    // The item names read row, then column. Row 1 is the 9 % rate: a base of 2 x 50 = 100 and a
    // tax of 9.
    EXPECT_EQ(item(p, "PageFooterBand1", "VAT_1_1"), QStringLiteral("9"));
    EXPECT_EQ(item(p, "PageFooterBand1", "VAT_1_2"), fmt("100"));
    EXPECT_EQ(item(p, "PageFooterBand1", "VAT_1_3"), fmt("9"));
    EXPECT_EQ(item(p, "PageFooterBand1", "VAT_2_1"), QStringLiteral("19"));
    // 3 x 100 at 19 % gives 57 of tax.
    EXPECT_EQ(item(p, "PageFooterBand1", "VAT_2_3"), fmt("57"));
    // The total of the tax column over both rates: 9 + 57 = 66.
    EXPECT_EQ(item(p, "PageFooterBand1", "MONT_TVA2"), fmt("66"));
}

// ---- The document barcode ----

TEST_F(Notes, DocumentBarcodesDecodeToTheirPrefixAndTheKey)
{
    if (!reporttest::hasTool("zbarimg"))
        GTEST_SKIP() << "zbarimg is not installed";
    const int id = sale({{1, "1", "100"}});
    select(id);
    const struct {
        const char *form, *band;
        // The leading digit tells the kind of note: 2 on the delivery and counter notes, 1 on the
        // quantity note.
        int prefix;
    } cases[] = {{"TBVAL_HT11", "PageFooterBand1", 2},
                 {"TBVAL_HTR11", "PageFooterBand1", 2},
                 {"TCAIS11", "PageHeaderBand2", 2},
                 {"TCAISR11", "PageHeaderBand2", 2},
                 {"TBQT11", "PageHeaderBand2", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        const Page &p = pages(*form).front();
        // The prefix is followed by the sale's key padded with zeros to twelve digits, so key 57
        // with prefix 2 gives 2000000000057. The width stays at 13 characters for keys of up to
        // twelve digits.
        const QString expected = QStringLiteral("%1%2").arg(c.prefix).arg(id, 12, 10, QChar(u'0'));
        // Checks the value handed to the barcode item; the bars themselves are checked below by
        // decoding the rendered page.
        EXPECT_EQ(item(p, c.band, "ARTBarre1"), expected);
        const QString file = QDir(inst.root()).filePath(QStringLiteral("%1.png").arg(c.form));
        // Rendered at a high resolution so that the narrow bars stay distinct for the reader.
        ASSERT_TRUE(gc::report::renderToImage(p, 300).save(file));
        // --raw leaves out the symbology name that zbarimg puts before the data, and -q drops its
        // closing statistics; trimming removes the line break.
        EXPECT_EQ(reporttest::runTool("zbarimg", {"--raw", "-q", file}).trimmed(), expected);
    }
}

// ---- After a printer run ----

TEST_F(Notes, EachPrinterRunRecordsWhatItsFormRecords)
{
    const struct {
        const char *form;
        int model;
        // The log row, the counter and the stage are independent effects and have a column each.
        // TCAISW1 shows why: it raises NBL yet writes no log row and leaves VALID alone.
        const char *kind;    // "" no log row
        const char *counter; // "" none
        int valid;           // -1 unchanged
    } cases[] = {
        {"TBVAL_HT11", 1, "B.L", "NBL", 3}, {"TBVAL_TVA11", 1, "B.L", "NBL", 3}, {"TBVAL31", 3, "B.L", "NBL", -1},
        {"TBVALR41", 4, "B.L", "NBL", -1},  {"TBQT11", 1, "B.P", "NBP", 2},      {"TBQS11", 1, "B.P", "NBP", 2},
        {"TCAIS11", 1, "B.L.C", "NBL", 3},  {"TCAIS5B1", 1, "B.L.C", "NBL", 3},  {"TCAISW1", 1, "", "NBL", -1},
        {"TBQT31", 3, "", "", -1},          {"TCBcm11", 1, "", "", -1},          {"TCAIS51", 1, "", "", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        // A new sale for each form, so that the log rows and counters read below come from that
        // form alone.
        const int id = sale({{1, "1", "100"}});
        // NBL starts as NULL and NBP as 0, so a form that counts deliveries has to treat NULL as
        // zero to reach 2. VALID starts at 1, a value different from the 2 and 3 that the forms
        // set.
        exec(QStringLiteral("UPDATE BONS SET VALID=1, NBL=NULL, NBP=0 WHERE BON_ID=%1").arg(id));
        select(id);
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        ASSERT_TRUE(form);
        printed(*form, QString::fromLatin1(c.form));
        // A second run shows that the counter adds up and that each run logs its own row, instead
        // of both being set once.
        printed(*form, QString::fromLatin1(c.form) + QStringLiteral("-again"));
        // *c.kind is the first character, which is zero for the empty text: two runs leave two
        // rows for a form that logs and none for one that does not.
        EXPECT_EQ(logRows(id), *c.kind ? 2 : 0);
        if (*c.kind) {
            // The print log is in the second database of the installation, so it needs its own
            // connection.
            Connection sysco;
            openDatabase(sysco, inst.sysco());
            // Both rows are of the same kind, so the first one is enough; TRIM removes any padding
            // before the comparison.
            EXPECT_EQ(queryText(sysco, QStringLiteral("SELECT FIRST 1 TRIM(IMP_TP) FROM IMP WHERE BON_ID=%1").arg(id)),
                      QString::fromLatin1(c.kind));
        }
        // An untouched counter is still NULL, and COALESCE lets it compare as 0.
        const QString nbl = query(QStringLiteral("SELECT COALESCE(NBL, 0) FROM BONS WHERE BON_ID=%1").arg(id));
        const QString nbp = query(QStringLiteral("SELECT COALESCE(NBP, 0) FROM BONS WHERE BON_ID=%1").arg(id));
        EXPECT_EQ(nbl, QLatin1String(c.counter) == QLatin1String("NBL") ? QStringLiteral("2") : QStringLiteral("0"));
        EXPECT_EQ(nbp, QLatin1String(c.counter) == QLatin1String("NBP") ? QStringLiteral("2") : QStringLiteral("0"));
        EXPECT_EQ(query(QStringLiteral("SELECT VALID FROM BONS WHERE BON_ID=%1").arg(id)),
                  QString::number(c.valid < 0 ? 1 : c.valid));
    }
}

// ---- Tickets ----

TEST_F(Notes, TicketsGoToTheTicketPrinterAndTicketBIsCutToItsLines)
{
    if (!reporttest::hasTool("pdfinfo"))
        GTEST_SKIP() << "pdfinfo is not installed";
    data->PARAMS.edit();
    // Stored before the forms are created, since they are expected to come out with this printer
    // already chosen.
    data->PARAMS.fieldByName(QStringLiteral("TICKET_PRINTER")).setAsInteger(2);
    data->PARAMS.post();
    EXPECT_EQ(ticketPrinterIndex(*data), 2);
    // Three lines, the second's designation wrapping to three text lines on the 80 mm column.
    const QString longText = QStringLiteral("LAIT DEMI ECREME BOUTEILLE UN LITRE PACK DE SIX BOUTEILLES DU TERROIR");
    const int id = sale({{1, "1", "10"}, {2, "2", "20", 9, "0", longText}, {1, "3", "30"}});
    select(id);
    auto a = createDocumentForm(QStringLiteral("TCAIS51"), *data, QStringLiteral("QuickRep80A"));
    auto b = createDocumentForm(QStringLiteral("TCAIS51"), *data, QStringLiteral("QuickRep80B"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->QuickRep1().printerIndex, 2);
    EXPECT_EQ(b->QuickRep1().printerIndex, 2);
    // The run that makes the PDF also works out the height of the ticket, so it comes before
    // runningHeight() is read.
    const QString file = pdf(*b, QStringLiteral("ticketB"));
    // createDocumentForm() hands back the general form type; runningHeight() is reached through
    // CounterForm.
    auto *counter = dynamic_cast<CounterForm *>(b.get());
    ASSERT_TRUE(counter);
    auto *design = b->QuickRep1().itemAs<gc::report::DataText>(QStringLiteral("DESIGN"));
    // The number of text lines is measured with the form's own font and width, so the expected
    // height follows the fonts of the machine instead of assuming three lines.
    const int wrapped = gc::report::lineCount(longText, design->font, design->width);
    EXPECT_GE(wrapped, 2);
    // Each row as drawn, the wrapped one as tall as its lines.
    int rows = 0;
    for (const Page &p : pages(*b))
        for (const gc::report::BandRecord *row : p.bandsNamed(QStringLiteral("QRSubDetail2")))
            rows += int(row->rect.height());
    // The two short rows take at least one line of 18 and the long one at least as many as it
    // wraps to: with three wrapped lines, 18 x (2 + 3) = 90.
    EXPECT_GE(rows, 18 * (2 + wrapped));
    // The height the form counted must equal the height it drew, because the paper is cut from the
    // counted one.
    EXPECT_EQ(counter->runningHeight(), rows);
    // The fixed parts take 360 and the rows are added to them, so a ticket with more or longer
    // lines comes out longer.
    EXPECT_NEAR(pageSize(file).height(), pt(360 + rows), 1.5);
    EXPECT_NEAR(pageSize(file).width(), mmPt(76.2), 1.5);
    // A second run adds nothing more.
    pdf(*b, QStringLiteral("ticketB-again"));
    // The count starts afresh with each run; adding to the old value would double the rows' share
    // and leave blank paper at the end.
    EXPECT_EQ(counter->runningHeight(), rows);
}

TEST_F(Notes, CounterSaleReceiptAndTicketsPrintTheSaleWithPricesByInvoicingMode)
{
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    counterSale();
    const struct {
        // The company's invoicing mode. QuickRep80B is run in both, and the total must be the same
        // 238.00 whichever way the prices are shown.
        const char *form, *report, *fact;
        const char *expected; // the total printed
    } cases[] = {
        {"TDet11", "QuickRep1", "H", "238.00"},   {"TDet11", "QuickRep80A", "H", "238.00"},
        {"TDet11", "QuickRep80B", "H", "238.00"}, {"TDet11", "QuickRep80B", "T", "238.00"},
        {"TDet31", "QuickRep2", "T", "238.00"},   {"TDet41", "QuickRep1", "H", "238.00"},
        {"TDet41", "QuickRep2", "H", "238.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.form, c.report, c.fact).toStdString());
        setSociete(QStringLiteral("FACT='%1'").arg(QLatin1String(c.fact)));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data, QString::fromLatin1(c.report));
        ASSERT_TRUE(form);
        // The file name carries the form, the report and the mode, because one report appears in
        // two modes and would overwrite its own file.
        const QString text =
            flat(reporttest::pdfText(pdf(*form, QStringLiteral("%1-%2-%3").arg(c.form, c.report, c.fact))));
        EXPECT_TRUE(text.contains(QStringLiteral("ARTICLE 1"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.expected))) << text.toStdString();
        // The name typed on the sale, on every receipt and ticket of every model.
        EXPECT_TRUE(text.contains(QStringLiteral("CLIENT COMPTOIR"))) << text.toStdString();
    }
}

// ---- Payment receipts ----

TEST_F(Notes, ReceiptTableSplitsTheBalancesByTheSideOfTheParty)
{
    const struct {
        // The balance is the one after the payment, signed: positive when the party owes, negative
        // when the company does. The balance before it is worked back from the payment, so 600 and
        // 400 give 1,000.00.
        const char *balance, *paid;
        // The role decides which way the payment moves the balance and on which side it is
        // written. It also settles a zero balance, which has no sign: 0.00 goes under creance for
        // a customer and under dette for a supplier.
        int role, kind;
        // Pairs in the order old, paid, new, each with creance before dette, and the unused side
        // left empty. In the overpaid case -50 + 300 gives an old creance of 250.00, while the new
        // balance changes side and is written as a dette of 50.00 without its sign.
        ReceiptForm::Table expected;
    } cases[] = {
        // A customer who owed 1,000.00 pays 400.00.
        {"600", "400", 2, 2, {"1,000.00", "", "400.00", "", "600.00", ""}},
        // A supplier owed 1,000.00 is paid 400.00.
        {"-600", "400", 1, 1, {"", "1,000.00", "", "400.00", "", "600.00"}},
        // A payment that settles the balance exactly, customer and supplier.
        {"0", "250", 2, 2, {"250.00", "", "250.00", "", "0.00", ""}},
        {"0", "250", 1, 1, {"", "250.00", "", "250.00", "", "0.00"}},
        // A customer who paid more than he owed.
        {"-50", "300", 2, 2, {"250.00", "", "300.00", "", "", "50.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.balance);
        const ReceiptForm::Table t = ReceiptForm::table(money(c.balance), money(c.paid), c.role, c.kind);
        // Compared field by field, so that a failure names the column that went wrong.
        EXPECT_EQ(t.oldCreance, c.expected.oldCreance);
        EXPECT_EQ(t.oldDette, c.expected.oldDette);
        EXPECT_EQ(t.paidCreance, c.expected.paidCreance);
        EXPECT_EQ(t.paidDette, c.expected.paidDette);
        EXPECT_EQ(t.newCreance, c.expected.newCreance);
        EXPECT_EQ(t.newDette, c.expected.newDette);
    }
}

TEST_F(Notes, PaymentReceiptsPrintTheBalanceBeforeAndAfterThePayment)
{
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    const QDate today = QDate::currentDate();
    exec(QStringLiteral("UPDATE TIERS SET TR=2 WHERE TIERE_ID=5"));
    // Dated the day before, so it is part of the balance before the payment under either rule.
    row(2, 0, today.addDays(-1), "08:00", "1000");
    // The payment sits between the two sales, which is what makes the two rules differ: counting
    // up to its time gives 1,000.00 and then 600.00, counting to the end of the day gives 1,100.00
    // and then 700.00.
    row(2, 1, today, "09:00", "0", "0", "400");
    row(2, 0, today, "15:00", "100"); // later the same day: only the day-end receipts count it
    // The rows were written directly to the tables, so the open datasets have to be read again to
    // see them.
    data->TIERS.refresh();
    // The party must be current before TR_BONS is refreshed and filtered, as the receipt names the
    // party and prints its payment.
    ASSERT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), gc::db::Value(5)));
    data->TR_BONS.refresh();
    const QString payment = query(QStringLiteral("SELECT BON_ID FROM BONS WHERE RG=1 AND TIERE_ID=5"));
    // Narrows the party's documents to the payment, the one row a receipt is about.
    data->TR_BONS.setFilter(QStringLiteral("BON_ID=") + payment);
    data->TR_BONS.setFiltered(true);
    ASSERT_EQ(data->TR_BONS.recordCount(), 1);
    const struct {
        const char *form;
        int model;
        const char *title, *oldBalance, *newBalance;
        double widthMm;
    } cases[] = {
        {"TB_VERS11", 1, "Recu de Versement", "1,000.00", "600.00", 210},
        {"TB_VERS31", 3, "RECU DE VERSEMENT", "1,100.00", "700.00", 210},
        {"TB_VERS41", 4, "RECU DE VERSEMENT", "1,100.00", "700.00", 210},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        // Checks the choice of form by model, then creates the form through that same choice.
        EXPECT_EQ(receiptFormFor(c.model), QString::fromLatin1(c.form));
        auto form = createDocumentForm(receiptFormFor(c.model), *data);
        ASSERT_TRUE(form);
        const QString file = pdf(*form, QString::fromLatin1(c.form));
        const QString text = flat(reporttest::pdfText(file));
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.title))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("EPICERIE BETA")));
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.oldBalance))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.newBalance))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("400.00")));
        EXPECT_NEAR(pageSize(file).width(), mmPt(c.widthMm), 1.5);
    }
    // Model 5: the 80 mm receipt, with the balance at the end of the payment's day as models 3 and 4.
    setSociete(QStringLiteral("MODEL=5, NOM_2='COMPTOIR ALPHA', TEL_2='0550 12 34 56'"));
    auto form = createDocumentForm(receiptFormFor(5), *data);
    ASSERT_TRUE(form);
    const QString file = pdf(*form, QStringLiteral("TB_VERS51"));
    const QString text = flat(reporttest::pdfText(file));
    EXPECT_TRUE(text.contains(QStringLiteral("COMPTOIR ALPHA")));
    EXPECT_TRUE(text.contains(QStringLiteral("0550 12 34 56")));
    EXPECT_TRUE(text.contains(QStringLiteral("1,100.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("700.00"))) << text.toStdString();
    // The receipt is a full 80 mm wide, while the sales tickets are 76.2 mm, so the two sizes must
    // not be merged.
    EXPECT_NEAR(pageSize(file).width(), mmPt(80), 1.5);
    // The receipts change nothing.
    EXPECT_EQ(query(QStringLiteral("SELECT COALESCE(NBL, 0) FROM BONS WHERE BON_ID=") + payment), QStringLiteral("0"));
}

// ---- The print dialog's 80 mm choices ----

TEST_F(Notes, PrintDialogRunsTheChosenTicketReport)
{
    const int id = sale({{1, "1", "100"}});
    select(id);
    // Clears any filter on the sales, so that the sale is found by its key and the dialog works
    // from the whole list placed on it.
    data->VENTES.setFilter(QString());
    data->VENTES.locate(QStringLiteral("BON_ID"), gc::db::Value(id));
    TPrnDlg21 dialog(nullptr, data.get());
    QStringList seen;
    // Takes the place of the preview window and notes which form and report the dialog built, so
    // the test runs without showing anything.
    dialog.previewForm = [&seen](DocumentForm &f) { seen << f.spec().className + u'.' + f.QuickRep1().name; };
    // The choice is set before the command, which acts on whatever choice is current.
    dialog.setChoice(TPrnDlg21::Caisse80A);
    dialog.PrintCommand(TPrnDlg21::Preview);
    dialog.setChoice(TPrnDlg21::Caisse80B);
    dialog.PrintCommand(TPrnDlg21::Preview);
    dialog.setChoice(TPrnDlg21::CaisseA5B);
    dialog.PrintCommand(TPrnDlg21::Preview);
    // The two tickets are reports of one form and differ by the second part. The A5 form has a
    // single report bearing its own name.
    EXPECT_EQ(seen, (QStringList {QStringLiteral("TCAIS51.QuickRep80A"), QStringLiteral("TCAIS51.QuickRep80B"),
                                  QStringLiteral("TCAIS5B1.TCAIS5B1")}));
}

TEST_F(Notes, QuickKeysPrintTheCounterAndDeliveryPairsAndLogEachRun)
{
    const int id = sale({{1, "1", "100"}});
    data->VENTES.setFilter(QString());
    data->VENTES.locate(QStringLiteral("BON_ID"), gc::db::Value(id));
    TPrnDlg21 dialog(nullptr, data.get());
    QStringList paper;
    // Takes the place of the printer, sending each form to a PDF file. It still goes through
    // printTo(), because the log rows and counters checked below come from that run.
    dialog.printForm = [&](DocumentForm &f) {
        paper << f.spec().className;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(inst.root()).filePath(f.spec().className + QStringLiteral(".pdf")));
        f.printTo(printer);
    };
    // Each key prints a pair, the priced note and then its quantity note: 12 gives the counter
    // pair and 11 the delivery pair.
    dialog.QuickKey(12);
    dialog.QuickKey(11);
    // The order matters as well as the names, because the stage left on the sale is that of the
    // form printed last.
    EXPECT_EQ(paper, (QStringList {"TCAIS11", "TBQT11", "TBVAL_HT11", "TBQS11"}));
    Connection sysco;
    // The two B.P rows expected below come from TBQT11 and TBQS11, one in each pair, while B.L.C
    // and B.L have one print each.
    openDatabase(sysco, inst.sysco());
    // One row per printer run.
    for (const auto &[kind, count] : std::vector<std::pair<const char *, int>> {{"B.L.C", 1}, {"B.P", 2}, {"B.L", 1}})
        EXPECT_EQ(queryText(sysco, QStringLiteral("SELECT COUNT(*) FROM IMP WHERE BON_ID=%1 AND TRIM(IMP_TP)='%2'")
                                       .arg(id)
                                       .arg(QLatin1String(kind)))
                      .toInt(),
                  count)
            << kind;
    // The last print was a quantity note: two prints on each counter, the stage set back to 2.
    EXPECT_EQ(query(QStringLiteral("SELECT NBL || '/' || NBP || '/' || VALID FROM BONS WHERE BON_ID=%1").arg(id)),
              "2/2/2");
}

// ---- Pictures and numbers of the tickets ----

namespace {

// The number of pictures a PDF file holds.
int pictures(const QString &file)
{
    // pdfimages -list writes one row for each picture after its heading, so counting non-empty
    // lines is enough.
    const QStringList lines = reporttest::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file})
                                  .split(u'\n', Qt::SkipEmptyParts);
    // Held at zero, so that a run without any output counts as no picture instead of -2.
    return std::max(0, int(lines.size()) - 2); // two heading lines
}

} // namespace

TEST_F(Notes, CounterSaleFormsOfModels3And4PrintTheirLogoWhenItExists)
{
    if (!reporttest::hasTool("pdfimages"))
        GTEST_SKIP() << "pdfimages is not installed";
    counterSale();
    // The A4 receipt of models 3 and 4 has the logo at the top and after the totals, their ticket
    // under the company's name; the other models' forms have none.
    const struct {
        const char *form, *report;
        // The number expected once the logo files exist; before that it is 0 for all of them.
        int withLogo;
    } cases[] = {{"TDet31", "QuickRep1", 2}, {"TDet31", "QuickRep2", 1}, {"TDet41", "QuickRep1", 2},
                 {"TDet41", "QuickRep2", 1}, {"TDet11", "QuickRep1", 0}, {"TDet11", "QuickRep80A", 0}};
    // The round without logos has to come first: the files written in the second one stay in the
    // folder.
    for (bool present : {false, true}) {
        if (present) {
            QImage logo(120, 60, QImage::Format_RGB32);
            logo.fill(Qt::darkGreen);
            // Both files are supplied before the forms of this round are created, so a form finds
            // its logo whichever of the two it reads.
            for (const char *f : {"LOGO1.JPG", "LOGO2.JPG"})
                ASSERT_TRUE(logo.save(QDir(inst.root()).filePath(QString::fromLatin1(f)), "JPG"));
        }
        for (const auto &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.form, c.report).arg(present).toStdString());
            auto form = createDocumentForm(QString::fromLatin1(c.form), *data, QString::fromLatin1(c.report));
            ASSERT_TRUE(form);
            const QString file = pdf(*form, QStringLiteral("logo-%1-%2-%3").arg(c.form, c.report).arg(present));
            // A missing logo file must leave the form printable, just without a picture; the
            // article check below confirms that the rest is still there.
            EXPECT_EQ(pictures(file), present ? c.withLogo : 0);
            // The ticket keeps its customer and totals under the logo.
            const QString text = flat(reporttest::pdfText(file));
            EXPECT_TRUE(text.contains(QStringLiteral("ARTICLE 1"))) << text.toStdString();
            // QuickRep2 is the ticket of models 3 and 4, where the logo stands above the customer
            // line and could push it out or cover it.
            if (QLatin1String(c.report) == QLatin1String("QuickRep2")) {
                EXPECT_TRUE(text.contains(QStringLiteral("Client : CLIENT COMPTOIR"))) << text.toStdString();
            }
        }
    }
}

TEST_F(Notes, ShortEightyMillimetreTicketPrintsTheNumberOnThreeDigits)
{
    saleWithHistory();
    const qint64 number = data->VENTES.fieldByName(QStringLiteral("BON_NUM")).value().toInt();
    // Pads with zeros to at least three digits: 7 becomes "007", while 1234 stays whole, as the
    // width is a minimum.
    const QString expected = QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
    auto b = createDocumentForm(QStringLiteral("TCAIS51"), *data, QStringLiteral("QuickRep80B"));
    ASSERT_TRUE(b);
    EXPECT_EQ(item(pages(*b).front(), "PageHeaderBand2", "N_FACT"), expected);
    // Ticket A keeps the display number.
    auto a = createDocumentForm(QStringLiteral("TCAIS51"), *data, QStringLiteral("QuickRep80A"));
    ASSERT_TRUE(a);
    // The two tickets of one sale take their number from different fields, so ticket A is compared
    // with BON_NUM2 as it stands.
    EXPECT_EQ(item(pages(*a).front(), "PageHeaderBand2", "N_FACT"),
              data->VENTES.fieldByName(QStringLiteral("BON_NUM2")).value().toString());
}

TEST_F(Notes, Model4NotesCarryTheirFixedPicture)
{
    if (!reporttest::hasTool("pdfimages"))
        GTEST_SKIP() << "pdfimages is not installed";
    saleWithHistory();
    // No LOGO1.JPG or LOGO2.JPG: only the form's own picture prints, on the model-4 notes.
    const struct {
        const char *form;
        // With no logo file in the folder, a count of 1 can come only from the form itself, and
        // the model 3 forms show the 0 beside it.
        int pictures;
    } cases[] = {{"TBVAL41", 1}, {"TBVAL421", 1}, {"TBVALR41", 1}, {"TBQT41", 1}, {"TBVAL31", 0}, {"TBQT31", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        ASSERT_TRUE(form);
        EXPECT_EQ(pictures(pdf(*form, QStringLiteral("fixed-%1").arg(c.form))), c.pictures);
        if (c.pictures) {
            // The quantity note has its picture in the summary band, the others in the page
            // footer. Comparing with a std::string compares the characters and not two pointers. A
            // picture item is reported by its size, here 120x32.
            EXPECT_EQ(item(pages(*form).back(), c.form == std::string("TBQT41") ? "SummaryBand1" : "PageFooterBand1",
                           "FIXED_PICTURE"),
                      "120x32");
        }
    }
}
