// Two-pass page filling (carried totals, record-count filler), events per pass, AfterPrint on
// printer passes only, page count known after prepare.
#include "platform/report/report.h"
#include "platform/report/reportdata.h"
#include "platform/report/textlayout.h"
#include "tests/platform/report/testsupport.h"

#include <QPrinter>
#include <algorithm>
#include <gtest/gtest.h>

using namespace gc;
using namespace gc::report;

namespace {

// Shared fixture. QTest-style setup runs before each test body, and dir gives each test its own
// temporary folder for PDF output, removed along with the fixture, so fixed file names such as
// a.pdf cannot collide between tests.
class ReportPassTest : public ::testing::Test {
protected:
    // Fonts and printers need a Qt application object, so it must exist before a test body builds
    // a report.
    void SetUp() override { reporttest::ensureQtApp(); }
    QTemporaryDir dir;
};

// A small invoice form paginated with carried-forward totals: 20-pixel lines, a header of 360 and a
// footer of 183 on A4 with 10 mm margins (504 pixels of lines per page), the page count written into
// PP during the first pass, and a filler band with a diagonal that closes the last page.
struct InvoiceForm {
    // doc and lines are declared before report, which holds pointers to both, so they are
    // destroyed after it. The callbacks set in the constructor capture this, so a form must stay
    // where it was built and not be copied.
    MemoryData doc {"VENTES", {"BON_ID"}};
    MemoryData lines {"VEN_LIG", {"BON_ID", "DESIGN", "MONT_HT"}};
    Report report;
    // Form variables, kept across passes.
    int firstPass = 0;
    // Pixels taken by the lines over all pages of the first pass, 20 for each line: 60 lines give
    // 1200. It stops growing once firstPass is 1, so later passes reuse the same total.
    int used = 0;
    // Last page number seen during the first pass. From the second pass on it is the page total
    // that tells the last page from the others.
    int pp = 0;
    Label *ppLabel, *reportLabel, *carriedLabel, *totalsLabel;
    ExprText *reportSum, *carriedSum;
    Band *filler;
    Shape *diagonal;

    explicit InvoiceForm(int lineCount)
    {
        doc.addValues({1});
        for (int i = 1; i <= lineCount; ++i)
            lines.addValues({1, QStringLiteral("ARTICLE %1").arg(i), Money::fromInt(i)});
        // Ties the lines to the current doc record by BON_ID. Both sides hold 1 here, so all the
        // lines belong to the single invoice.
        lines.setMaster(&doc, "BON_ID", "BON_ID");

        report.page = PageSetup::a4().margins(6.4, 10, 6.4, 10);
        report.master = &doc;
        report.printIfEmpty = false;
        Band &head = report.addBand(BandKind::PageHeader, "PageHeaderBand2", 360);
        reportLabel = &head.add<Label>("ReportHT", "Report H.T :");
        reportLabel->setGeometry(400, 330, 100, 20);
        Band &line = report.addSubDetail("QRSubDetail2", 20, &lines);
        line.add<DataText>("DESIGN", &lines, "DESIGN").setGeometry(0, 0, 300, 20);
        // Added after the line band because its master must point to that band, although it sits
        // in the header. The header prints before its page's lines, so the sum shown there is the
        // total of the earlier pages.
        reportSum = &head.add<ExprText>("ReportSum", "SUM(VEN_LIG.MONT_HT)");
        reportSum->master = &line;
        reportSum->mask = "###,###,###,##0.00";
        reportSum->setGeometry(500, 330, 100, 20);
        // Starts at height 0, so the first pass measures the lines alone. The band prints after
        // the last line, which lets its afterPrint act as the end-of-lines hook.
        filler = &report.addBand(BandKind::Detail, "DetailBand1", 0);
        diagonal = &filler->add<Shape>("L0", Shape::Diagonal);
        diagonal->setGeometry(0, 0, 780, 0);
        Band &foot = report.addBand(BandKind::PageFooter, "PageFooterBand1", 183);
        carriedLabel = &foot.add<Label>("Carried", "Total à Reporter HT :");
        carriedLabel->setGeometry(400, 10, 150, 20);
        // Same expression and master as ReportSum, but the footer prints after its page's lines,
        // so the sum includes them. With 25 lines a page, page 1 shows 325 here and page 2 repeats
        // 325 at its top.
        carriedSum = &foot.add<ExprText>("CarriedSum", "SUM(VEN_LIG.MONT_HT)");
        carriedSum->master = &line;
        carriedSum->mask = "###,###,###,##0.00";
        carriedSum->setGeometry(550, 10, 100, 20);
        totalsLabel = &foot.add<Label>("Totals", "Montant HT");
        totalsLabel->setGeometry(400, 40, 150, 20);
        auto &page = foot.add<SysData>("PageNo", SysData::PageNumber);
        page.prefix = "Page ";
        page.setGeometry(600, 160, 60, 20);
        ppLabel = &foot.add<Label>("PP", "00");
        ppLabel->setGeometry(660, 160, 40, 20);

        line.beforePrint = [this](Band &, bool &) {
            if (firstPass == 0)
                used += 20;
        };
        // Sets the items' visibility before the page is laid out. In the first pass pp equals
        // page, so carried is false throughout and each page shows the totals. With pp at 3, the
        // second pass gives carried totals on pages 1 and 2 and the final totals on page 3.
        report.onStartPage = [this](Report &r, int page) {
            if (firstPass == 0) {
                pp = page;
                ppLabel->caption = QString::number(pp);
            }
            reportLabel->enabled = reportSum->enabled = page > 1;
            const bool carried = page < pp;
            carriedLabel->enabled = carriedSum->enabled = carried;
            totalsLabel->enabled = !carried;
        };
        // Computes the filler height from the finished line count. The band has already printed
        // when this runs, so the new height takes effect in the next pass; that is why the tests
        // call prepare() before run(). Later passes arrive at the same value, since pp and used no
        // longer change.
        filler->afterPrint = [this](Band &b, bool) {
            firstPass = 1;
            int h;
            if (pp == 1)
                h = report.pageHeightPx() - 360 - 183 - used - 83;
            else if (report.pageNumber() < pp)
                h = 0;
            else
                h = pp * 500 - used;
            b.height = std::max(0, h);
            diagonal->height = b.height - 3;
        };
    }
};

// Formats an expected value with the same mask as the form's sums, so the tests compare the
// printed text without spelling out separators.
QString amount(int whole) { return Money::fromInt(whole).format(u"###,###,###,##0.00"); }

} // namespace

