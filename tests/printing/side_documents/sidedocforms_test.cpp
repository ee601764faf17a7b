// The purchase receipts, the production note, the delivery-note, order and quote prints and the
// transfer note, read back from their PDF and their laid-out pages: titles, parties, lines,
// totals, VAT table against the document's VAT, letterheads, and the page-filling rules just
// under and just over their page boundaries.
#include "core/amountwords.h"
#include "core/data2.h"
#include "core/rules/vatshares.h"
#include "printing/frame/tprndlg11.h"
#include "printing/pay/payforms.h"
#include "printing/purchases/purchaseforms.h"
#include "printing/side_documents/sidedocforms.h"
#include "tests/printing/printingfixture.h"

#include <QPushButton>
#include <QTimer>

using namespace gc::test;
using namespace gc::printing;
using gc::report::Page;

namespace {

// Fixture with two ways of making a document. Stock documents (purchases, transfers) have their
// lines written by SQL and are then confirmed, and they are selected by a filter on their key.
// Side documents (delivery notes, orders, quotes) are entered through their datasets and stay
// pending until the test calls rollbackSideDocuments. The readers at the end compare either the
// PDF text or the items of a laid-out page.
class SideForms : public PrintingTest {
protected:
    void SetUp() override
    {
        // The parent opens the database and sets up `data`, which the inserts below need.
        PrintingTest::SetUp();
        // Party 8 is the supplier of the purchases and orders, party 9 the annex that receives the
        // transfers. They are the default or explicit parties of the builders below.
        exec(QStringLiteral(
            "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, ADRESSE, CAT_ID) VALUES (8, 1, 'FOURNISSEUR GAMMA',"
            " 'Zone industrielle Rouiba', 1)"));
        exec(QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, ADRESSE, CAT_ID) VALUES (9, 0, 'ANNEXE OUEST',"
                            " 'Oran centre', 1)"));
        data->TIERS.refresh();
    }

    // A stock document (purchase, transfer) with its lines written as the entry screen leaves them.
    int stockDocument(gc::db::Dataset &header, gc::db::Dataset &lines, int tp, const std::vector<Line> &ls, int av = 1,
                      int party = 8)
    {
        // The header comes back in edit with its lines already written, so setting OK and posting
        // confirms a complete document.
        const int id = documentBeingEntered(header, tp, ls, av, party);
        header.fieldByName(QStringLiteral("OK")).setAsInteger(1);
        header.post();
        selectIn(header, lines, id);
        return id;
    }
    // Narrows the header to one document and then re-reads its lines. Tests call it a second time
    // after changing BONS by SQL, because the dataset would otherwise still hold the values from
    // before the update.
    void selectIn(gc::db::Dataset &header, gc::db::Dataset &lines, int id)
    {
        header.setFilter(QStringLiteral("BON_ID=%1").arg(id));
        header.setFiltered(true);
        header.refreshRecord();
        lines.refresh();
    }
    // A side document entered through its datasets and left pending in the side transaction.
    void sideDocument(gc::db::Dataset &header, gc::db::Dataset &lines, const std::vector<Line> &ls, int av = 1,
                      int party = 5)
    {
        // The header is posted before the first line is added. A failed ASSERT returns from this
        // helper only, not from the test that called it.
        ASSERT_TRUE(header.insert());
        header.fieldByName(QStringLiteral("AV")).setAsInteger(av);
        header.fieldByName(QStringLiteral("TIERE_ID")).setAsInteger(party);
        ASSERT_TRUE(header.post());
        for (const Line &l : ls) {
            addLine(lines, l.article, l.quantity, l.price);
            // A line at 19 % without discount stays as addLine left it; others are reopened for
            // their rate and discount. Wrapping the discount in a QByteArray compares its
            // characters, where two char pointers would compare addresses.
            if (l.rate != 19 || QByteArray(l.discount) != "0") {
                lines.edit();
                lines.fieldByName(QStringLiteral("TVA")).setAsInteger(l.rate);
                lines.fieldByName(QStringLiteral("RMS")).setAsMoney(money(l.discount));
                lines.post();
            }
        }
        header.refreshRecord();
    }
    // Runs of spaces and line breaks become one space, so a phrase can be searched for without
    // regard to the gaps the layout puts between words.
    QString text(DocumentForm &form, const QString &name) { return reporttest::pdfText(pdf(form, name)).simplified(); }
    // Tells whether an item was laid out, not whether it has text: an item printed with an empty
    // text still counts as shown, since the result differs from the "<absent>" marker.
    static bool shows(const Page &p, const char *band, const char *name) { return item(p, band, name) != "<absent>"; }
    // The height of the first filler band of the page, or -1 without one, which keeps a missing
    // band apart from a band of height 0.
    static int fillerHeight(const Page &p)
    {
        const auto f = p.bandsNamed("DetailBand1");
        return f.empty() ? -1 : int(f.front()->rect.height());
    }
};

// Amounts easy to follow through the tests: 3 x 100 less 10 % is 270 at 19 %, or 51.30 of VAT, and
// 2 x 50 is 100 at 9 %, or 9.00. The higher rate comes first, so a VAT table in rising order must
// have sorted them.
std::vector<PrintingTest::Line> twoRates() { return {{1, "3", "100", 19, "10"}, {2, "2", "50", 9}}; }

} // namespace

// Checks the dialog's captions, its result codes and default buttons, and the receipt form chosen
// for a company model. Models 3 and 4 have forms of their own, while 5 stands for a model without
// one and gets TFACH11.
TEST_F(SideForms, PurchaseDialogAnswersPreviewPrintOrCancel)
{
    TPrnDlg11 dialog(nullptr, data.get());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Impression"));
    const struct {
        QPushButton *button;
        const char *caption;
        int result;
    } cases[] = {
        {dialog.PrButton, "Aperçu", 1}, {dialog.PrintButton, "Imprimer", 6}, {dialog.CancelButton, "Annuler", 2}};
    for (const auto &c : cases) {
        EXPECT_EQ(c.button->text(), QString::fromUtf8(c.caption));
        // The click is queued before showModal blocks and is delivered once the dialog's event
        // loop runs. Without it the call would wait for a user.
        QTimer::singleShot(0, c.button, &QPushButton::click);
        EXPECT_EQ(dialog.showModal(), c.result);
    }
    EXPECT_EQ(dialog.enterButton(), dialog.PrButton);
    EXPECT_EQ(dialog.escButton(), dialog.CancelButton);
    EXPECT_EQ(TPrnDlg11::receiptForm(3), "TFACH31");
    EXPECT_EQ(TPrnDlg11::receiptForm(4), "TFACH41");
    EXPECT_EQ(TPrnDlg11::receiptForm(5), "TFACH11");
}

