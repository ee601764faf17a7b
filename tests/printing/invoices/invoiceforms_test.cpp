// The invoice forms read back from their PDF and their laid-out pages: letterhead, lines, VAT
// table against the totals, amount in words, optional columns, carried-forward totals and the
// filler, and what a printer run records.
#include "core/amountwords.h"
#include "core/rules/vatshares.h"
#include "printing/invoices/invoiceforms.h"
#include "tests/printing/printingfixture.h"

#include <QImage>
#include <algorithm>

using namespace gc::test;
using namespace gc::printing;
using gc::report::Page;

namespace {

// Adds to the printing fixture one check of the table's geometry, made on a laid-out page and not
// on the form's design.
class InvoiceForms : public PrintingTest {
protected:
    // The shown column titles tile the titles' box from edge to edge, side by side, the
    // designation taking what the others leave; each line's text stays inside its column.
    static void columnsFillTheTable(const DocumentForm &form, const Page &p)
    {
        // The page must have a header and at least one line, since the first band of each name is
        // taken. One line is enough because its items give the column positions.
        const gc::report::BandRecord *header = p.bandsNamed(QStringLiteral("PageHeaderBand2")).front();
        const gc::report::BandRecord *line = p.bandsNamed(QStringLiteral("QRSubDetail2")).front();
        const gc::report::ItemRecord *box = header->item(QStringLiteral("TITLES_BOX"));
        ASSERT_TRUE(box);
        std::vector<std::pair<const gc::report::ItemRecord *, const gc::report::ItemRecord *>> shown; // title, text
        // A column C has its title C_T in the header and its text C in the line band. Columns
        // without a printed title are hidden and are left out.
        for (const Column &c : form.spec().columns)
            if (const gc::report::ItemRecord *title = header->item(c.name + QStringLiteral("_T")))
                shown.push_back({title, line->item(c.name)});
        ASSERT_GE(shown.size(), 2u);
        // The order of the columns in the spec need not be their order on paper, so the pairs are
        // sorted by left edge before being walked.
        std::sort(shown.begin(), shown.end(),
                  [](const auto &a, const auto &b) { return a.first->rect.left() < b.first->rect.left(); });
        // x is the right edge of the last title seen. Each title must begin exactly there, so a
        // gap or an overlap fails at the column that causes it.
        double x = box->rect.left();
        for (const auto &[title, text] : shown) {
            SCOPED_TRACE(title->name.toStdString());
            EXPECT_DOUBLE_EQ(title->rect.left(), x);
            EXPECT_GT(title->rect.width(), 20);
            // A title without its text in the line band ends the check here, before the pointer is
            // used.
            ASSERT_TRUE(text);
            EXPECT_GE(text->rect.left(), title->rect.left());
            EXPECT_LE(text->rect.right(), title->rect.right());
            x = title->rect.right();
        }
        // After the last column x must have reached the edge of the box, so the widths add up to
        // the whole table.
        EXPECT_DOUBLE_EQ(x, box->rect.right());
    }
};

// Lines at 19 % (with a line discount) and 9 %: MONT_HT_BRUT 3 x 100 + 2 x 50 = 400.
std::vector<PrintingTest::Line> twoRates() { return {{1, "3", "100", 19, "10"}, {2, "2", "50", 9}}; }

} // namespace