TEST_F(ReportPassTest, SinglePageInvoiceFillsItsLastPage)
{
    InvoiceForm f(10);
    f.report.prepare();
    EXPECT_EQ(f.used, 200);
    // The first pass printed the filler at height 0; this is the height its afterPrint left behind
    // for the preview pass below.
    EXPECT_EQ(f.filler->height, 1123 - 360 - 183 - 200 - 83); // 297
    f.report.run(PassKind::Preview);
    ASSERT_EQ(f.report.pageCount(), 1);
    const Page &p = f.report.pages()[0];
    const BandRecord *filler = p.bandsNamed("DetailBand1").front();
    EXPECT_DOUBLE_EQ(filler->rect.height(), 297);
    // The diagonal is kept 3 pixels shorter than its band, 297 - 3.
    EXPECT_DOUBLE_EQ(filler->item("L0")->rect.height(), 294);
    // The filler starts exactly where the tenth line ends, with no gap between them.
    EXPECT_DOUBLE_EQ(filler->rect.top(), p.bandsNamed("QRSubDetail2").back()->rect.bottom());
    EXPECT_FALSE(p.hasItem("Carried"));
    EXPECT_TRUE(p.hasItem("Totals"));
    EXPECT_FALSE(p.hasItem("ReportHT"));
}

TEST_F(ReportPassTest, CarriedTotalsOnEveryPageButTheLastAndAFilledLastPage)
{
    InvoiceForm f(60); // 25 lines a page: 25, 25, 10
    f.report.prepare();
    EXPECT_EQ(f.pp, 3);
    EXPECT_EQ(f.filler->height, 3 * 500 - 1200);
    const std::vector<Page> &pages = f.report.run(PassKind::Preview);
    ASSERT_EQ(pages.size(), 3u);
    // The amounts are 1, 2, 3 and so on, so the total of the first n lines is n(n + 1) / 2: 325
    // after 25 lines and 1275 after 50.
    const int sum25 = 25 * 26 / 2, sum50 = 50 * 51 / 2, sum60 = 60 * 61 / 2;
    // Pages 1 and 2 end with the running total; pages 2 and 3 start with the previous pages' total.
    EXPECT_EQ(pages[0].text("Carried"), "Total à Reporter HT :");
    EXPECT_EQ(pages[0].text("CarriedSum"), amount(sum25));
    EXPECT_FALSE(pages[0].hasItem("ReportSum"));
    EXPECT_EQ(pages[1].text("ReportSum"), amount(sum25));
    EXPECT_EQ(pages[1].text("CarriedSum"), amount(sum50));
    EXPECT_EQ(pages[2].text("ReportSum"), amount(sum50));
    EXPECT_FALSE(pages[2].hasItem("Carried"));
    EXPECT_TRUE(pages[2].hasItem("Totals"));
    EXPECT_FALSE(pages[1].hasItem("Totals"));
    // "Page n / N" from page 1 on, N from the first pass.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[i].text("PageNo"), QStringLiteral("Page %1").arg(i + 1));
        // The second pass leaves the caption alone, so page 1 already shows the total 3 rather
        // than its own number.
        EXPECT_EQ(pages[i].text("PP"), "3");
    }
    // The filler closes page 3 right after its 10 lines.
    const auto fill = pages[2].bandsNamed("DetailBand1");
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_DOUBLE_EQ(fill.front()->rect.height(), 300);
    EXPECT_EQ(pages[2].bandsNamed("QRSubDetail2").size(), 10u);
    (void)sum60;
}