// Runs each receipt form against a purchase or a purchase credit note, on credit (mode 1) or in
// cash (mode 2). General texts are sought in the PDF, while the totals are read from the laid-out
// page, where each has a named item.
TEST_F(SideForms, PurchaseReceiptsPrintTheirTitleSupplierLinesAndTotals)
{
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    const struct {
        const char *form;
        int model;
        int av, reg;
        // False for the receipts without prices. For those the test expects no "P.U" and no total,
        // and skips the amount checks.
        bool valued;
    } cases[] = {
        {"TFACH11", 1, 1, 2, true},  {"TFACH11", 2, -1, 1, true}, {"TFACH31", 3, 1, 2, true},
        {"TFACH41", 4, -1, 1, true}, {"TBACH11", 1, 1, 2, false}, {"TBACH11", 2, -1, 2, false},
    };
    exec(QStringLiteral("UPDATE TIERS SET SOCIETE='FOURNISSEUR GAMMA' WHERE TIERE_ID=8"));
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 model %2 av %3").arg(c.form).arg(c.model).arg(c.av).toStdString());
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        const int id = stockDocument(data->ACHATS, data->ACH_LIG, 1, twoRates(), c.av);
        // Payment mode and supplier invoice number are written after the document was posted and
        // selected, hence the second selectIn: without it the form would read the old header.
        exec(QStringLiteral("UPDATE BONS SET REG_ID=%1, N_F_ACHAT='FG-778' WHERE BON_ID=%2").arg(c.reg).arg(id));
        selectIn(data->ACHATS, data->ACH_LIG, id);
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        ASSERT_TRUE(form);
        const QString t = text(*form, QStringLiteral("%1-%2-%3").arg(c.form).arg(c.model).arg(c.av));
        EXPECT_TRUE(t.contains(c.av == 1 ? QStringLiteral("BON DE RECEPTION") : QStringLiteral("AVOIR SUR ACHAT")));
        EXPECT_TRUE(t.contains(QStringLiteral("FOURNISSEUR GAMMA")));
        EXPECT_TRUE(t.contains(QStringLiteral("N° Origin")) && t.contains(QStringLiteral("FG-778")));
        EXPECT_TRUE(t.contains(QStringLiteral("ARTICLE 1")) && t.contains(QStringLiteral("ARTICLE 2")));
        // The reference column with model 2 only, on the forms that have one.
        EXPECT_EQ(t.contains(QStringLiteral("REF-001")), c.model == 2);
        // The page belongs to the form's report, so the form must outlive this reference.
        const Page &p = pages(*form).front();
        EXPECT_EQ(shows(p, "PageFooterBand1", "MONT_HT_L"), c.valued);
        if (!c.valued) {
            EXPECT_FALSE(t.contains(QStringLiteral("P.U")));
            continue;
        }
        // The amount before tax is printed without grouping, unlike the one with taxes below, so
        // the two need different format strings.
        EXPECT_EQ(item(p, "PageFooterBand1", "MONT_HT"), amount(data->ACHATS, "MONT_HT").format(u"0.00"));
        // With taxes before the stamp duty, then the stamp duty, then the net.
        EXPECT_EQ(item(p, "PageFooterBand1", "MONT_TTC_HT"),
                  (amount(data->ACHATS, "MONT_TT0") - amount(data->ACHATS, "TIMBRE")).format(u"###,###,###,##0.00"));
        // On credit (mode 1): no stamp duty and no net to pay.
        EXPECT_EQ(shows(p, "PageFooterBand1", "TIMBRE_L"), c.reg != 1);
        EXPECT_EQ(shows(p, "PageFooterBand1", "MONT_NET_L"), c.reg != 1);
        EXPECT_EQ(t.contains(QStringLiteral("Net à Payer")), c.reg != 1);
    }
}