TEST_F(InvoiceForms, EachFormPrintsLetterheadLinesVatTableTotalsAndWords)
{
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    // The TFHT11 form serves models 1, 2 and 5, so it is tried on each of them.
    const struct {
        const char *form;
        int model;
        const char *firstTotal; // the first caption of the totals block
        // False for the two TFTTC forms, where the VAT table is not checked.
        bool vat;
    } cases[] = {
        {"TFHT11", 1, "Montant H.T Brut :", true}, {"TFHT11", 2, "Montant H.T Brut :", true},
        {"TFHT11", 5, "Montant H.T Brut :", true}, {"TFHTR11", 1, "Montant H.T Brut :", true},
        {"TFTTC11", 1, "Montant T.T.C :", false},  {"TFTTCR11", 1, "Montant T.T.C :", false},
        {"TFHT31", 3, "Montant   H.T :", true},    {"TFHTR31", 3, "Montant H.T Brut :", true},
        {"TFHT41", 4, "Montant   H.T :", true},    {"TFHTR41", 4, "Montant H.T Brut :", true},
    };
    const int id = sale(twoRates());
    select(id);
    // The amount is read from the document, so the words are checked against the stored total and
    // not against a figure worked out here.
    const gc::Money net = amount(data->VENTES, "MONT_NET");
    const QString words = gc::core::amountInWords(net.toShortString());
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 model %2").arg(c.form).arg(c.model).toStdString());
        // The model is stored before the form is created, because the form is built from the
        // company settings.
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        ASSERT_TRUE(form);
        // Form and model are both in the file name, so that TFHT11 on three models gives three
        // files.
        const QString text = reporttest::pdfText(pdf(*form, QStringLiteral("%1-%2").arg(c.form).arg(c.model)));
        EXPECT_TRUE(text.contains(QStringLiteral("FACTURE")));
        EXPECT_TRUE(text.contains(QStringLiteral("EPICERIE BETA")));
        EXPECT_TRUE(text.contains(QStringLiteral("ARTICLE 1")) && text.contains(QStringLiteral("ARTICLE 2")));
        // Runs of spaces are folded on both sides: some captions hold three spaces, and the text
        // extracted from a PDF need not keep them.
        EXPECT_TRUE(text.simplified().contains(QString::fromUtf8(c.firstTotal).simplified()));
        if (c.model == 1 || c.model == 2 || c.model == 5) {
            EXPECT_TRUE(text.contains(QStringLiteral("SARL ALPHA NEGOCE")));
            EXPECT_TRUE(text.contains(QStringLiteral("N°RC : 09/00-1234567B21")));
            EXPECT_TRUE(text.contains(QStringLiteral("Page 1")));
        } else if (c.model == 3) {
            // The firm block under the footer is the company's own.
            EXPECT_TRUE(text.contains(QStringLiteral("SARL ALPHA NEGOCE")));
            EXPECT_TRUE(text.contains(QStringLiteral("Email : contact@alpha.dz")));
            EXPECT_FALSE(text.contains(QStringLiteral("Quenmark")));
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("Commerce de gros alimentaire")));
            EXPECT_TRUE(text.contains(QStringLiteral("09019876543"))); // fiscal band under the footer
        }
        // The words of MONT_NET, on the page as in the PDF.
        const Page &p = pages(*form).front();
        EXPECT_EQ(flat(item(p, "PageFooterBand1", "WORDS")), words.simplified());
        // Only the first three words are looked for, as a long amount may be broken over several
        // lines in the PDF.
        EXPECT_TRUE(text.contains(words.simplified().section(u' ', 0, 2)));
        // The VAT table: 9 % first, then 19 %, a third row empty; it adds up to the document's VAT.
        if (c.vat) {
            // VAT_r_c is row r with rate, base and tax as its columns. At 9 % the base is 2 x 50 =
            // 100.00 and the tax 9.00.
            EXPECT_EQ(item(p, "PageFooterBand1", "VAT_1_1"), "9");
            EXPECT_EQ(item(p, "PageFooterBand1", "VAT_1_2"), "100.00");
            EXPECT_EQ(item(p, "PageFooterBand1", "VAT_1_3"), "9.00");
            EXPECT_EQ(item(p, "PageFooterBand1", "VAT_2_1"), "19");
            // 3 x 100 less the 10 % line discount gives 270.00, and 19 % of it is 51.30.
            EXPECT_EQ(item(p, "PageFooterBand1", "VAT_2_2"), "270.00");
            EXPECT_EQ(item(p, "PageFooterBand1", "VAT_2_3"), "51.30");
            EXPECT_EQ(item(p, "PageFooterBand1", "VAT_3_1"), "");
            // 9.00 + 51.30: the printed rows and the stored total must agree to the centime.
            EXPECT_EQ(amount(data->VENTES, "MONT_TVA2"), money("60.30"));
        }
    }
}