// The record-count fill: the filler's height set in the report's BeforePrint from the number of
// lines, 21 pixels a line and 25 lines a page.
TEST_F(ReportPassTest, RecordCountFilling)
{
    struct Case {
        int lines;
        int pages;
        int filler;
        bool topEdge;
    };
    // The base is 1123 - 312 - 200 - 82 = 529. Ten lines leave 529 - 210 = 319. With 26 lines one
    // falls on page 2, leaving 529 + 525 - 546 = 508. 25 and 200 lines fill their last page, so
    // the filler is 0.
    const Case cases[] = {
        {0, 1, 529, true}, {10, 1, 319, true}, {25, 1, 0, false}, {26, 2, 529 - 21, true}, {200, 8, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        MemoryData doc("BLV", {"ID"});
        doc.addValues({1});
        MemoryData lines("BLV_LIG", {"ID", "N"});
        for (int i = 0; i < c.lines; ++i)
            lines.addValues({1, i});
        lines.setMaster(&doc, "ID", "ID");
        Report r;
        r.page = PageSetup::a4().margins(6.4, 10, 6.4, 10);
        r.master = &doc;
        Band &head = r.addBand(BandKind::PageHeader, "head", 312);
        r.addSubDetail("line", 21, &lines);
        Band &filler = r.addBand(BandKind::Detail, "filler", 0);
        Shape &l0 = filler.add<Shape>("L0", Shape::Diagonal);
        Band &foot = r.addBand(BandKind::PageFooter, "foot", 200);
        // Runs at the start of each pass, before layout, so the height is right from the first
        // pass and needs no measuring. It depends on the record count alone and gives the same
        // result each time.
        r.beforePrint = [&](Report &rep) {
            const int n = lines.recordCount();
            const int base = rep.pageHeightPx() - head.height - foot.height - 0 - 82;
            int h = base - 21 * n;
            // Adds back the 525 pixels of each full page before the last one. k is the number of
            // those pages: 26 to 50 lines give k = 1, 176 to 200 give k = 7. Up to 25 lines no k
            // matches and h stays at base - 21 * n.
            for (int k = 1; k <= 7; ++k)
                if (n > 25 * k && n <= 25 * (k + 1))
                    h = base + 525 * k - 21 * n;
            // A last page with exactly 25 lines has no room to fill. An empty document is not
            // full, though 0 % 25 is 0, hence the n > 0 test; it gets the whole 529.
            const bool full = (n > 0 && n % 25 == 0 && n <= 175) || n >= 200;
            if (full)
                h = 0;
            filler.height = h;
            filler.frame.top = !full;
            l0.setGeometry(0, 0, 700, h - 2);
        };
        r.prepare();
        const std::vector<Page> &pages = r.run(PassKind::Export);
        ASSERT_EQ(int(pages.size()), c.pages);
        EXPECT_EQ(filler.height, c.filler);
        const auto f = pages.back().bandsNamed("filler");
        // A filler of height 0 leaves no record on the page, so the edge and the diagonal are
        // checked just for the cases with a height.
        if (c.filler > 0) {
            ASSERT_EQ(f.size(), 1u);
            EXPECT_DOUBLE_EQ(f.front()->rect.height(), c.filler);
            EXPECT_DOUBLE_EQ(f.front()->item("L0")->rect.height(), c.filler - 2);
            // The top edge closing the table of lines is drawn across the band.
            const QRectF band = f.front()->rect;
            // Looks for a line going from the band's top left to its top right corner, compared
            // exactly and in that direction.
            const bool edge = std::any_of(pages.back().ops.begin(), pages.back().ops.end(), [&](const DrawOp &op) {
                return op.kind == DrawOp::Line && op.line().p1() == band.topLeft() && op.line().p2() == band.topRight();
            });
            EXPECT_EQ(edge, c.topEdge);
        } else {
            EXPECT_TRUE(f.empty());
        }
    }
}

TEST_F(ReportPassTest, EveryOutputIsANewPassAndAfterPrintOnlyFollowsPrinterPasses)
{
    MemoryData d("D", {"N"});
    d.addValues({1});
    Report r;
    r.master = &d;
    r.addBand(BandKind::Detail, "detail", 20).add<DataText>("n", &d, "N").setGeometry(0, 0, 50, 20);
    int before = 0, after = 0, bandPrints = 0;
    r.beforePrint = [&](Report &) { ++before; };
    r.afterPrint = [&](Report &) { ++after; };
    r.band("detail")->beforePrint = [&](Band &, bool &) { ++bandPrints; };

    r.prepare();
    r.run(PassKind::Preview);
    r.exportPdf(dir.filePath("a.pdf"));
    // Prepare, preview and PDF export have all run by now without calling afterPrint.
    EXPECT_EQ(after, 0);
    QPrinter pdfPrinter;
    pdfPrinter.setOutputFormat(QPrinter::PdfFormat);
    pdfPrinter.setOutputFileName(dir.filePath("printed.pdf"));
    // The printer writes to a PDF file, yet this counts as a printer pass, unlike exportPdf()
    // above.
    r.printTo(pdfPrinter);
    EXPECT_EQ(after, 1);
    // One call for each of the four outputs: prepare, preview, export and print. The single record
    // makes the detail band's count the same.
    EXPECT_EQ(before, 4);
    EXPECT_EQ(bandPrints, 4);
    EXPECT_EQ(r.passCount(), 4);
    EXPECT_TRUE(QFile::exists(dir.filePath("printed.pdf")));
}

TEST_F(ReportPassTest, CopiesPrintTheSamePagesAgainAfterOneGeneration)
{
    MemoryData d("D", {"N"});
    d.addValues({1});
    d.addValues({2});
    Report r;
    // At 50 mm, about 189 pixels, a page has room for one 150-pixel band, so the two records make
    // two pages.
    r.page = PageSetup::custom(100, 50);
    r.master = &d;
    r.addBand(BandKind::Detail, "detail", 150);
    r.copies = 3;
    int after = 0, before = 0;
    r.beforePrint = [&](Report &) { ++before; };
    r.afterPrint = [&](Report &) { ++after; };
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("copies.pdf"));
    r.printTo(printer);
    // Three copies still take one generation: both report events fire once, and the copies repeat
    // the finished pages.
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    // The event counts above are checked even without the tool; just the page count of the file is
    // skipped.
    if (!reporttest::hasTool("pdfinfo"))
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    EXPECT_EQ(reporttest::pdfPageCount(dir.filePath("copies.pdf")), 2 * 3);
}