// Guards the geometry of the totals block. The rows to look for come from the form's own
// specification, so a row added there is checked here without touching the test. Both ways of
// paying are covered for TFACH11, since credit hides the stamp duty and the net.
TEST_F(SideForms, TotalsFramesHoldEveryRowTheyShow)
{
    const struct {
        const char *form;
        int model, reg;
        bool purchase;
    } cases[] = {
        {"TFACH11", 1, 2, true}, {"TFACH11", 1, 1, true},  {"TFACH31", 3, 2, true},  {"TFACH41", 4, 1, true},
        {"TFHT11", 1, 2, false}, {"TFHTR11", 1, 2, false}, {"TFTTC11", 1, 2, false}, {"TFTTCR11", 1, 2, false},
        {"TFHT31", 3, 2, false}, {"TFHTR41", 4, 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 model %2 mode %3").arg(c.form).arg(c.model).arg(c.reg).toStdString());
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        int id;
        if (c.purchase) {
            id = stockDocument(data->ACHATS, data->ACH_LIG, 1, twoRates());
            exec(QStringLiteral("UPDATE BONS SET REG_ID=%1 WHERE BON_ID=%2").arg(c.reg).arg(id));
            selectIn(data->ACHATS, data->ACH_LIG, id);
        } else {
            // A payment discount as well: every row of the totals block shows.
            id = sale(twoRates());
            // Written by SQL after the sale was posted, so the select that follows is needed to
            // bring both discounts into VENTES.
            exec(QStringLiteral("UPDATE BONS SET ESC=2, ESCTTC=2 WHERE BON_ID=%1").arg(id));
            select(id);
        }
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        ASSERT_TRUE(form);
        // The last page is the one that carries the totals when a document runs over several.
        const Page &p = pages(*form).back();
        const auto footer = p.bandsNamed(QStringLiteral("PageFooterBand1"));
        ASSERT_EQ(footer.size(), 1u);
        const gc::report::ItemRecord *frame = footer.front()->item(QStringLiteral("TOTALS_FRAME"));
        ASSERT_TRUE(frame);
        int rows = 0;
        // Each total has up to two items, its caption named with "_L" and its value. One that was
        // not laid out is skipped, and those present must lie wholly inside the frame.
        for (const TotalRow &r : form->spec().totals)
            for (const QString &name : QStringList {r.field + QStringLiteral("_L"), r.field})
                if (const gc::report::ItemRecord *i = footer.front()->item(name)) {
                    // Counts values and not captions, so a row adds one at most. The check after
                    // the loop then fails if no value was found, where the frame checks alone
                    // would pass without having compared anything.
                    rows += name == r.field;
                    EXPECT_TRUE(frame->rect.contains(i->rect))
                        << name.toStdString() << " " << i->rect.bottom() << " outside the frame ending at "
                        << frame->rect.bottom();
                }
        EXPECT_GE(rows, 1);
    }
}

// Each line is worth 10.00, so a running total can be worked out from the number of lines on a
// page. 25 lines are the most that fit on one page here, and 26 must move the totals to a second.
TEST_F(SideForms, ValuedPurchaseReceiptCarriesItsTotalToItsLastPage)
{
    const struct {
        int lines;
        size_t pages;
        std::vector<bool> totalsOnPage;
    } cases[] = {{25, 1, {true}}, {26, 2, {false, true}}, {45, 2, {false, true}}, {61, 3, {false, false, true}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        stockDocument(data->ACHATS, data->ACH_LIG, 1, manyLines(c.lines));
        TFACH11 form(*data);
        const auto &ps = pages(form);
        ASSERT_EQ(ps.size(), c.pages);
        gc::Money before;
        for (const Page &p : ps) {
            SCOPED_TRACE(p.number);
            // Page numbers start at 1 and the table at 0. The page count asserted above keeps the
            // index within the table.
            const bool last = c.totalsOnPage[p.number - 1];
            EXPECT_EQ(shows(p, "PageFooterBand1", "MONT_HT_L"), last);
            EXPECT_EQ(shows(p, "PageFooterBand1", "CARRIED_L"), !last);
            EXPECT_EQ(shows(p, "PageHeaderBand2", "REPORT_L"), p.number > 1);
            if (p.number > 1) {
                EXPECT_EQ(item(p, "PageHeaderBand2", "REPORT_SUM"), before.format(u"0.00"));
            }
            // Up to here `before` holds the pages already passed, which is what this page must
            // bring forward; from here it includes this page, which is what it must carry over. If
            // page 1 held 20 lines, it would end with 200.00 and page 2 would open with 200.00.
            before += gc::Money::fromInt(10 * int(p.bandsNamed("QRSubDetail2").size()));
            if (!last) {
                EXPECT_EQ(item(p, "PageFooterBand1", "CARRIED_SUM"), before.format(u"0.00"));
            }
        }
        // The lines counted over all pages must give the whole document, so a line lost or printed
        // twice at a page break shows up here.
        EXPECT_EQ(before, gc::Money::fromInt(10 * c.lines));
    }
}

// The note prints through two detail bands: QRSubDetail2 for the product and QRSubDetail3 for its
// components. The test checks that each line lands in its band and that the product stands above,
// under a model without the reference column and under one with it.
TEST_F(SideForms, ProductionNoteListsTheProductThenItsComponentsThenTheTotals)
{
    newDocument(data->PROD, 1, 0);
    const int id = int(data->PROD.fieldByName(QStringLiteral("BON_ID")).value().toInt());
    const auto line = [&](int st, int article, int in, const char *q, const char *p) {
        exec(QStringLiteral(
                 "INSERT INTO BONS_LIG (BON_ID, LIG_ID, TP, AV, ST, ART_ID, IN_ART_ID, QUANTITE, PRIX, TVA, RMS)"
                 " VALUES (:B, GEN_ID(BONS_LIG_LIG_ID_GEN, 1), 0, 1, :ST, :A, :I, :Q, :P, 19, 0)"),
             {{QStringLiteral("B"), id},
              {QStringLiteral("ST"), st},
              {QStringLiteral("A"), article},
              {QStringLiteral("I"), in},
              {QStringLiteral("Q"), money(q)},
              {QStringLiteral("P"), money(p)}});
    };
    // ST is what separates the two kinds of line: 4 for the product, 0 for a component. The
    // component also names article 1 in IN_ART_ID, which ties it to the product.
    line(4, 1, 0, "10", "50"); // the product
    line(0, 2, 1, "20", "5");  // its component
    selectIn(data->PROD, data->PROD_LIG, id);
    for (int model : {1, 2}) {
        SCOPED_TRACE(model);
        setSociete(QStringLiteral("MODEL=%1").arg(model));
        TFPROD11 form(*data);
        const auto &ps = pages(form);
        ASSERT_EQ(ps.size(), 1u);
        const Page &p = ps.front();
        EXPECT_EQ(item(p, "PageHeaderBand2", "TITRE"), "BON DE PRODUCTION");
        ASSERT_EQ(p.bandsNamed("QRSubDetail2").size(), 1u);
        ASSERT_EQ(p.bandsNamed("QRSubDetail3").size(), 1u);
        EXPECT_EQ(p.bandsNamed("QRSubDetail2").front()->item("DESIGN")->text, "ARTICLE 1");
        EXPECT_EQ(p.bandsNamed("QRSubDetail3").front()->item("DESIGN_2")->text, "ARTICLE 2");
        // Compares positions on the page, since finding both bands would not prove which one is
        // printed first.
        EXPECT_LT(p.bandsNamed("QRSubDetail2").front()->rect.top(), p.bandsNamed("QRSubDetail3").front()->rect.top());
        // The reference shows on model 2, for the product only.
        EXPECT_EQ(p.bandsNamed("QRSubDetail2").front()->item("REF") != nullptr, model == 2);
        EXPECT_EQ(p.bandsNamed("QRSubDetail3").front()->item("REF_2"), nullptr);
        EXPECT_EQ(item(p, "PageFooterBand1", "MONT_HT"), amount(data->PROD, "MONT_HT").format(u"0.00"));
    }
}

// Prints a note that exists only in the side transaction, as a sale and as a credit note, on each
// delivery-note form. The forms with a VAT table are then checked against the rows worked out from
// the database and against the note's own VAT.
TEST_F(SideForms, DeliveryNotePrintsReadTheNoteBeingEnteredWithItsVatTable)
{
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    const struct {
        const char *form;
        int model;
        const char *title;
        bool vat;
    } cases[] = {
        {"TFBLV11", 1, "FACTURE", true},
        {"TFBLVTTC11", 1, "FACTURE", false},
        {"TFBLV31", 3, "FACTURE", true},
        {"TFBLV41", 4, "FACTURE", true},
        {"TBLIV11", 1, "Bon de livraison", true},
        {"TBLIVTTC11", 2, "Bon de livraison", false},
        {"TBLIV31", 3, "Bon de livraison", true},
        {"TBLIV41", 4, "Bon de livraison", true},
        {"TBLIVQT11", 1, "Bon de Livraison", false},
    };
    for (int av : {1, -1}) {
        // Entered, not committed: the prints read through the side documents' transaction.
        sideDocument(data->BLV, data->BLV_LIG, twoRates(), av);
        // Shows that the lines are not visible outside the side transaction. A form reading
        // through another one would therefore print an empty note, and the article checks below
        // would fail.
        ASSERT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM OTHERS_LIG")), QStringLiteral("0"));
        // The expected words come from the net of the dataset, once per note, because the net does
        // not depend on the form or the company model.
        const QString words = gc::core::amountInWords(amount(data->BLV, "MONT_NET").toShortString()).simplified();
        for (const auto &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 model %2 av %3").arg(c.form).arg(c.model).arg(av).toStdString());
            setSociete(QStringLiteral("MODEL=%1").arg(c.model));
            auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
            ASSERT_TRUE(form);
            const QString t = text(*form, QStringLiteral("%1-%2").arg(c.form).arg(av));
            EXPECT_TRUE(t.contains(av == 1 ? QString::fromLatin1(c.title) : QStringLiteral("AVOIR")));
            EXPECT_TRUE(t.contains(QStringLiteral("EPICERIE BETA")));
            EXPECT_TRUE(t.contains(QStringLiteral("ARTICLE 1")) && t.contains(QStringLiteral("ARTICLE 2")));
            const Page &p = pages(*form).front();
            if (!c.vat)
                continue;
            // Rates in rising order, bases after the line discount; the table adds up to the note's VAT.
            EXPECT_EQ(item(p, "PageFooterBand1", "VAT_1_1"), "9");
            // A table of two rates leaves the third row in place but blank, so the next check
            // expects an empty text and not "<absent>".
            EXPECT_EQ(item(p, "PageFooterBand1", "VAT_2_1"), "19");
            EXPECT_EQ(item(p, "PageFooterBand1", "VAT_3_1"), "");
            // The table name and the transaction are passed because these lines lie in OTHERS_LIG
            // and are still uncommitted.
            const auto rows =
                gc::core::vatRows(data->FBConnection1, data->BLV.fieldByName(QStringLiteral("BON_ID")).value(),
                                  QStringLiteral("OTHERS_LIG"), &data->sideTransaction());
            ASSERT_EQ(rows.size(), 2u);
            // The lines are the same for both signs, so the minus of a credit note comes from AV.
            // The bases are 2 x 50 = 100 and 3 x 100 less 10 % = 270, with a VAT of 9.00 + 51.30 =
            // 60.30.
            EXPECT_EQ(rows[0].base, money(av == 1 ? "100" : "-100"));
            EXPECT_EQ(rows[1].base, money(av == 1 ? "270" : "-270"));
            EXPECT_EQ(item(p, "PageFooterBand1", "VAT_2_2"), rows[1].base.format(u"###,###,###,##0.00"));
            EXPECT_EQ(rows[0].vat + rows[1].vat, amount(data->BLV, "MONT_TVA"));
            // The VAT the totals print is the table's, on a credit note too.
            EXPECT_EQ(rows[0].vat + rows[1].vat, amount(data->BLV, "MONT_TVA2"));
            // Both sides are reduced to single spaces, so a line break inside the printed words
            // does not matter.
            EXPECT_EQ(flat(item(p, "PageFooterBand1", "WORDS")), words);
        }
        // Drops the pending note before the one of the opposite sign is entered.
        data->rollbackSideDocuments();
    }
}

// The filler band takes up the height the lines leave free, which keeps the footer in place. The
// cases stand at no line, part of a page, exactly 25 lines and one more.
TEST_F(SideForms, RecordCountFillOfTheDeliveryNoteJustUnderAndOverAPage)
{
    // 1123 - 312 - 200 - 82 = 529 px are left for lines and filler. A line takes 21 px, so 10
    // lines leave 529 - 210 = 319. The 25 lines of a full group take 525 and get no filler at all,
    // and with 26 the one line on the second page leaves 508.
    const int base = 1123 - 312 - 200 - 82;
    const struct {
        int lines;
        size_t pages;
        int filler; // on the last page
        bool topEdge;
    } cases[] = {{0, 1, base, true}, {10, 1, base - 210, true}, {25, 1, 0, false}, {26, 2, base - 21, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        sideDocument(data->BLV, data->BLV_LIG, manyLines(c.lines));
        TBLIV11 form(*data);
        const auto &ps = pages(form);
        ASSERT_EQ(ps.size(), c.pages);
        // Read after pages(), which prepares the form first.
        EXPECT_EQ(form.fillerHeight, c.filler);
        EXPECT_EQ(form.DetailBand1->frame.top, c.topEdge);
        // The laid-out band is compared only where there are lines and a filler; the computed
        // height above is checked in every case.
        if (c.filler > 0 && c.lines > 0) {
            EXPECT_EQ(fillerHeight(ps.back()), c.filler);
            EXPECT_EQ(int(ps.back().bandsNamed("DetailBand1").front()->item("L0")->rect.height()),
                      c.filler - 2); // the record-count filler's 2 px inset
        }
        for (const Page &p : ps) {
            const bool last = p.number == int(c.pages);
            EXPECT_EQ(shows(p, "PageFooterBand1", "MONT_TTC_L"), last);
            EXPECT_EQ(shows(p, "PageFooterBand1", "CARRIED_L"), !last);
            EXPECT_EQ(shows(p, "PageHeaderBand2", "REPORT_L"), p.number > 1);
        }
        // Each case enters a note of its own, so the pending one is discarded first.
        data->rollbackSideDocuments();
    }
}

// One order to the supplier is printed under several company settings, which decide the columns:
// packages, reference or barcode, prices, and amounts with or without taxes. The order itself
// stays the same, so a difference between two prints comes from the form or the settings.
TEST_F(SideForms, PurchaseOrdersPrintQuantitiesValuesOrAConsultation)
{
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    // Gives article 1 a packing of 2 and a PPA of 175. Article 2 gets neither from this statement.
    exec(QStringLiteral("UPDATE ARTICLES SET QPC=2, PPA=175 WHERE ART_ID=1"));
    sideDocument(data->BCM, data->BCM_LIG, {{1, "4", "100"}, {2, "3", "50"}}, 1, 8);
    const struct {
        const char *form;
        const char *settings;
        const char *title;
        // Both lists are searched as plain substrings, so "Montant" among the absent words also
        // rules out "Montant H.T :" and "Montant T.T.C :".
        std::vector<const char *> present, absent;
    } cases[] = {
        {"TFBcm11",
         "MODEL=1",
         "Bon de Commande",
         {"Colis", "Cartons", "Etablie par :"},
         {"Référence", "REF-001", "Montant"}},
        {"TFBcm11.QuickRep2", "MODEL=2", "Consultation", {"Prix", "Référence", "REF-001"}, {"Cartons", "Montant"}},
        {"TFBcm11", "MODEL=5, ETS='BARRES'", "Bon de Commande", {"Référence", "6130001"}, {"REF-001"}},
        {"TFBcm21", "MODEL=1, DT=1", "Bon de Commande", {"PPA", "Montant T.T.C :"}, {"Colis"}},
        {"TFBcm21", "MODEL=1, DT=0", "Bon de Commande", {"Colis", "Montant H.T :"}, {"PPA"}},
        {"TFBcm31", "MODEL=3", "Bon de Commande", {"Cartons", "Colis"}, {"Montant", "Commerce de gros"}},
        {"TFBcm321", "MODEL=3", "Bon de Commande", {"Coulis", "Montant T.T.C :"}, {}},
        {"TFBcm41", "MODEL=4", "Bon de Commande", {"contact@alpha.dz", "Colis"}, {"Montant"}},
        {"TFBcm421", "MODEL=4", "Bon de Commande", {"Montant T.V.A :"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.form, c.settings).toStdString());
        setSociete(QString::fromLatin1(c.settings));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        ASSERT_TRUE(form);
        // The dot of "TFBcm11.QuickRep2" becomes an underscore in the file name. Cases of the same
        // form share one file, and each is read before the next one writes it.
        const QString t = text(*form, QStringLiteral("%1").arg(QString::fromLatin1(c.form).replace(u'.', u'_')));
        EXPECT_TRUE(t.contains(QString::fromLatin1(c.title)));
        EXPECT_TRUE(t.contains(QStringLiteral("FOURNISSEUR GAMMA")));
        EXPECT_TRUE(t.contains(QStringLiteral("ARTICLE 1")) && t.contains(QStringLiteral("ARTICLE 2")));
        for (const char *w : c.present)
            EXPECT_TRUE(t.contains(QString::fromUtf8(w))) << w;
        for (const char *w : c.absent)
            EXPECT_FALSE(t.contains(QString::fromUtf8(w))) << w;
    }
    // The packages: 4 of 2 make 2 cartons, 3 without packing none.
    TFBcm11 order(*data);
    const Page &p = pages(order).front();
    EXPECT_EQ(item(p, "PageFooterBand1", "LINES_SUM"), "02");
    // The second report has a qualified name, the same one that selects it through
    // createDocumentForm in the table above.
    EXPECT_EQ(order.QuickRep2().name, "TFBcm11.QuickRep2");
    data->rollbackSideDocuments();
}

// Follows one cash quote through three forms. The amount with taxes must appear both as the net to
// pay and in words, with the stamp counted a single time.
TEST_F(SideForms, QuotesPrintTheAmountWithTaxesAsNetToPayAndInWords)
{
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    sideDocument(data->DEVIS, data->DEVIS_LIG, twoRates());
    // A cash quote carries a stamp duty: the net to pay is the amount with taxes, stamp included.
    data->DEVIS.edit();
    data->DEVIS.fieldByName(QStringLiteral("REG_ID")).setAsInteger(2);
    data->DEVIS.fieldByName(QStringLiteral("TIMBRE")).setAsMoney(money("150"));
    data->DEVIS.post();
    // Fetches the record again after the post, so the totals compared below are those that include
    // the stamp.
    data->DEVIS.refreshRecord();
    const gc::Money ttc = amount(data->DEVIS, "MONT_TTC");
    // With the two lines this is 370.00 + 60.30 + 150.00 = 580.30. Checking it first separates a
    // wrong total in the database from a wrong print.
    ASSERT_EQ(ttc, amount(data->DEVIS, "MONT_HT") + amount(data->DEVIS, "MONT_TVA") + money("150"));
    const QString words = gc::core::amountInWords(ttc.toShortString()).simplified();
    for (const auto &[form, model] :
         std::vector<std::pair<QString, int>> {{"TFProf11", 1}, {"TFProf31", 3}, {"TFProf41", 4}}) {
        SCOPED_TRACE(form.toStdString());
        setSociete(QStringLiteral("MODEL=%1").arg(model));
        auto f = createDocumentForm(form, *data);
        ASSERT_TRUE(f);
        const QString t = text(*f, form);
        EXPECT_TRUE(t.contains(QStringLiteral("Proforma")));
        EXPECT_TRUE(t.contains(QStringLiteral("EPICERIE BETA")));
        const Page &p = pages(*f).front();
        EXPECT_EQ(flat(item(p, "PageFooterBand1", "WORDS")), words);
        EXPECT_EQ(item(p, "PageFooterBand1", "TIMBRE"), "150.00");
        // "Net à Payer" shows MONT_TTC, where the stamp is already counted once.
        QString net;
        // Goes through the items by hand and keeps the last one named MONT_TTC, where the item()
        // helper would stop at the first band that has one.
        for (const gc::report::BandRecord *b : p.bandsNamed("PageFooterBand1"))
            for (const auto &i : b->items)
                if (i.name == QLatin1String("MONT_TTC"))
                    net = i.text;
        EXPECT_EQ(net, ttc.format(u"###,###,###,##0.00"));
        EXPECT_EQ(item(p, "PageFooterBand1", "VAT_1_1"), "9");
        EXPECT_EQ(item(p, "PageFooterBand1", "VAT_2_1"), "19");
    }
    data->rollbackSideDocuments();
}

// A quote's line shows its discount: quantity x printed unit price less the printed discount is
// the printed amount, to the cent.
TEST_F(SideForms, QuoteLinesAreQuantityTimesPriceLessDiscount)
{
    // Lines picked for their rounding. 0.33 x 845.15 = 278.8995 gives 278.90, 2.5 % of it is
    // 6.9725 or 6.97, and 271.93 is left. 2.5 x 12.33 = 30.825 must become 30.83, and the line of
    // 1000 tests an amount in the millions.
    sideDocument(data->DEVIS, data->DEVIS_LIG,
                 {{1, "3", "100", 19, "10"},
                  {2, "0.33", "845.15", 9, "2.5"},
                  {1, "1000", "3579.78", 19, "2.5"},
                  {2, "2.5", "12.33", 9}});
    for (const auto &[form, model] :
         std::vector<std::pair<QString, int>> {{"TFProf11", 1}, {"TFProf31", 3}, {"TFProf41", 4}}) {
        SCOPED_TRACE(form.toStdString());
        setSociete(QStringLiteral("MODEL=%1").arg(model));
        auto f = createDocumentForm(form, *data);
        int n = 0;
        for (const Page &p : pages(*f)) {
            // Collects one column of the page from top to bottom. Bands without the item are
            // skipped, so an index means the same line in two columns only when no band lacks
            // either of them.
            const auto col = [&](const char *c) {
                QStringList out;
                for (const gc::report::BandRecord *b : p.bandsNamed("QRSubDetail2"))
                    if (const gc::report::ItemRecord *i = b->item(QString::fromLatin1(c)))
                        out << i->text;
                return out;
            };
            const QStringList qt = col("QT"), price = col("PRIX"), rms = col("RMS"), mont = col("MONT");
            ASSERT_EQ(rms.size(), mont.size());
            // `i` starts again on each page while `n` runs on over all of them.
            for (int i = 0; i < mont.size(); ++i, ++n) {
                // Grouping commas and spaces are removed before parsing. The result is
                // dereferenced directly, so each cell read here must hold a number.
                const auto m = [](QString t) { return *gc::Money::parse(t.remove(u',').remove(u' ')); };
                const gc::Money gross = (m(qt[i]) * m(price[i])).roundedHalfUp(2);
                // The order of rounding matters: first quantity x price to the cent, then the
                // discount taken on that rounded amount, also to the cent. Rounding just once at
                // the end could differ by a cent from what a reader works out on paper.
                EXPECT_EQ(m(mont[i]), gross - (gross * m(rms[i]) / 100).roundedHalfUp(2)) << i;
            }
        }
        // Without this count, a form that printed no lines would pass the loop unchecked.
        EXPECT_EQ(n, 4);
    }
    data->rollbackSideDocuments();
}

// The three companies differ by a digit in each field, so the form for letterhead 2 must show
// "NIF-2" and "RIB-2". The absence of the main company's name proves that the letterhead was
// replaced and not added to.
TEST_F(SideForms, QuotesUnderTheAlternativeLetterheadsPrintThatCompany)
{
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    gc::core::TData21 data2(*data);
    alternativeLetterheads(data2);
    sideDocument(data->DEVIS, data->DEVIS_LIG, twoRates());
    const QString words = gc::core::amountInWords(amount(data->DEVIS, "MONT_TTC").toShortString()).simplified();
    for (int i = 1; i <= 3; ++i) {
        // The final 1 is appended separately because QString::arg would read "%11" as place marker
        // number 11.
        const QString name = QStringLiteral("TFprof_%1").arg(i) + QLatin1Char('1');
        SCOPED_TRACE(name.toStdString());
        auto f = createDocumentForm(name, *data);
        ASSERT_TRUE(f);
        const QString t = text(*f, name);
        EXPECT_TRUE(t.contains(QStringLiteral("FILIALE %1 SARL").arg(i)));
        EXPECT_TRUE(t.contains(QStringLiteral("NIF-%1").arg(i)));
        EXPECT_TRUE(t.contains(QStringLiteral("RIB-%1").arg(i)));
        EXPECT_FALSE(t.contains(QStringLiteral("SARL ALPHA NEGOCE")));
        EXPECT_TRUE(t.contains(QStringLiteral("EPICERIE BETA")));
        // Compares the first three words only, since the PDF text can have other columns between
        // the lines of a longer phrase.
        EXPECT_TRUE(t.contains(words.section(u' ', 0, 2)));
        EXPECT_EQ(f->QuickRep1().page.paperMm.height() < 290, i == 1); // Letter is shorter than A4
    }
    data->rollbackSideDocuments();
}

// Tests the page rule as a plain function of line count and page, without printing. The counts fit
// 25 lines a page up to 150, where 51 lines end on page 3, and 30 a page from 181, where 181 end
// on page 7 and 1020 on page 34.
TEST_F(SideForms, QuoteUnderLetterheadOneShowsItsTotalsByLineCountAndPage)
{
    const auto layout = sideDocumentSpec(QStringLiteral("TFprof_11")).pageLayout;
    // The specification may come without such a rule, so it must be there before it is called.
    ASSERT_TRUE(layout);
    const struct {
        int lines, page;
        // Three answers are possible: totals shown, totals hidden, or no decision. The empty
        // value, expected at 151, 180 and 1021 lines, is the last one and does not equal false.
        std::optional<bool> totals;
    } cases[] = {{1, 1, true},    {25, 1, true},  {26, 1, false},   {26, 2, true},     {30, 1, false}, {50, 2, true},
                 {51, 2, false},  {51, 3, true},  {150, 5, false},  {150, 6, true},    {151, 1, {}},   {180, 9, {}},
                 {181, 6, false}, {181, 7, true}, {1020, 34, true}, {1020, 33, false}, {1021, 40, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 lines page %2").arg(c.lines).arg(c.page).toStdString());
        EXPECT_EQ(layout(c.lines, c.page), c.totals);
    }
}

// Covers a table with a zero rate: 1 x 50 at 0 % must still have its row, ahead of 2 x 100 less 10
// % = 180 at 19 %, whose VAT is 34.20. The same lines run with AV -1 must print -180.
TEST_F(SideForms, TransferNotePrintsTheAnnexItsVatTableAndTotals)
{
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    for (int av : {1, -1}) {
        SCOPED_TRACE(av);
        stockDocument(data->ANNEXE, data->ANX_LIG, 4, {{1, "2", "100", 19, "10"}, {2, "1", "50", 0}}, av, 9);
        TTRANSF11 form(*data);
        const QString t = text(form, QStringLiteral("TTRANSF11-%1").arg(av));
        EXPECT_TRUE(t.contains(av == 1 ? QStringLiteral("BON DE TRANSFER") : QStringLiteral("AVOIR TRANSFER")));
        EXPECT_TRUE(t.contains(QStringLiteral("Annexe :")) && t.contains(QStringLiteral("ANNEXE OUEST")));
        EXPECT_TRUE(t.contains(QStringLiteral("SARL ALPHA NEGOCE")));
        const Page &p = pages(form).front();
        EXPECT_EQ(item(p, "PageFooterBand1", "VAT_1_1"), "0");
        EXPECT_EQ(item(p, "PageFooterBand1", "VAT_2_1"), "19");
        EXPECT_EQ(item(p, "PageFooterBand1", "VAT_3_1"), "");
        EXPECT_EQ(item(p, "PageFooterBand1", "VAT_2_2"), money(av == 1 ? "180" : "-180").format(u"###,###,###,##0.00"));
        // No table or transaction is named here, unlike for the delivery note, because a
        // transfer's lines are written to BONS_LIG.
        const auto rows =
            gc::core::vatRows(data->FBConnection1, data->ANNEXE.fieldByName(QStringLiteral("BON_ID")).value());
        EXPECT_EQ(rows[0].vat + rows[1].vat, amount(data->ANNEXE, "MONT_TVA2"));
        EXPECT_EQ(flat(item(p, "PageFooterBand1", "WORDS")),
                  gc::core::amountInWords(amount(data->ANNEXE, "MONT_NET").toShortString()).simplified());
    }
}

// The filler depends on the lines of the last group of 25, not on the whole count: 28 lines leave
// 3 in that group and 529 - 63 = 466 px, and 45 leave 20 and 109 px. A full group has neither
// filler nor top edge.
TEST_F(SideForms, TransferNoteFillsByGroupsOfTwentyFiveAndCarriesToItsLastPage)
{
    const int base = 1123 - 312 - 200 - 82;
    const struct {
        int lines;
        int filler;
        bool topEdge;
        std::vector<bool> totalsOnPage;
    } cases[] = {{24, base - 21 * 24, true, {true}},
                 {25, 0, false, {true}},
                 {28, base - 21 * 3, true, {false, true}}, // filler of the second group, totals on the last page
                 {45, base - 21 * 20, true, {false, true}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        stockDocument(data->ANNEXE, data->ANX_LIG, 4, manyLines(c.lines), 1, 9);
        TTRANSF11 form(*data);
        const auto &ps = pages(form);
        EXPECT_EQ(form.fillerHeight, std::max(0, c.filler));
        EXPECT_EQ(form.DetailBand1->frame.top, c.topEdge);
        // Only a minimum of pages is required, so the lookup below has to cope with more pages
        // than the table lists.
        ASSERT_GE(ps.size(), c.totalsOnPage.size());
        for (const Page &p : ps) {
            SCOPED_TRACE(p.number);
            // A page beyond the table uses its last entry: with {false, true}, page 3 gives min(3,
            // 2) - 1 = 1, so true.
            const bool last = c.totalsOnPage[std::min<size_t>(p.number, c.totalsOnPage.size()) - 1];
            EXPECT_EQ(shows(p, "PageFooterBand1", "MONT_TTC_L"), last);
            EXPECT_EQ(shows(p, "PageFooterBand1", "CARRIED_L"), !last);
            EXPECT_EQ(shows(p, "PageHeaderBand2", "REPORT_L"), p.number > 1);
        }
    }
}

// A pay month of thirds: each printed amount is rounded once, and the totals add the printed
// rows, so that gains, deductions and net agree as read.
// A side delivery note paid in cash: its stamp row says the bracket its stamp was computed at.
TEST_F(SideForms, SideDeliveryNoteStampStatesItsRate)
{
    // One line of one piece, so the amount with tax is the price x 1.19: 29,750, 59,500 and
    // 107,100. Each falls into a different stamp bracket, and the caption must name its rate.
    const struct {
        const char *price;
        const char *caption;
    } cases[] = {{"25000", "Timbre (1%) :"}, {"50000", "Timbre (1.5%) :"}, {"90000", "Timbre (2%) :"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.price);
        sideDocument(data->BLV, data->BLV_LIG, {{1, "1", c.price, 19}}); // 19 % on top
        data->BLV.edit();
        // Mode 2 is cash, the payment that brings the stamp duty; the refresh after the post
        // fetches the stamp.
        data->BLV.fieldByName(QStringLiteral("REG_ID")).setAsInteger(2);
        data->BLV.post();
        data->BLV.refreshRecord();
        // A zero stamp would make the caption check below meaningless, so the test stops here in
        // that case.
        ASSERT_FALSE(amount(data->BLV, "TIMBRE").isZero());
        for (const auto &[form, model] : std::vector<std::pair<QString, int>> {{"TBLIV31", 3}, {"TFBLV11", 1}}) {
            SCOPED_TRACE(form.toStdString());
            setSociete(QStringLiteral("MODEL=%1").arg(model));
            auto f = createDocumentForm(form, *data);
            const Page &p = pages(*f).back();
            EXPECT_EQ(item(p, "PageFooterBand1", "TIMBRE_L"), QString::fromUtf8(c.caption));
        }
        data->rollbackSideDocuments();
    }
}

// Uses thirds so that rounding shows. Three rows of 1000 / 3 print 333.33 each and add up to
// 999.99, while adding them before rounding would give 1,000.00. The total must be the sum a
// reader gets from the rows, 39,651.38 and not 39,651.39.
TEST_F(SideForms, PaySlipTotalsAddThePrintedRows)
{
    gc::core::TData21 payroll(*data);
    for (gc::db::Dataset *ds : {&payroll.EMPLOYERS, &payroll.PAIES_TAB, &payroll.PAIES, &payroll.PAIES_LIG})
        ds->open();
    gc::db::Dataset &e = payroll.EMPLOYERS;
    ASSERT_TRUE(e.insert());
    e.fieldByName(QStringLiteral("NOM")).setAsString(QStringLiteral("BENALI KARIM"));
    ASSERT_TRUE(e.post());
    ASSERT_TRUE(payroll.PAIES.insert());
    payroll.PAIES.fieldByName(QStringLiteral("MOIS")).setAsInteger(3);
    ASSERT_TRUE(payroll.PAIES.post());
    const struct {
        // TP 1 makes an earning and -1 a deduction, which decides the column the amount is printed
        // in.
        int tp, calc;
        const char *base;
        int nbr, taux; // 0: empty
    } lines[] = {{1, 1, "38651.39", 0, 0}, {1, 1, "1000", 3, 1},        {1, 1, "1000", 3, 1},
                 {1, 1, "1000", 3, 1},     {-1, 2, "39651.39", 100, 9}, {-1, 1, "1000", 3, 1}};
    int id = 0;
    for (const auto &l : lines) {
        ASSERT_TRUE(payroll.PAIES_LIG.insert());
        payroll.PAIES_LIG.fieldByName(QStringLiteral("PAIE_ID")).setAsInteger(++id);
        payroll.PAIES_LIG.fieldByName(QStringLiteral("TP")).setAsInteger(l.tp);
        payroll.PAIES_LIG.fieldByName(QStringLiteral("CALC")).setAsInteger(l.calc);
        payroll.PAIES_LIG.fieldByName(QStringLiteral("BASE")).setAsMoney(money(l.base));
        // A 0 in the table leaves the field unset, which is different from storing a zero.
        if (l.nbr)
            payroll.PAIES_LIG.fieldByName(QStringLiteral("NBR")).setAsInteger(l.nbr);
        if (l.taux)
            payroll.PAIES_LIG.fieldByName(QStringLiteral("TAUX")).setAsInteger(l.taux);
        ASSERT_TRUE(payroll.PAIES_LIG.post());
    }
    // Narrows the employees to the one just entered, so that the slip is printed for that record.
    e.setFilter(QStringLiteral("EMP_ID=%1").arg(e.fieldByName(QStringLiteral("EMP_ID")).asInteger()));
    e.setFiltered(true);
    TPaye1 pay(payroll);
    // The month must be chosen before the report is prepared.
    ASSERT_TRUE(pay.setMonth(3));
    pay.QuickRep2().prepare();
    const Page &p = pay.QuickRep2().run(gc::report::PassKind::Preview).front();
    const auto sum = [&](const char *column) {
        gc::Money s;
        // An earning has no text under RETENUE and a deduction none under GAIN, so empty cells are
        // skipped before parsing.
        for (const gc::report::BandRecord *b : p.bandsNamed("QRSubDetail1"))
            if (const gc::report::ItemRecord *i = b->item(QString::fromLatin1(column)); i && !i->text.isEmpty())
                s += *gc::Money::parse(QString(i->text).remove(u','));
        return s;
    };
    const auto total = [&](const char *n) { return *gc::Money::parse(item(p, "PageFooterBand1", n).remove(u',')); };
    EXPECT_EQ(sum("GAIN"), money("39651.38")); // 38,651.39 + 3 x 333.33
    EXPECT_EQ(total("TOTAL_GAINS"), sum("GAIN"));
    EXPECT_EQ(sum("RETENUE"), money("3901.96")); // 9 % of 39,651.39 = 3,568.63, and 333.33
    EXPECT_EQ(total("TOTAL_RETENUES"), sum("RETENUE"));
    // 39,651.38 - 3,901.96 = 35,749.42, computed from the printed totals so that the slip agrees
    // with itself.
    EXPECT_EQ(total("NET"), total("TOTAL_GAINS") - total("TOTAL_RETENUES"));
}

// Two months are entered and three are asked for, so both the choice of the month and a month
// without pay are covered. The work certificate is then printed from the same form object and must
// carry the same place and date.
TEST_F(SideForms, PayDocumentsPrintTheChosenMonthAndAreSignedByTheCompany)
{
    gc::core::TData21 payroll(*data);
    // ANNEE is the year that appears beside the month name on the slip, as in "Mars 2026".
    setSociete(QStringLiteral("VILE='Blida', ANNEE=2026"));
    for (gc::db::Dataset *ds : {&payroll.EMPLOYERS, &payroll.PAIES_TAB, &payroll.PAIES, &payroll.PAIES_LIG})
        ds->open();
    gc::db::Dataset &e = payroll.EMPLOYERS;
    ASSERT_TRUE(e.insert());
    e.fieldByName(QStringLiteral("NOM")).setAsString(QStringLiteral("BENALI KARIM"));
    e.fieldByName(QStringLiteral("SAL_BASE")).setAsMoney(gc::Money::fromInt(30000));
    ASSERT_TRUE(e.post());
    const int empId = int(e.fieldByName(QStringLiteral("EMP_ID")).asInteger());
    // March: an earning, a deduction and a line that is neither; April: one earning.
    const auto month = [&](int m, std::vector<std::pair<int, int>> lines) {
        ASSERT_TRUE(payroll.PAIES.insert());
        payroll.PAIES.fieldByName(QStringLiteral("MOIS")).setAsInteger(m);
        payroll.PAIES.fieldByName(QStringLiteral("SAL_BASE")).setAsMoney(gc::Money::fromInt(30000));
        ASSERT_TRUE(payroll.PAIES.post());
        // PAIE_ID counts from 1 again in each month.
        int id = 0;
        for (const auto &[tp, base] : lines) {
            ASSERT_TRUE(payroll.PAIES_LIG.insert());
            payroll.PAIES_LIG.fieldByName(QStringLiteral("PAIE_ID")).setAsInteger(++id);
            payroll.PAIES_LIG.fieldByName(QStringLiteral("TP")).setAsInteger(tp);
            payroll.PAIES_LIG.fieldByName(QStringLiteral("BASE")).setAsMoney(gc::Money::fromInt(base));
            ASSERT_TRUE(payroll.PAIES_LIG.post());
        }
    };
    // The line with TP 0 must be listed but stay out of the totals: three lines, yet 30,000 -
    // 2,700 = 27,300.
    month(3, {{1, 30000}, {-1, 2700}, {0, 500}});
    month(4, {{1, 31000}});
    e.setFilter(QStringLiteral("EMP_ID=%1").arg(empId));
    e.setFiltered(true);

    TPaye1 pay(payroll);
    // A fixed date keeps the printed "31/03/2026" independent of the day the test runs.
    pay.printingDate = QDate(2026, 3, 31);
    const struct {
        int month;
        bool has;
        int lines;
        const char *name, *gains, *deductions, *net;
    } cases[] = {{3, true, 3, "Mars 2026", "30,000.00", "2,700.00", "27,300.00"},
                 {4, true, 1, "Avril 2026", "31,000.00", "0.00", "31,000.00"},
                 {5, false, 0, "Mai 2026", "0.00", "0.00", "0.00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.month);
        // May has no pay, so setMonth answers false, but the slip can still be prepared and gives
        // one page with the employee's name, no lines and zero totals.
        EXPECT_EQ(pay.setMonth(c.month), c.has);
        pay.QuickRep2().prepare();
        const auto &ps = pay.QuickRep2().run(gc::report::PassKind::Preview);
        ASSERT_EQ(ps.size(), 1u);
        const Page &p = ps.front();
        EXPECT_EQ(item(p, "TitleBand1", "MOIS"), QString::fromLatin1(c.name));
        EXPECT_EQ(item(p, "TitleBand1", "NOM"), "BENALI KARIM");
        EXPECT_EQ(int(p.bandsNamed("QRSubDetail1").size()), c.lines);
        EXPECT_EQ(item(p, "PageFooterBand1", "TOTAL_GAINS"), c.gains);
        EXPECT_EQ(item(p, "PageFooterBand1", "TOTAL_RETENUES"), c.deductions);
        EXPECT_EQ(item(p, "PageFooterBand1", "NET"), c.net);
        EXPECT_EQ(item(p, "PageFooterBand1", "A"), "Blida");
        EXPECT_EQ(item(p, "PageFooterBand1", "LE"), "31/03/2026");
    }
    pay.QuickRep1().prepare();
    const Page &cert = pay.QuickRep1().run(gc::report::PassKind::Preview).front();
    EXPECT_EQ(item(cert, "PageHeaderBand1", "TITRE"), "Attestation de Travail");
    EXPECT_EQ(item(cert, "DetailBand1", "SIGNATORY"), "SARL ALPHA NEGOCE"); // the company, not a customer
    EXPECT_EQ(item(cert, "DetailBand1", "NOM"), "BENALI KARIM");
    EXPECT_EQ(item(cert, "DetailBand1", "A"), "Blida");
    EXPECT_EQ(item(cert, "DetailBand1", "LE"), "31/03/2026");
    EXPECT_EQ(item(cert, "DetailBand1", "MOTIF"), "Dossier administratif");
}

// The expected page count is left open: whatever number of pages a quote takes, only the last may
// show the totals and the words, and the earlier ones must end with the running total.
TEST_F(SideForms, QuotesOverTwoPagesShowTheirTotalsOnTheLastOnly)
{
    const struct {
        const char *form;
        int model, lines;
        bool carried; // the pages before the last end with the running total
    } cases[] = {{"TFProf11", 1, 24, true},
                 {"TFProf11", 1, 30, true},
                 {"TFProf31", 3, 25, true},
                 {"TFProf31", 3, 26, true},
                 {"TFProf41", 4, 26, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 lines").arg(c.form).arg(c.lines).toStdString());
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        sideDocument(data->DEVIS, data->DEVIS_LIG, manyLines(c.lines));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        ASSERT_TRUE(form);
        const auto &ps = pages(*form);
        ASSERT_FALSE(ps.empty());
        for (const Page &p : ps) {
            SCOPED_TRACE(p.number);
            // Taken from the pages actually laid out, so a quote that fits on one page must show
            // its totals there and nothing carried or brought forward.
            const bool last = p.number == int(ps.size());
            EXPECT_EQ(shows(p, "PageFooterBand1", "MONT_HT_L"), last);
            EXPECT_EQ(shows(p, "PageFooterBand1", "WORDS"), last);
            EXPECT_EQ(shows(p, "PageFooterBand1", "CARRIED_L"), c.carried && !last);
            EXPECT_EQ(shows(p, "PageHeaderBand2", "REPORT_L"), c.carried && p.number > 1);
        }
        // Discards the pending quote, so that each case starts with its own.
        data->rollbackSideDocuments();
    }
}