TEST_F(InvoiceForms, VatTableFollowsTheLineDiscountRateAndSignOfTheDocument)
{
    // Lines at a rate missing from the rate table still count; a credit note gives negative rows.
    const int credit = sale({{1, "2", "100", 19, "25"}, {2, "1", "40", 7}, {2, "1", "60", 7}}, -1);
    // The -1 makes the sale a credit note.
    select(credit);
    const auto rows = gc::core::vatRows(data->FBConnection1, credit);
    // Three lines give two rows: the two lines at 7 % are added together, and rows come in rising
    // order of rate.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rate, money("7"));
    // 40 + 60, with the sign of the document.
    EXPECT_EQ(rows[0].base, money("-100"));
    EXPECT_EQ(rows[0].vat, money("-7"));
    // 2 x 100 less 25 % is 150, and 19 % of it is 28.50, both negative on a credit note.
    EXPECT_EQ(rows[1].base, money("-150"));
    EXPECT_EQ(rows[1].vat, money("-28.50"));
    EXPECT_EQ(rows[0].vat + rows[1].vat, amount(data->VENTES, "MONT_TVA"));

    TFHT11 form(*data);
    const Page &p = pages(form).front();
    // The title follows the sign of the document as well; the form class is the same as for an
    // invoice.
    EXPECT_EQ(item(p, "PageHeaderBand2", "TITRE"), "AVOIR");
}

TEST_F(InvoiceForms, OptionalColumnsFollowTheCompanySettings)
{
    // Gives the article a lot to be found in the column and a price for PPA.
    exec(QStringLiteral("UPDATE ARTICLES SET LOT='LOT-77', PPA=150 WHERE ART_ID=1"));
    const int id = sale({{1, "1", "100"}});
    select(id);
    const struct {
        const char *form;
        const char *settings;
        // Only the columns named in a row are checked; the others are left open.
        std::vector<const char *> shown, hidden;
        // The same column can print another value: DT=1 gives the article's lot, while DT=2 with
        // ETS 'BARRES' gives "6130001". A null pointer skips the check.
        const char *lotText; // what the lot column prints, when shown
    } cases[] = {
        {"TFHT11", "MODEL=1, DT=0", {}, {"LOT_T", "DDP_T", "PPA_T", "REF_T"}, nullptr},
        {"TFHT11", "MODEL=1, DT=1", {"LOT_T", "DDP_T", "PPA_T"}, {"REF_T"}, "LOT-77"},
        {"TFHT11", "MODEL=2, DT=0", {"REF_T"}, {"LOT_T"}, nullptr},
        {"TFTTC11", "MODEL=1, DT=2, ETS='BARRES'", {"LOT_T", "DDP_T", "PPA_T"}, {}, "6130001"},
        {"TFHTR11", "MODEL=1, DT=1, FAX_2='1'", {"REF_T", "DDP_T", "PPA_T"}, {}, nullptr},
        {"TFHTR11", "MODEL=2, DT=1", {"REF_T"}, {"DDP_T", "PPA_T"}, nullptr},
        {"TFHTR11", "MODEL=5, DT=0", {"DDP_T", "PPA_T"}, {"REF_T"}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.form, c.settings).toStdString());
        setSociete(QString::fromLatin1(c.settings));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        const Page &p = pages(*form).front();
        // item() returns "<absent>" for an item that was not printed, which differs from one
        // printed with an empty text.
        for (const char *n : c.shown)
            EXPECT_NE(item(p, "PageHeaderBand2", n), "<absent>") << n;
        for (const char *n : c.hidden)
            EXPECT_EQ(item(p, "PageHeaderBand2", n), "<absent>") << n;
        if (c.lotText)
            EXPECT_EQ(item(p, "QRSubDetail2", "LOT"), c.lotText);
        // Run for every combination, since each hidden or shown column changes the width left to
        // the designation.
        columnsFillTheTable(*form, p);
    }
    // The lot column of TFHTR11 prints the article's lot under "N° Lot".
    setSociete(QStringLiteral("MODEL=1, DT=1, FAX_2='1'"));
    TFHTR11 form(*data);
    const Page &p = pages(form).front();
    // With FAX_2 at '1' the REF column is reused for the lot, so both its title and its text
    // change.
    EXPECT_EQ(item(p, "PageHeaderBand2", "REF_T"), "N° Lot");
    EXPECT_EQ(item(p, "QRSubDetail2", "REF"), "LOT-77");
    // Designations right-justified with PRM 1.
    setSociete(QStringLiteral("PRM=1"));
    TFHT11 right(*data);
    // The alignment is read on the form's own item, so no page has to be laid out. It is a set of
    // flags, hence the bit test.
    EXPECT_TRUE(static_cast<gc::report::TextItem *>(right.QuickRep1().item("DESIGN"))->alignment & Qt::AlignRight);
}