TEST_F(ReportPassTest, PageCountPrintsOnPageOneAndIsKnownAfterPrepare)
{
    MemoryData d("D", {"N"});
    for (int i = 0; i < 7; ++i)
        d.addValues({i});
    Report r;
    r.page = PageSetup::custom(100, 100);
    r.master = &d;
    r.addBand(BandKind::Detail, "detail", 150);
    Band &foot = r.addBand(BandKind::PageFooter, "foot", 30);
    auto &count = foot.add<SysData>("count", SysData::PageCount);
    count.prefix = "/";
    count.setGeometry(0, 0, 60, 20);
    r.prepare();
    // A page of 100 mm is about 378 pixels. Two bands of 150 and the footer of 30 fit and a third
    // band does not, so 7 records take 2 + 2 + 2 + 1.
    EXPECT_EQ(r.pageCount(), 4);
    // Every page, in what it records and in what it draws.
    for (const Page &p : r.pages()) {
        // The total is not known while page 1 is being laid out, so this checks that the final
        // value reaches both the item record and the drawing operation on the early pages too.
        EXPECT_EQ(p.text("count"), "/4") << p.number;
        EXPECT_TRUE(std::any_of(p.ops.begin(), p.ops.end(), [](const DrawOp &op) {
            return op.kind == DrawOp::Text && op.text == "/4";
        })) << p.number;
    }
    r.exportPdf(dir.filePath("count.pdf"));
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // pdftotext ends each page with a form feed, so the first piece is the text of page 1.
    const QStringList pages = reporttest::pdfText(dir.filePath("count.pdf")).split(u'\f');
    EXPECT_TRUE(pages[0].contains("/4")) << pages[0].toStdString();
}

namespace {

// What a page draws, operation by operation, as text: two layouts draw the same when these match.
QString drawn(const std::vector<Page> &pages)
{
    QString out;
    for (const Page &p : pages) {
        out += QStringLiteral("page %1\n").arg(p.number);
        for (const DrawOp &op : p.ops) {
            // A line is described by its two end points instead of op.rect. Its width or height
            // may be 0 or negative, which keeps the direction of the line in the comparison.
            const QRectF r = op.kind == DrawOp::Line ? QRectF(op.line().p1(), op.line().p2()) : op.rect;
            out += QStringLiteral("%1 %2,%3 %4x%5 \"%6\" %7 %8 %9 %10 %11\n")
                       .arg(int(op.kind))
                       .arg(r.left())
                       .arg(r.top())
                       .arg(r.width())
                       .arg(r.height())
                       .arg(op.text, op.font.toString())
                       .arg(op.flags)
                       .arg(op.shrunkFrom)
                       .arg(op.pen.color().name(QColor::HexArgb), op.brush().color().name(QColor::HexArgb));
        }
    }
    return out;
}

// Switches the global record-keeping setting for one scope. The old value is saved in the
// initializer, before the body changes it, and the destructor puts it back even when a failed
// assertion leaves the test early.
struct RecordsSetting {
    explicit RecordsSetting(ItemRecords r) : before(itemRecords()) { setItemRecords(r); }
    ~RecordsSetting() { setItemRecords(before); }
    ItemRecords before;
};

} // namespace

// The program lays its previews and prints out without keeping what each item printed; the pages
// draw exactly what they draw with it, and the sheet export, which reads the records, still has them.
TEST_F(ReportPassTest, PagesDrawTheSameWhetherOrNotTheyKeepWhatEachItemPrinted)
{
    MemoryData d("D", {"N", "DESIGN", "MONT"});
    // The run of X varies from 20 to 79 characters, so the texts wrap to different numbers of
    // lines and the bands stretch by different amounts. That makes page breaks depend on text
    // measurement, where the two settings could differ.
    for (int i = 1; i <= 150; ++i)
        d.addValues(
            {i, QString(QStringLiteral("ARTICLE %1 ").arg(i) + QString(20 + i % 60, u'X') + QStringLiteral(" FIN")),
             Money::fromInt(i * 1234567)});
    Report r;
    r.master = &d;
    Band &detail = r.addBand(BandKind::Detail, "detail", 20);
    detail.color = QColor(230, 230, 230);
    auto &design = detail.add<DataText>("DESIGN", &d, "DESIGN");
    design.setGeometry(0, 0, 200, 20);
    design.wordWrap = design.autoStretch = true;
    auto &mont = detail.add<DataText>("MONT", &d, "MONT");
    mont.mask = "###,###,###,##0.00";
    mont.alignment = Qt::AlignRight;
    mont.setGeometry(220, 0, 120, 20);
    Band &foot = r.addBand(BandKind::PageFooter, "foot", 30);
    auto &count = foot.add<SysData>("count", SysData::PageCount);
    count.prefix = "Pages : ";
    count.setGeometry(0, 0, 120, 20);

    for (PassKind kind : {PassKind::Prepare, PassKind::Preview, PassKind::Print, PassKind::Export}) {
        SCOPED_TRACE(int(kind));
        // Separate copies, because both results come from the same report and must be compared
        // after its second run.
        std::vector<Page> kept, drawnOnly;
        {
            RecordsSetting s(ItemRecords::EveryPass);
            kept = r.run(kind);
        }
        {
            RecordsSetting s(ItemRecords::ExportsOnly);
            drawnOnly = r.run(kind);
        }
        // Ensures that the comparison covers several pages, so that page breaks and repeated
        // footers are part of it.
        ASSERT_GT(kept.size(), 3u);
        EXPECT_EQ(drawn(drawnOnly), drawn(kept));
        // The closing quote is part of the searched text, so a total that merely begins with the
        // same digits does not match.
        EXPECT_TRUE(drawn(kept).contains(QStringLiteral("\"Pages : %1\"").arg(kept.size())));
        if (kind == PassKind::Export) {
            // An export keeps its records under both settings, so the full dumps can be compared,
            // not just the drawing.
            EXPECT_EQ(dumpPages(drawnOnly), dumpPages(kept));
        } else {
            for (const Page &p : drawnOnly)
                EXPECT_TRUE(p.bands.empty()) << p.number;
            // Confirms that the records exist under EveryPass; without this, the empty bands above
            // could pass with record keeping broken in both modes.
            EXPECT_TRUE(kept.front().hasItem("DESIGN"));
        }
    }
}