TEST_F(InvoiceForms, LetterheadRecentresWithoutPictureAndShowsActivityOrCapital)
{
    const int id = sale({{1, "1", "100"}});
    select(id);
    // The rows show an order of preference: a second activity shows both activities and hides the
    // capital even at 1500; without one, a capital above zero is printed; with neither, only the
    // rule is drawn.
    const struct {
        const char *settings;
        bool act1, capital, rule;
        // When there is no second activity the first one moves down into this slot, and ACTIVITE1
        // is not printed.
        const char *second; // the second activity slot
    } cases[] = {
        {"ACTIVITE_2=NULL, CAPITAL=0", false, false, true, "Commerce de gros alimentaire"},
        {"ACTIVITE_2=NULL, CAPITAL=1500", false, true, false, "Commerce de gros alimentaire"},
        {"ACTIVITE_2='Import export', CAPITAL=1500", true, false, false, "Import export"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        setSociete(QString::fromLatin1(c.settings));
        TFHT11 form(*data);
        const Page &p = pages(form).front();
        EXPECT_EQ(item(p, "PageHeaderBand2", "ACTIVITE1") != "<absent>", c.act1);
        EXPECT_EQ(item(p, "PageHeaderBand2", "CAP_LABEL") != "<absent>", c.capital);
        EXPECT_EQ(item(p, "PageHeaderBand2", "CAP_RULE") != "<absent>", c.rule);
        EXPECT_EQ(item(p, "PageHeaderBand2", "ACTIVITE2"), c.second);
        if (c.capital)
            EXPECT_EQ(item(p, "PageHeaderBand2", "CAP_VALUE"), "1,500.00");
        const auto *name = form.QuickRep1().item("QRDBText1");
        // Without the picture the company name starts at 23 and takes 700 of width.
        EXPECT_EQ(name->left, 23);
        EXPECT_EQ(name->width, 700);
        EXPECT_FALSE(form.QuickRep1().item("QRImage1")->enabled);
    }
    // With the picture: drawn at the top left, the company lines beside it.
    QImage logo(120, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(QDir(inst.root()).filePath("LOGO.JPG"), "JPG"));
    setSociete(QStringLiteral("MODEL=5"));
    TFHT11 form(*data);
    const Page &p = pages(form).front();
    // For a picture item() gives its size in pixels, which shows that the file was really loaded.
    EXPECT_EQ(item(p, "PageHeaderBand2", "QRImage1"), "120x100");
    // The name has moved right from its 23 without a picture, to leave room for it.
    EXPECT_GT(form.QuickRep1().item("QRDBText1")->left, 181);
    // A picture file that cannot be read stops the print.
    QFile bad(QDir(inst.root()).filePath("LOGO.JPG"));
    // The same file is overwritten, so the picture still exists but no longer decodes.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("not a picture");
    bad.close();
    // The error comes from the constructor, so no form exists and no page is ever begun.
    EXPECT_THROW(TFHT11 broken(*data), gc::report::ReportError);
}

TEST_F(InvoiceForms, RuleACarriesTheRunningTotalAndPrintsTheTotalsOnTheLastPageOnly)
{
    // Sixty lines of 10 each, enough for three pages.
    const int id = sale(manyLines(60));
    select(id);
    TFHT11 form(*data);
    const auto &ps = pages(form);
    ASSERT_EQ(ps.size(), 3u);
    // Total of the lines on the pages already seen, starting at zero.
    gc::Money before;
    for (const Page &p : ps) {
        SCOPED_TRACE(p.number);
        // Page numbers start at 1, and the page count was asserted above.
        const bool last = p.number == 3;
        // The first page has nothing to carry forward, so its header shows no such line.
        EXPECT_EQ(item(p, "PageHeaderBand2", "REPORT_L") != "<absent>", p.number > 1);
        if (p.number > 1)
            EXPECT_EQ(item(p, "PageHeaderBand2", "REPORT_SUM"), before.format(u"###,###,###,##0.00"));
        // The footer shows either the carried total or the document's totals, never both.
        EXPECT_EQ(item(p, "PageFooterBand1", "CARRIED_L") != "<absent>", !last);
        EXPECT_EQ(item(p, "PageFooterBand1", "MONT_TTC_L") != "<absent>", last);
        EXPECT_EQ(item(p, "PageFooterBand1", "VAT_T1") != "<absent>", last);
        EXPECT_EQ(item(p, "PageFooterBand1", "PAGE_NO") + "/" + item(p, "PageFooterBand1", "PP"),
                  QStringLiteral("Page %1/3").arg(p.number));
        const int linesHere = int(p.bandsNamed("QRSubDetail2").size());
        // The lines are counted on the page itself, so the test does not assume how many fit. The
        // header was compared before this addition and the footer is compared after it: what one
        // page carries out is what the next one brings in.
        before += gc::Money::fromInt(10 * linesHere);
        if (!last)
            EXPECT_EQ(item(p, "PageFooterBand1", "CARRIED_SUM"), before.format(u"###,###,###,##0.00"));
    }
    EXPECT_EQ(before, gc::Money::fromInt(600));
    EXPECT_EQ(item(ps.back(), "PageFooterBand1", "MONT_HT_BRUT"), "600.00"); // the totals are the document's
    // The filler strikes the rest of the last page: 3 x 500 - 60 x 20.
    ASSERT_EQ(ps.back().bandsNamed("DetailBand1").size(), 1u);
    EXPECT_EQ(int(ps.back().bandsNamed("DetailBand1").front()->rect.height()), 300);

    // A second print of the same form starts its pagination afresh.
    const auto &again = pages(form);
    EXPECT_EQ(again.size(), 3u);
    EXPECT_EQ(item(again.back(), "PageFooterBand1", "PP"), "3");
}

TEST_F(InvoiceForms, FillerHeightsOfBothRules)
{
    // Each filler is the page height 1123 less header, footer, lines at 20 each and the fixed
    // remainders. TFHT31 with 30 lines comes to -100 on one page, and the 500 of a second page
    // makes it 400.
    const struct {
        const char *form;
        int model, lines;
        const char *design;
        int pageCount, filler;
    } cases[] = {
        {"TFHT11", 1, 10, "", 1, 1123 - 360 - 183 - 200 - 83}, // 297
        {"TFHT11", 1, 1, "DESIGNATION LONGUE QUI TIENT SUR PLUSIEURS LIGNES DE LA COLONNE MOT MOT MOT MOT", 1,
         1123 - 360 - 183 - 83 - 0},                                      // height from the measure
        {"TFHT31", 3, 30, "", 2, 1123 - 290 - 160 - 90 - 600 - 83 + 500}, // 400
        {"TFHT31", 3, 25, "", 1, 1123 - 290 - 160 - 90 - 500 - 83},       // 0
        {"TFHT41", 4, 5, "", 1, 1123 - 312 - 203 - 25 - 100 - 83},        // 400
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 lines").arg(c.form).arg(c.lines).toStdString());
        std::vector<Line> lines;
        // All the lines are alike, so the used height depends only on their number and on the
        // wrapping of the designation.
        for (int i = 0; i < c.lines; ++i)
            lines.push_back({1, "1", "10", 19, "0", QString::fromLatin1(c.design)});
        const int id = sale(lines);
        select(id);
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        const auto &ps = pages(*form);
        ASSERT_EQ(int(ps.size()), c.pageCount);
        const auto filler = ps.back().bandsNamed("DetailBand1");
        int expected = c.filler;
        if (*c.design) {
            // The long designation wraps to n lines: rules n x 16 + 4, n x 18 + 2 of used height.
            const int n = form->lineTotal;
            ASSERT_GT(n, 1);
            EXPECT_EQ(form->usedHeight, n * 18 + 2);
            EXPECT_EQ(form->QuickRep1().band("QRSubDetail2")->height, n * 18 + 2);
            expected -= n * 18 + 2;
        }
        // With 25 lines on TFHT31 exactly nothing is left, and a band of zero height is not
        // printed at all.
        if (expected <= 0) {
            EXPECT_TRUE(filler.empty());
        } else {
            ASSERT_EQ(filler.size(), 1u);
            EXPECT_EQ(int(filler.front()->rect.height()), expected);
            // The vertical rule stops 3 short of the band's height.
            EXPECT_EQ(int(filler.front()->item("L0")->rect.height()), expected - 3);
        }
        EXPECT_NE(item(ps.back(), "PageFooterBand1", "MONT_TTC_L"), "<absent>");
        if (c.pageCount > 1) {
            EXPECT_EQ(item(ps.front(), "PageFooterBand1", "CARRIED_L"), "Total à Reporter HT :");
            EXPECT_EQ(item(ps.back(), "PageHeaderBand2", "REPORT_L"), "Report H.T :");
        }
        // Lifts the filter on this document before the next row adds and selects its own.
        data->VENTES.setFiltered(false);
    }
}

TEST_F(InvoiceForms, PrinterRunRecordsEachPrintButPreviewAndExportDoNot)
{
    const int id = sale(twoRates());
    select(id);
    // Kept for the comparison with the amount written in the log.
    const gc::Money ttc = amount(data->VENTES, "MONT_TTC");
    TFHT11 form(*data);
    // Neither writing a PDF nor laying out the pages counts as a print.
    pdf(form, "export");
    pages(form);
    EXPECT_EQ(logRows(id), 0);
    EXPECT_EQ(field(data->VENTES, "VALID"), "0");

    // Three copies are still one printer run: one log row, and NBL goes up by one.
    form.setCopies(3);
    printed(form, "one");
    EXPECT_EQ(logRows(id), 1);
    // Read from the open list, which must show the new count without being reopened by the test.
    EXPECT_EQ(field(data->VENTES, "NBL"), "1");
    EXPECT_EQ(field(data->VENTES, "VALID"), "3");
    printed(form, "two"); // at once: the log's key still differs
    EXPECT_EQ(logRows(id), 2);
    // The second run is checked in the database itself, so the count is stored and not only shown.
    EXPECT_EQ(query(QStringLiteral("SELECT NBL FROM BONS WHERE BON_ID=%1").arg(id)), "2");

    Connection sysco;
    openDatabase(sysco, inst.sysco());
    // MIN folds the two log rows into one line holding type, amount with tax, PC name and user.
    EXPECT_EQ(queryText(sysco,
                        QStringLiteral(
                            "SELECT MIN(TRIM(IMP_TP)) || '/' || MIN(MONT) || '/' || MIN(PC_NAME) || '/' || MIN(USER_ID)"
                            " FROM IMP WHERE BON_ID=%1")
                            .arg(id)),
              QStringLiteral("FACT/%1/%2/1").arg(ttc.toFixed(2), data->pcName()));

    // The log cannot be written: the print still counts on the document, and nobody is told
    // on the invoices.
    data->SYSCOConnection.close();
    // The connection now points into a folder that does not exist, so the next attempt to write
    // the log fails.
    data->SYSCOConnection.setDatabase(QDir(inst.root()).filePath("absent/SYSCO.GDB"));
    // The print has to go through and raise NBL to 3, even though its log row is lost.
    EXPECT_NO_THROW(printed(form, "three"));
    EXPECT_EQ(query(QStringLiteral("SELECT NBL FROM BONS WHERE BON_ID=%1").arg(id)), "3");

    // Models 3 and 4 record nothing.
    setSociete(QStringLiteral("MODEL=3"));
    // Built after the setting, so that the form sees model 3.
    TFHT31 three(*data);
    const QString before = query(QStringLiteral("SELECT NBL FROM BONS WHERE BON_ID=%1").arg(id));
    printed(three, "model3");
    EXPECT_EQ(query(QStringLiteral("SELECT NBL FROM BONS WHERE BON_ID=%1").arg(id)), before);
}

TEST_F(InvoiceForms, DocumentWithoutLinesPrintsOneEmptyLineAndAnEmptyVatTable)
{
    const int id = sale({});
    select(id);
    TFHT11 form(*data);
    const auto &ps = pages(form);
    ASSERT_EQ(ps.size(), 1u);
    // The line band is printed once although there is nothing to list, so the table keeps its
    // frame.
    EXPECT_EQ(ps.front().bandsNamed("QRSubDetail2").size(), 1u);
    EXPECT_EQ(item(ps.front(), "PageFooterBand1", "VAT_1_1"), "");
    // An empty selection prints no page at all.
    data->VENTES.setFilter(QStringLiteral("BON_ID=-1"));
    EXPECT_TRUE(pages(form).empty());
}

TEST_F(InvoiceForms, DocumentBarcodeOnAFormDecodesToThePrefixAndTheKey)
{
    if (!reporttest::hasTool("zbarimg"))
        GTEST_SKIP() << "zbarimg is not installed";
    const int id = sale({{1, "1", "100"}});
    select(id);
    // The spec is a copy, so the prefix set on it touches this form only, built straight from
    // DocumentForm.
    DocumentFormSpec spec = invoiceSpec(QStringLiteral("TFHT11"));
    spec.barcodePrefix = 2;
    DocumentForm form(*data, spec);
    const Page &p = pages(form).front();
    // The prefix is followed by the key padded with zeros to 12 digits, 13 in all: key 57 gives
    // 2000000000057.
    const QString expected = QStringLiteral("2%1").arg(id, 12, 10, QChar(u'0'));
    EXPECT_EQ(item(p, "PageHeaderBand2", "ARTBarre1"), expected);
    // Two resolutions, since the bars are rounded to whole pixels differently at each.
    for (double dpi : {300.0, 600.0}) {
        const QString file = QDir(inst.root()).filePath(QStringLiteral("page%1.png").arg(dpi));
        ASSERT_TRUE(gc::report::renderToImage(p, dpi).save(file));
        // With --raw the tool prints the decoded digits alone, without the kind of code, and
        // trimmed drops the line end. The whole output is compared, so a second code read on the
        // page would fail too.
        EXPECT_EQ(reporttest::runTool("zbarimg", {"--raw", "-q", file}).trimmed(), expected) << dpi;
    }
}
