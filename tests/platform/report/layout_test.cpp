// Page layout: band order, stretching, groups, empty and missing masters, page breaks, columns, rolls.
#include "platform/report/report.h"
#include "platform/report/reportdata.h"
#include "platform/report/textlayout.h"
#include "tests/platform/report/testsupport.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace gc;
using namespace gc::report;

namespace {

// Measuring text with QFont needs a Qt application object, so it is set up before each test body
// runs.
class ReportLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { reporttest::ensureQtApp(); }
};

// The bands of all pages as "name" in print order.
QStringList bandNames(const Report &r)
{
    // Page limits are lost in this flat list; tests that care where a page ends look at the pages
    // themselves.
    QStringList names;
    for (const Page &p : r.pages())
        for (const BandRecord &b : p.bands)
            names << b.name;
    return names;
}

// Two orders, handed over by pointer because detail data and reports keep the address of their
// master. The caller must hold the result until the report has been prepared.
std::unique_ptr<MemoryData> orders()
{
    auto d = std::make_unique<MemoryData>(QStringLiteral("BONS"), QStringList {"BON_ID", "NUM"});
    d->addValues({1, "A1"});
    d->addValues({2, "A2"});
    return d;
}

} // namespace

TEST_F(ReportLayoutTest, SubDetailsPrintBeforeTheirMastersDetailInPageOrder)
{
    auto master = orders();
    MemoryData lines("LIGNES", {"BON_ID", "ART"});
    lines.addValues({1, "x"});
    lines.addValues({1, "y"});
    lines.addValues({2, "z"});
    lines.setMaster(master.get(), "BON_ID", "BON_ID");
    MemoryData pays("REGL", {"BON_ID", "MONT"});
    // Order 1 has no payment, so its "pay" band must be missing from the printed order.
    pays.addValues({2, Money::fromInt(5)});
    pays.setMaster(master.get(), "BON_ID", "BON_ID");

    Report r;
    r.page = PageSetup::a4().margins(6.4, 10, 6.4, 10);
    r.master = master.get();
    r.addBand(BandKind::PageHeader, "head", 50);
    r.addBand(BandKind::Title, "title", 20);
    r.addBand(BandKind::ColumnHeader, "cols", 20);
    Band &l = r.addSubDetail("line", 18, &lines);
    // Header and footer belong to the sub-detail: they enclose the lines of one master row and
    // print again for the next row that has lines.
    l.addHeader("lineHead", 10);
    l.addFooter("lineFoot", 10);
    l.add<DataText>("art", &lines, "ART").setGeometry(0, 0, 100, 18);
    r.addSubDetail("pay", 18, &pays);
    r.addBand(BandKind::Detail, "detail", 30).add<DataText>("num", master.get(), "NUM").setGeometry(0, 0, 100, 18);
    r.addBand(BandKind::Summary, "summary", 20);
    Band &foot = r.addBand(BandKind::PageFooter, "foot", 40);
    foot.addChild("footChild", 15);
    r.prepare();

    // Order 1 prints x and y between lineHead and lineFoot, then its detail. Order 2 prints z the
    // same way, then its payment, then its detail. The sub-details follow the order in which they
    // were added.
    EXPECT_EQ(bandNames(r),
              (QStringList {"head", "title", "cols", "lineHead", "line", "line", "lineFoot", "detail", "lineHead",
                            "line", "lineFoot", "pay", "detail", "summary", "foot", "footChild"}));
    const Page &p = r.pages().front();
    // The footer and its child end at the bottom margin.
    const BandRecord *child = p.bandsNamed("footChild").front();
    // The bottom edge is 297 - 10 = 287 mm down the page. The child, 15 px high, ends there, and
    // the 40 px footer ends where the child begins.
    EXPECT_NEAR(child->rect.bottom(), mmToPx(297 - 10), 0.01);
    EXPECT_NEAR(p.bandsNamed("foot").front()->rect.bottom(), child->rect.top(), 0.01);
    EXPECT_EQ(p.bandsNamed("line")[1]->items.front().text, "y");
    EXPECT_EQ(p.bandsNamed("detail")[1]->items.front().text, "A2");
}

// A report whose detail is a caption prints it above the lines it heads, row after row: the
// captions and lines alternate in that order down the pages, a page break included.
TEST_F(ReportLayoutTest, DetailFirstPrintsEachCaptionAboveItsOwnLines)
{
    MemoryData fam("FAMILS", {"FAM_ID", "NOM"});
    fam.addValues({1, "BOISSONS"});
    fam.addValues({2, "VIDE"});
    fam.addValues({3, "ÉPICERIE"});
    MemoryData art("ARTICLES", {"FAM_ID", "DESIGN"});
    for (int i = 0; i < 40; ++i)
        art.addValues({1, QStringLiteral("B%1").arg(i)});
    art.addValues({3, "E0"});
    art.addValues({3, "E1"});
    art.setMaster(&fam, "FAM_ID", "FAM_ID");
    Report r;
    r.page = PageSetup::a4().margins(6.4, 10, 6.4, 10);
    r.master = &fam;
    // With this order the master's detail prints before its sub-detail, although the sub-detail
    // band is added first here.
    r.rowOrder = RowOrder::DetailFirst;
    Band &line = r.addSubDetail("line", 30, &art);
    line.add<DataText>("design", &art, "DESIGN").setGeometry(0, 0, 100, 18);
    auto &n = line.add<ExprText>("n", "COUNT");
    // COUNT follows the band named as its master, so it counts printed lines and not families.
    // Nothing resets it, so family 3 goes on at 41 after the 40 lines of family 1.
    n.master = &line;
    n.setGeometry(110, 0, 40, 18);
    line.addFooter("groupTotal", 15);
    r.addBand(BandKind::Detail, "caption", 20).add<DataText>("nom", &fam, "NOM").setGeometry(0, 0, 100, 18);
    r.addBand(BandKind::Summary, "total", 15);
    r.prepare();
    // The 40 lines of 30 px alone take 1200 px, more than the 1123 px of an A4 page, so a page
    // break falls among the lines.
    ASSERT_GE(r.pageCount(), 2);

    // Each line is under the caption of its own family, and the pages go down in that order.
    QString caption;
    double lastTop = -1;
    int page = 0;
    QStringList order, numbers;
    for (const Page &p : r.pages()) {
        ++page;
        // Positions start again at the top of each page, so the comparison must start again as
        // well; -1 lets a band at 0 pass.
        lastTop = -1;
        for (const BandRecord &b : p.bands) {
            EXPECT_GT(b.rect.top(), lastTop) << b.name.toStdString() << " page " << page;
            lastTop = b.rect.top();
            if (b.name == "caption") {
                caption = b.items.front().text;
                order << caption;
            } else if (b.name == "line") {
                const QString d = b.items.front().text;
                // Articles begin with the first letter of their family, B or E. The accented É of
                // the caption is compared as the plain E used in the article names.
                EXPECT_EQ(d.left(1), caption.left(1) == "É" ? QString("E") : caption.left(1)) << d.toStdString();
                numbers << b.items[1].text;
            } else if (b.name == "groupTotal") {
                order << "total";
            }
        }
    }
    // VIDE has no article: its caption is followed by no total, since the footer of a sub-detail
    // needs at least one line.
    EXPECT_EQ(order, (QStringList {"BOISSONS", "total", "VIDE", "ÉPICERIE", "total"}));
    // The lines are numbered from 1 to the last, across the families and the pages.
    ASSERT_EQ(numbers.size(), 42);
    EXPECT_EQ(numbers.front(), "1");
    EXPECT_EQ(numbers.back(), "42");
}

TEST_F(ReportLayoutTest, SubDetailPrintIfEmptyPrintsOneEmptyLine)
{
    auto master = orders();
    MemoryData lines("LIGNES", {"BON_ID", "ART"});
    lines.addValues({1, "x"});
    lines.setMaster(master.get(), "BON_ID", "BON_ID");
    Report r;
    r.master = master.get();
    Band &l = r.addSubDetail("line", 18, &lines);
    // Order 2 has no line. With the option set on the band it still prints one, with its data text
    // blank, and must not repeat the "x" left from order 1.
    l.printIfEmpty = true;
    l.add<DataText>("art", &lines, "ART").setGeometry(0, 0, 100, 18);
    r.addBand(BandKind::Detail, "detail", 10);
    r.prepare();
    const auto ls = r.pages().front().bandsNamed("line");
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_EQ(ls[0]->items.front().text, "x");
    EXPECT_EQ(ls[1]->items.front().text, "");
}

TEST_F(ReportLayoutTest, WrappedTextStretchesItsBandAsMeasured)
{
    MemoryData d("ART", {"DESIGN"});
    const QString longText =
        QStringLiteral("POUTRELLE ACIER GALVANISE TRES LONGUE DESIGNATION QUI NE TIENT PAS SUR UNE LIGNE");
    d.addValues({longText});
    d.addValues({"COURT"});
    Report r;
    r.master = &d;
    Band &b = r.addBand(BandKind::Detail, "detail", 18);
    auto &t = b.add<DataText>("design", &d, "DESIGN");
    t.setGeometry(10, 2, 150, 16);
    // Both are needed: wrapping breaks the text at 150 px, and stretching lets the item and its
    // band grow past their set height.
    t.wordWrap = t.autoStretch = true;
    r.prepare();

    const int n = lineCount(longText, t.font, 150);
    ASSERT_GT(n, 2);
    const auto bands = r.pages().front().bandsNamed("detail");
    // The item starts 2 px down the band and its height is rounded up once for the whole text, not
    // line by line. Rounding each line would make long texts too tall.
    const double expected = 2 + std::ceil(n * lineHeight(t.font));
    EXPECT_DOUBLE_EQ(bands[0]->rect.height(), expected);
    // The record keeps the text with its wrapping as line breaks, so n lines hold n - 1 of them.
    EXPECT_EQ(bands[0]->items.front().text.count(u'\n') + 1, n);
    EXPECT_DOUBLE_EQ(bands[1]->rect.top(), bands[0]->rect.bottom());
    // The stretch belongs to one row: the short text after it is back at the set 18 px.
    EXPECT_DOUBLE_EQ(bands[1]->rect.height(), 18);
}

TEST_F(ReportLayoutTest, WrappedLinesPrintAtTheirLineSpacing)
{
    // Arabic in the designation font, whose own line height is larger than the form's pitch.
    const QString text = QStringLiteral("زيت الزيتون البكر الممتاز معصور على البارد قارورة زجاجية سعة لتر واحد");
    // A spacing of 0 leaves the pitch to the font's own line height; 18 px replaces it even where
    // the font asks for more.
    for (const double spacing : {0.0, 18.0}) {
        SCOPED_TRACE(spacing);
        MemoryData d("ART", {"DESIGN"});
        d.addValues({text});
        Report r;
        r.master = &d;
        Band &b = r.addBand(BandKind::Detail, "detail", 18);
        auto &t = b.add<DataText>("design", &d, "DESIGN");
        t.font = reportFont(arabicFontFamily(), 9);
        t.setGeometry(0, 1, 120, 16);
        t.wordWrap = t.autoStretch = true;
        t.lineSpacing = spacing;
        r.prepare();
        const int n = lineCount(text, t.font, 120);
        ASSERT_GT(n, 2);
        const double pitch = spacing > 0 ? spacing : lineHeight(t.font);
        const Page &page = r.pages().front();
        const auto bands = page.bandsNamed("detail");
        // The 1 is the item's top within the band. With three lines at 18 px the band is 1 + 54 =
        // 55 px high and the lines start 1, 19 and 37 px down.
        EXPECT_DOUBLE_EQ(bands[0]->rect.height(), 1 + std::ceil(n * pitch));
        // Each line drawn one pitch under the one before, all inside the band.
        std::vector<QRectF> drawn;
        for (const DrawOp &op : page.ops)
            if (op.kind == DrawOp::Text)
                drawn.push_back(op.rect);
        // A wrapped text is drawn with one operation per line, which is what makes a fixed pitch
        // possible.
        ASSERT_EQ(int(drawn.size()), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_DOUBLE_EQ(drawn[i].top(), bands[0]->rect.top() + 1 + i * pitch);
            EXPECT_DOUBLE_EQ(drawn[i].height(), pitch);
            // Rounding in the drawn positions may cost up to one pixel at the lower edge.
            EXPECT_LE(drawn[i].bottom(), bands[0]->rect.bottom() + 1);
        }
    }
}

TEST_F(ReportLayoutTest, LineCountWrapsLikeTheDrawnText)
{
    const QFont f = reportFont(latinFontFamily(), 10);
    // Empty text counts as no line at all, not as one blank line.
    EXPECT_EQ(lineCount(QString(), f, 100), 0);
    EXPECT_EQ(lineCount("ABC", f, 100), 1);
    EXPECT_EQ(lineCount("UN\nDEUX", f, 100), 2);
    // The wrapped lines are the text's words, none wider than the column.
    const QStringList lines = wrapText("AAAA BBBB CCCC DDDD EEEE FFFF", f, 60);
    EXPECT_GT(lines.size(), 1);
    // The space at a break belongs to neither line, so joining with single spaces gives back the
    // text exactly.
    EXPECT_EQ(lines.join(u' '), "AAAA BBBB CCCC DDDD EEEE FFFF");
    // Fonts are sized in whole 96-dpi pixels: 10 pt is 13 px, 8 pt is 11 px.
    EXPECT_EQ(reportFont(latinFontFamily(), 10).pixelSize(), 13);
    // A point is 96/72 px: 10 points give 13.33 and round down to 13, while 8 points give 10.67
    // and round up to 11.
    EXPECT_EQ(reportFont(latinFontFamily(), 8).pixelSize(), 11);
}

// The measures kept between calls answer what the font's own metrics and a text layout answer:
// the same width for the same text in the same font (another size or weight measured apart), a
// line that fits or not to the pixel, and the same lines as the layout at and around the edge.
TEST_F(ReportLayoutTest, KeptMeasuresAnswerAsTheFontAndTheLayoutDo)
{
    // Each line of `text` wrapped by a text layout at `width`, trailing spaces dropped.
    const auto laidOut = [](const QString &text, const QFont &f, double width) {
        QStringList lines;
        QTextLayout layout(text, toReportPixels(f));
        QTextOption opt;
        // Breaks fall between words where possible and inside a word that is wider than the line
        // by itself, as happens to the row of W below.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1.0, width));
            QString part = text.mid(line.textStart(), line.textLength());
            // The layout counts the spaces at a break as part of the line before it; wrapText does
            // not return them, so they are cut before comparing.
            while (part.endsWith(u' '))
                part.chop(1);
            lines << part;
        }
        layout.endLayout();
        return lines;
    };
    const QString texts[] = {QStringLiteral("ETABLISSEMENTS CONCURRENTS DU GRAND COMMERCE"),
                             QStringLiteral("-9,999,999,999.99"),
                             QStringLiteral("31/12/2026"),
                             QStringLiteral("SARL AFIFI  "),
                             QStringLiteral("WWWWWWWWWWWW"),
                             QStringLiteral("1 234 (5%)")};
    for (const double points : {8.0, 9.0, 10.0}) {
        for (const bool bold : {false, true}) {
            const QFont f = reportFont(latinFontFamily(), points, bold);
            const QFontMetricsF metrics(f);
            for (const QString &text : texts) {
                const double natural = metrics.horizontalAdvance(text);
                SCOPED_TRACE(QStringLiteral("%1 %2 pt%3").arg(text).arg(points).arg(bold ? " bold" : "").toStdString());
                // The second call must give exactly the value of the first, hence no tolerance. A
                // kept width rounded even slightly would turn the fitting tests below at the edge.
                for (int round = 0; round < 2; ++round) // measured, then kept
                    EXPECT_EQ(textWidth(f, text), natural);
                // The steps close in on the edge from both sides: at exactly the natural width the
                // text fits, and 0.01 px less must already make it wrap.
                for (const double delta : {-20.0, -1.0, -0.3, -0.01, 0.0, 0.01, 0.3, 1.0, 20.0}) {
                    const double width = natural + delta;
                    EXPECT_EQ(fitsWidth(f, text, width), natural <= width) << delta;
                    EXPECT_EQ(wrapText(text, f, width), laidOut(text, f, width)) << delta;
                }
            }
        }
    }
}

TEST_F(ReportLayoutTest, GroupsRestartTheirSumsAndCountsWhileRunningSumsGoOn)
{
    MemoryData d("VENTES", {"REGION", "MONT"});
    d.addValues({"EST", Money::fromInt(10)});
    d.addValues({"EST", Money::fromInt(5)});
    d.addValues({"OUEST", Money::fromInt(7)});
    d.addValues({"SUD", Money::fromInt(1)});
    d.addValues({"SUD", Money::fromInt(2)});
    Report r;
    r.master = &d;
    // A new group starts when the value of this expression changes from one row to the next; the
    // rows are already sorted by region.
    Band &g = r.addGroup("grp", 15, "VENTES.REGION");
    g.add<DataText>("caption", &d, "REGION").setGeometry(0, 0, 100, 15);
    Band &gf = g.addFooter("grpFoot", 15);
    auto &sum = gf.add<ExprText>("sum", "SUM(ventes.mont)");
    // The footer prints the sum and then clears it: EST gives 10 + 5 = 15, OUEST starts again and
    // gives 7, SUD 1 + 2 = 3.
    sum.resetAfterPrint = true;
    sum.mask = "0.00";
    auto &count = gf.add<ExprText>("count", "COUNT");
    count.resetAfterPrint = true;
    Band &det = r.addBand(BandKind::Detail, "detail", 15);
    // Without a reset this sum runs through the groups: 10, 15, 22, 23, 25. Its bare MONT is
    // looked up in the report's master data.
    det.add<ExprText>("running", "SUM(MONT)").mask = "0.00";
    r.addBand(BandKind::Summary, "summary", 15).add<ExprText>("total", "sum(VENTES.MONT)").mask = "0.00";
    r.prepare();

    const Page &p = r.pages().front();
    QStringList captions, sums, counts, running;
    for (const BandRecord &b : p.bands) {
        if (b.name == "grp")
            captions << b.items[0].text;
        if (b.name == "grpFoot") {
            sums << b.item("sum")->text;
            counts << b.item("count")->text;
        }
        if (b.name == "detail")
            running << b.item("running")->text;
    }
    EXPECT_EQ(captions, (QStringList {"EST", "OUEST", "SUD"}));
    EXPECT_EQ(sums, (QStringList {"15.00", "7.00", "3.00"}));
    EXPECT_EQ(counts, (QStringList {"2", "1", "2"}));
    EXPECT_EQ(running, (QStringList {"10.00", "15.00", "22.00", "23.00", "25.00"}));
    EXPECT_EQ(p.text("total"), "25.00");
    // The change of region is noticed at the first row of the next group, but the footer of the
    // old group prints before the new header. The last group is closed before the summary.
    EXPECT_EQ(bandNames(r), (QStringList {"grp", "detail", "detail", "grpFoot", "grp", "detail", "grpFoot", "grp",
                                          "detail", "detail", "grpFoot", "summary"}));
}

TEST_F(ReportLayoutTest, EmptyMasterPrintsNothingOrHeadersAndZeroTotals)
{
    MemoryData d("VENTES", {"MONT"});
    // One empty dataset serves both settings, and a new report is built each time so that no page
    // or sum carries over.
    for (bool printIfEmpty : {false, true}) {
        SCOPED_TRACE(printIfEmpty);
        Report r;
        r.master = &d;
        r.printIfEmpty = printIfEmpty;
        r.addBand(BandKind::PageHeader, "head", 20);
        r.addBand(BandKind::Detail, "detail", 20);
        r.addBand(BandKind::Summary, "summary", 20).add<ExprText>("total", "SUM(VENTES.MONT)").mask = "0.00";
        r.prepare();
        if (!printIfEmpty) {
            EXPECT_EQ(r.pageCount(), 0);
        } else {
            ASSERT_EQ(r.pageCount(), 1);
            // The detail band needs a row and stays out even when an empty report is printed; page
            // header and summary do not.
            EXPECT_EQ(bandNames(r), (QStringList {"head", "summary"}));
            // A sum over no rows is a number, so the mask turns it into 0.00 and not into an empty
            // text.
            EXPECT_EQ(r.pages()[0].text("total"), "0.00");
        }
    }
}

TEST_F(ReportLayoutTest, WithoutMasterTheDetailPrintsOnceAndUnboundTextsPrintEmpty)
{
    MemoryData other("X", {"F"});
    // This row exists but its value is null, unlike the text "unbound" below, which has no data or
    // field at all. Both must print as empty.
    other.addValues({db::Value()});
    // No report walks this data, so it has to be put on its row by hand.
    other.first();
    Report r;
    Band &d = r.addBand(BandKind::Detail, "detail", 20);
    d.add<DataText>("unbound").setGeometry(0, 0, 50, 20);
    d.add<DataText>("null", &other, "F").setGeometry(50, 0, 50, 20);
    r.prepare();
    EXPECT_EQ(bandNames(r), QStringList {"detail"});
    EXPECT_EQ(r.pages()[0].text("unbound"), "");
    EXPECT_EQ(r.pages()[0].text("null"), "");
}

TEST_F(ReportLayoutTest, ZeroOrNegativeHeightTakesNoSpaceButRunsEvents)
{
    Report r;
    int before = 0, after = 0;
    Band &a = r.addBand(BandKind::Title, "a", 0);
    a.beforePrint = [&](Band &, bool &) { ++before; };
    // Adding the flag counts the event only when the band is reported as printed, which a height
    // of 0 does not prevent.
    a.afterPrint = [&](Band &, bool printed) { after += printed; };
    r.addBand(BandKind::Detail, "b", -5);
    r.addBand(BandKind::Summary, "c", 30);
    r.prepare();
    EXPECT_EQ(bandNames(r), QStringList {"c"});
    // The negative height of "b" must not pull the next band upwards: "c" starts at 0, not at -5.
    EXPECT_DOUBLE_EQ(r.pages()[0].bands[0].rect.top(), 0);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
}

TEST_F(ReportLayoutTest, BandsThatDoNotFitMoveToTheNextPageAndBeforePrintCanSkip)
{
    MemoryData d("D", {"N"});
    for (int i = 1; i <= 12; ++i)
        d.addValues({i});
    Report r;
    r.page = PageSetup::custom(100, 100); // 378 px: 3 detail bands of 100 below the header
    r.master = &d;
    r.addBand(BandKind::PageHeader, "head", 50);
    Band &det = r.addBand(BandKind::Detail, "detail", 100);
    det.add<DataText>("n", &d, "N").setGeometry(0, 0, 20, 20);
    // The data already stands on the row to be printed when the event runs, so a handler can
    // decide from its values.
    det.beforePrint = [&](Band &, bool &print) { print = d.value("N").toInt() != 5; };
    std::vector<int> startPages;
    r.onStartPage = [&](Report &, int page) { startPages.push_back(page); };
    r.prepare();
    // 11 printed rows, 3 to a page.
    ASSERT_EQ(r.pageCount(), 4);
    EXPECT_EQ(startPages, (std::vector<int> {1, 2, 3, 4}));
    // Page 1 holds 1, 2 and 3. Row 5 is skipped without leaving a gap, so page 2 holds 4, 6 and 7,
    // page 3 holds 8, 9 and 10, and page 4 the last two.
    EXPECT_EQ(r.pages()[1].bandsNamed("detail").front()->items[0].text, "4");
    EXPECT_EQ(r.pages()[1].bandsNamed("detail")[1]->items[0].text, "6");
    EXPECT_EQ(r.pages()[3].bandsNamed("detail").size(), 2u);
    for (const Page &p : r.pages())
        EXPECT_EQ(p.bands.front().name, "head");
}

TEST_F(ReportLayoutTest, FirstPageHeaderAndLastPageFooterOptions)
{
    MemoryData d("D", {"N"});
    for (int i = 0; i < 5; ++i)
        d.addValues({i});
    Report r;
    // 100 mm are 378 px. Without a header page 1 has 348 px above its footer; with one, page 2 has
    // 318. Two rows of 150 px fit either way, a third does not.
    r.page = PageSetup::custom(100, 100);
    r.master = &d;
    r.firstPageHeader = false;
    r.lastPageFooter = false;
    r.addBand(BandKind::PageHeader, "head", 30);
    r.addBand(BandKind::Detail, "detail", 150);
    r.addBand(BandKind::PageFooter, "foot", 30);
    r.prepare();
    // 2 rows on page 1 (no header), 2 on page 2, 1 on page 3.
    ASSERT_EQ(r.pageCount(), 3);
    EXPECT_TRUE(r.pages()[0].bandsNamed("head").empty());
    EXPECT_EQ(r.pages()[0].bandsNamed("detail").size(), 2u);
    EXPECT_EQ(r.pages()[1].bandsNamed("head").size(), 1u);
    EXPECT_EQ(r.pages()[1].bandsNamed("foot").size(), 1u);
    // Whether a page is the last is known only once the rows have run out, so the footer is
    // dropped at the end of the walk.
    EXPECT_TRUE(r.pages()[2].bandsNamed("foot").empty());
}

TEST_F(ReportLayoutTest, ForceNewPageStartsAPageUnlessTheBodyIsEmpty)
{
    MemoryData d("D", {"N"});
    d.addValues({1});
    d.addValues({2});
    Report r;
    r.master = &d;
    // Row 1 finds an empty body and stays on page 1, row 2 opens page 2. Breaking before row 1 too
    // would leave a blank first page.
    r.addBand(BandKind::Detail, "detail", 20).forceNewPage = true;
    r.prepare();
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_EQ(r.pages()[0].bands.size(), 1u);
}

TEST_F(ReportLayoutTest, LabelSheetFillsDownThenAcross)
{
    MemoryData d("ARTICLES", {"REFER"});
    for (int i = 0; i < 50; ++i)
        d.addValues({QStringLiteral("R%1").arg(i)});
    Report r;
    r.page = PageSetup::a4();
    r.page.columns = 4;
    r.page.columnGapMm = 2;
    r.master = &d;
    // The division is between integers: 1123 / 11 = 102 px, so eleven cells take 1122 px and fit.
    // A height of 103 would need 1133 px and push the last cell out of the column.
    Band &cell = r.addBand(BandKind::Detail, "cell", 1123 / 11);
    auto &refer = cell.add<DataText>("refer", &d, "REFER");
    refer.setGeometry(2, 2, 100, 20);
    // Blank cells of a partly used sheet: the items are hidden, the cell keeps its place.
    cell.beforePrint = [&](Band &, bool &) { refer.enabled = d.value("REFER").toString() != "R1"; };
    r.prepare();

    ASSERT_EQ(r.pageCount(), 2);
    const auto cells = r.pages()[0].bandsNamed("cell");
    // Four columns of eleven cells fill the first sheet with 44 labels, which leaves 50 - 44 = 6
    // for the second.
    ASSERT_EQ(cells.size(), 44u);
    // Four columns have three gaps between them; what remains of the 210 mm is shared out equally,
    // about 193 px for a column.
    const double colWidth = (mmToPx(210) - 3 * mmToPx(2)) / 4;
    // A disabled item leaves no record, while the cell itself still has one and so holds its
    // position.
    EXPECT_TRUE(cells[1]->items.empty());
    for (int i : {0, 1, 10, 11, 12, 43}) {
        SCOPED_TRACE(i);
        if (i != 1)
            EXPECT_EQ(cells[i]->items[0].text, QStringLiteral("R%1").arg(i));
        // Cells run down before they run across: i / 11 is the column and i % 11 the row. Cell 12
        // is in the second column, second row, and cell 43 ends the fourth column.
        EXPECT_NEAR(cells[i]->rect.left(), (i / 11) * (colWidth + mmToPx(2)), 0.01);
        EXPECT_NEAR(cells[i]->rect.top(), (i % 11) * (1123 / 11), 0.01);
        EXPECT_NEAR(cells[i]->rect.width(), colWidth, 0.01);
    }
    EXPECT_EQ(r.pages()[1].bandsNamed("cell").size(), 6u);
}

TEST_F(ReportLayoutTest, RollLengthFollowsItsLines)
{
    // Prints a ticket with the given number of lines and returns the height of its page, so that
    // two lengths can be compared.
    const auto ticketLength = [](int lines) {
        MemoryData d("L", {"N"});
        for (int i = 0; i < lines; ++i)
            d.addValues({i});
        Report r;
        r.page = PageSetup::roll(76).margins(2, 3, 2, 3);
        r.master = &d;
        r.addBand(BandKind::PageHeader, "head", 80);
        r.addBand(BandKind::Detail, "line", 18);
        r.addBand(BandKind::PageFooter, "foot", 40);
        r.prepare();
        EXPECT_EQ(r.pageCount(), 1);
        // On a roll the footer comes straight after the last line; on a sheet it would be held at
        // the bottom margin.
        EXPECT_NEAR(r.pages()[0].bandsNamed("foot").front()->rect.top(), mmToPx(3) + 80 + 18 * lines, 0.01);
        return r.pages()[0].sizePx.height();
    };
    // The page ends one bottom margin below the footer: 80 + 90 + 40 = 210 px of bands plus 3 mm
    // at either end.
    EXPECT_NEAR(ticketLength(5), mmToPx(3) + 80 + 5 * 18 + 40 + mmToPx(3), 0.01);
    // Header, footer and margins cancel out in the difference, which leaves 95 lines of 18 px, or
    // 1710 px.
    EXPECT_NEAR(ticketLength(100) - ticketLength(5), 95 * 18, 0.01); // longer than a 297 mm roll page
}

TEST_F(ReportLayoutTest, PaperSizesInReportPixels)
{
    struct Case {
        PageSetup page;
        int w, h;
    };
    // Sizes are millimetres times 96 / 25.4, rounded to the nearest pixel: 210 mm give 793.7, so
    // 794, and 148 mm give 559.4, so 559. Landscape swaps the two sides.
    const Case cases[] = {
        {PageSetup::a4(), 794, 1123},
        {PageSetup::a4(Orientation::Landscape), 1123, 794},
        {PageSetup::a5(), 559, 794},
        {PageSetup::custom(210, 148), 794, 559},
        {PageSetup::letter(), 816, 1056},
        {PageSetup::letter(Orientation::Landscape), 1056, 816},
        {PageSetup::custom(210, 270), 794, 1020},
        {PageSetup::custom(76.2, 96.2), 288, 364},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.page.widthPx(), c.w);
        EXPECT_EQ(c.page.heightPx(), c.h);
    }
}

TEST_F(ReportLayoutTest, RunTimeChangesOfBandsAndItemsShowOnThePage)
{
    MemoryData d("D", {"A", "B"});
    d.addValues({"a1", "b1"});
    d.addValues({"a2", "b2"});
    Report r;
    r.master = &d;
    Band &det = r.addBand(BandKind::Detail, "detail", 20);
    auto &text = det.add<DataText>("text", &d, "A");
    text.setGeometry(0, 0, 60, 20);
    auto &label = det.add<Label>("label", "?");
    label.setGeometry(100, 0, 60, 20);
    // The handler runs before the band is measured and its texts are read, so a new height, field
    // or position counts for the row about to print.
    det.beforePrint = [&](Band &b, bool &) {
        const bool second = d.value("A").toString() == "a2";
        // Changes stay on the band after the row is printed, so both cases are written out each
        // time; setting the second row's values alone would leak them into any later row.
        b.height = second ? 40 : 20;
        b.color = second ? QColor(229, 229, 229) : QColor();
        b.frame.bottom = second;
        text.field = second ? "B" : "A";
        label.caption = second ? "deux" : "un";
        label.left = second ? 200 : 100;
        label.enabled = !second || true;
    };
    r.prepare();
    const auto rows = r.pages()[0].bandsNamed("detail");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[1]->rect.height(), 40);
    // Records hold the text as it was printed: switching the field to B for row 2 must leave row 1
    // at "a1".
    EXPECT_EQ(rows[0]->item("text")->text, "a1");
    EXPECT_EQ(rows[1]->item("text")->text, "b2");
    EXPECT_EQ(rows[1]->item("label")->text, "deux");
    EXPECT_DOUBLE_EQ(rows[1]->item("label")->rect.left(), 200);
}

// A grouped listing over a group list with the articles as sub-detail: the caption prints per
// group, the group's count and sum restart, and a group whose articles are all filtered out
// prints its caption alone.
TEST_F(ReportLayoutTest, GroupWithoutLinesPrintsItsCaptionAlone)
{
    MemoryData fam("FAMILS", {"FAM_ID", "NOM"});
    fam.addValues({1, "OUTILS"});
    fam.addValues({2, "VIDE"});
    fam.addValues({3, "PEINTURE"});
    MemoryData art("ARTICLES", {"FAM_ID", "VALEUR"});
    art.addValues({1, Money::fromInt(10)});
    art.addValues({1, Money::fromInt(4)});
    art.addValues({3, Money::fromInt(7)});
    art.setMaster(&fam, "FAM_ID", "FAM_ID");
    Report r;
    r.master = &fam;
    // FAM_ID differs on each of the three families, so grouping by it prints the caption once per
    // master row, whether or not articles follow.
    r.addGroup("caption", 15, "FAMILS.FAM_ID").add<DataText>("nom", &fam, "NOM").setGeometry(0, 0, 100, 15);
    Band &line = r.addSubDetail("line", 15, &art);
    Band &foot = line.addFooter("groupTotal", 15);
    for (const char *e : {"COUNT", "SUM(ARTICLES.VALEUR)"}) {
        auto &x = foot.add<ExprText>(e, e);
        // Tied to the line band, COUNT and SUM advance with each article printed. Family 1 gives 2
        // and 10 + 4 = 14, family 3 starts again and gives 1 and 7.
        x.master = &line;
        x.resetAfterPrint = true;
    }
    auto &all = r.addBand(BandKind::Summary, "total", 15).add<ExprText>("all", "SUM(ARTICLES.VALEUR)");
    // This total is tied to the same band but never reset, so it reaches 14 + 7 = 21 while the
    // group sums start over.
    all.master = &line;
    r.prepare();

    QStringList printed;
    for (const BandRecord &b : r.pages().front().bands) {
        QStringList texts;
        for (const ItemRecord &i : b.items)
            texts << i.text;
        // A band without items prints as its bare name, which is why the article lines appear as
        // "line".
        printed << b.name + (texts.isEmpty() ? QString() : u' ' + texts.join(u','));
    }
    EXPECT_EQ(printed, (QStringList {"caption OUTILS", "line", "line", "groupTotal 2,14", "caption VIDE",
                                     "caption PEINTURE", "line", "groupTotal 1,7", "total 21"}));
}

// Fonts, colours and texts changed from one row to the next are drawn as they are at each row,
// back to the first ones included; a caption with a line break draws its two lines.
TEST_F(ReportLayoutTest, RunTimeFontAndColourChangesReachTheDrawnTexts)
{
    MemoryData d("D", {"A"});
    for (const char *a : {"un", "deux", "trois"})
        d.addValues({QString::fromLatin1(a)});
    Report r;
    r.master = &d;
    Band &det = r.addBand(BandKind::Detail, "detail", 40);
    auto &text = det.add<DataText>("text", &d, "A");
    text.setGeometry(0, 0, 200, 20);
    auto &label = det.add<Label>("label", "x");
    label.setGeometry(300, 0, 200, 40);
    // A copy taken before the first row. The handler goes back to it each time, otherwise 14
    // points and bold would carry over from "deux" to "trois".
    const QFont normal = text.font;
    det.beforePrint = [&](Band &, bool &) {
        const bool second = d.value("A").toString() == "deux";
        text.font = normal;
        if (second) {
            text.font.setPointSizeF(14);
            text.font.setBold(true);
        }
        text.color = second ? QColor(Qt::red) : QColor(Qt::black);
        label.caption = second ? QStringLiteral("haut\nbas") : QStringLiteral("ligne");
        det.color = second ? QColor(192, 192, 192) : QColor(Qt::white);
    };
    r.prepare();
    struct Drawn {
        QString text;
        int pixels;
        bool bold;
        QColor color;
    };
    std::vector<Drawn> drawn;
    // Reading the drawing operations shows the font and colour actually used, which the text kept
    // in the band's record does not.
    for (const DrawOp &op : r.pages()[0].ops)
        if (op.kind == DrawOp::Text)
            drawn.push_back({op.text, op.font.pixelSize(), op.font.bold(), op.pen.color()});
    // The first and third rows draw a text and a one-line label each; the second draws its text
    // and two label lines: 2 + 3 + 2 = 7.
    ASSERT_EQ(drawn.size(), 7u);
    // 14 points are 18.67 px, drawn as 19; the labels keep their own 13 px whatever happens to the
    // text beside them.
    const std::vector<Drawn> expected = {{"un", 13, false, Qt::black},   {"ligne", 13, false, Qt::black},
                                         {"deux", 19, true, Qt::red},    {"haut", 13, false, Qt::black},
                                         {"bas", 13, false, Qt::black},  {"trois", 13, false, Qt::black},
                                         {"ligne", 13, false, Qt::black}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text.toStdString());
        EXPECT_EQ(drawn[i].text, expected[i].text);
        EXPECT_EQ(drawn[i].pixels, expected[i].pixels);
        EXPECT_EQ(drawn[i].bold, expected[i].bold);
        EXPECT_EQ(drawn[i].color, expected[i].color);
    }
    // The two drawn lines remain one text in the record, with the line break inside it.
    EXPECT_EQ(r.pages()[0].bandsNamed("detail")[1]->item("label")->text, "haut\nbas");
    // The band's colour, changed row by row, fills each row in that row's colour.
    std::vector<QColor> fills;
    for (const DrawOp &op : r.pages()[0].ops)
        if (op.kind == DrawOp::Rect && op.brush().style() == Qt::SolidPattern)
            fills.push_back(op.brush().color());
    EXPECT_EQ(fills, (std::vector<QColor> {Qt::white, QColor(192, 192, 192), Qt::white}));
}

TEST_F(ReportLayoutTest, FittedTextWrapsThenShrinksAndNeverRunsPastItsBox)
{
    const QString address =
        QStringLiteral("Cité des 1200 logements, bâtiment C, escalier 4, appartement 17, lotissement El Wouroud,"
                       " commune et daïra de Boudouaou, wilaya de Boumerdès, Algérie");
    const struct {
        const char *what;
        QString text;
        int width, height;
        bool wrap;
        int lines;    // lines drawn
        bool smaller; // in a smaller size than the item's 9 points
        bool whole;   // every word drawn (no ellipsis)
    } cases[] = {
        {"fits as it is", QStringLiteral("Rue des Oliviers"), 200, 16, false, 1, false, true},
        {"wraps in a box of two lines before shrinking",
         QStringLiteral("Cité des 1200 logements, bâtiment C, escalier 4"), 160, 32, true, 2, false, true},
        {"shrinks on one line in a box of one line", QStringLiteral("Cité des 1200 logements, bâtiment C"), 160, 16,
         true, 1, true, true},
        {"an amount wider than its column", QStringLiteral("12,345,678.90"), 60, 18, false, 1, true, true},
        {"a long address in a box of two lines", address, 345, 28, true, 2, true, true},
        {"cut with an ellipsis at 6 points", address, 120, 14, false, 1, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Report r;
        Band &b = r.addBand(BandKind::Detail, "detail", 40);
        auto &t = b.add<Label>("t", c.text);
        t.font = reportFont(latinFontFamily(), 9);
        t.setGeometry(10, 2, c.width, c.height);
        // The two options act in order: wrapping is tried first at the set size, and the font
        // shrinks when the wrapped lines are still too many for the box.
        t.wordWrap = c.wrap;
        t.shrinkToFit = true;
        r.prepare();
        const Page &page = r.pages().front();
        std::vector<const DrawOp *> drawn;
        for (const DrawOp &op : page.ops)
            if (op.kind == DrawOp::Text)
                drawn.push_back(&op);
        ASSERT_EQ(int(drawn.size()), c.lines);
        // Taken from the printed record, so the box is in page coordinates like the drawing
        // operations and the two can be compared directly.
        const QRectF box = page.bands.front().items.front().rect;
        QString joined;
        for (const DrawOp *op : drawn) {
            EXPECT_EQ(op->font.pixelSize() < t.font.pixelSize(), c.smaller);
            // Inside the box: each line no wider than it, every line within its height.
            EXPECT_LE(QFontMetricsF(op->font).horizontalAdvance(op->text), c.width + 0.01) << op->text.toStdString();
            EXPECT_GE(op->rect.top(), box.top() - 0.01);
            EXPECT_LE(op->rect.bottom(), box.bottom() + 0.01);
            // Wrapping drops the space at a break, so one is put back between lines. The result
            // equals the caption exactly when no word was cut.
            joined += (joined.isEmpty() ? QString() : QStringLiteral(" ")) + op->text;
        }
        EXPECT_EQ(joined == c.text, c.whole) << joined.toStdString();
        // U+2026 is the single ellipsis character, not three full stops.
        if (!c.whole)
            EXPECT_TRUE(joined.endsWith(QChar(0x2026)));
    }
}

// A one-line text never draws outside its cell: too wide, it is drawn smaller down to 6 points,
// then cut with "…"; the page's record keeps the whole text. A text that fits is left alone.
TEST_F(ReportLayoutTest, OneLineTextsStayInsideTheirCell)
{
    const QString name = QStringLiteral("ETABLISSEMENT DE DISTRIBUTION GENERALE DES FRERES BENAISSA SPA");
    const int normal = reportFont().pixelSize(), smallest = reportFont(latinFontFamily(), 6.0).pixelSize();
    // The width of the whole name at the normal size, from which the cases take their cells, so
    // that they hold whatever font is installed.
    const double natural = QFontMetricsF(reportFont()).horizontalAdvance(name);
    struct Case {
        const char *what;
        double width;
        bool smaller, cut;
    } cases[] = {
        {"room enough", natural + 2, false, false},
        {"a little short", natural * 0.85, true, false},
        {"far too short", natural * 0.3, true, true},
    };
    // At 0.85 of the width a smaller size is enough. At 0.3 the name is still too wide at 6
    // points, which are 8 px, so it is cut as well.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Report r;
        r.page = PageSetup::a4(Orientation::Landscape);
        Band &b = r.addBand(BandKind::Detail, "d", 60);
        int top = 0;
        for (int align : {int(Qt::AlignLeft), int(Qt::AlignRight), int(Qt::AlignHCenter)}) {
            auto &l = b.add<Label>(QStringLiteral("L%1").arg(align), name);
            // Turning the width into an integer loses less than one pixel, so the extra 2 px of
            // the first case still leave room for the whole name.
            l.setGeometry(10, top, int(c.width), 17);
            l.alignment = align | Qt::AlignVCenter;
            top += 20;
        }
        r.prepare();
        const Page &p = r.pages().front();
        // Three labels give three operations: a shrunk or cut text is still drawn in one piece.
        ASSERT_EQ(p.ops.size(), 3u);
        for (const DrawOp &op : p.ops) {
            const double drawnWidth = QFontMetricsF(op.font).horizontalAdvance(op.text);
            EXPECT_LE(drawnWidth, op.rect.width() + 0.01) << op.text.toStdString();
            EXPECT_EQ(op.font.pixelSize() < normal, c.smaller);
            // The operation remembers the size it was shrunk from, in pixels, and holds 0 when the
            // size was left alone.
            EXPECT_EQ(op.shrunkFrom, c.smaller ? normal : 0);
            EXPECT_GE(op.font.pixelSize(), smallest);
            EXPECT_EQ(op.text.endsWith(u'…'), c.cut) << op.text.toStdString();
            EXPECT_EQ(op.text == name, !c.cut);
        }
        // Labels are named after the number of their alignment, and Qt::AlignLeft is 1, so L1 is
        // the left-aligned one.
        EXPECT_EQ(p.text(QStringLiteral("L1")), name); // the record keeps the whole text
    }
}

// A text item that only sometimes holds a number (a quantity column without mask) puts the
// numbers right and leaves the texts where its alignment says.
TEST_F(ReportLayoutTest, NumbersOfAnUnmaskedColumnAlignRight)
{
    MemoryData rows("R", {"V"});
    rows.addValues({Money::fromScaled(1632365, 1)});
    rows.addValues({QStringLiteral("Stock Initiale")});
    rows.addValues({7});
    Report r;
    r.master = &rows;
    Band &b = r.addBand(BandKind::Detail, "d", 20);
    auto &e = b.add<ExprText>("q", "R.V");
    e.setGeometry(0, 0, 200, 17);
    // The side is chosen from the value at each row: the amount and the integer 7 go right, the
    // words between them stay left.
    e.numbersRight = true;
    r.prepare();
    QList<int> aligns;
    // The flags also carry the vertical alignment, so the mask keeps just the horizontal part.
    for (const DrawOp &op : r.pages().front().ops)
        aligns << int(op.flags & Qt::AlignHorizontal_Mask);
    EXPECT_EQ(aligns, (QList<int> {Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight}));
    // Drawing numbers on the right must not change the item itself, or the text after a number
    // would go right too.
    EXPECT_EQ(e.alignment & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

// A row keyed by its fields takes them in any order; a field the data lacks, one given twice or
// left out stops the row with a message naming the field and the data, instead of printing an
// empty or a misplaced cell.
TEST_F(ReportLayoutTest, KeyedRowsTakeTheirFieldsByNameAndRefuseAWrongName)
{
    MemoryData d("CCTIERS", {"SOCIETE", "ADRESSE", "TEL"});
    // Order and letter case are both free: TEL comes first although it is the last column, and
    // "societe" finds SOCIETE.
    d.addRow({{"TEL", "021 00 00 00"}, {"societe", "EPICERIE"}, {"ADRESSE", "ALGER"}});
    d.first();
    EXPECT_EQ(d.value("ADRESSE").toString(), "ALGER");
    EXPECT_EQ(d.value("TEL").toString(), "021 00 00 00");
    EXPECT_EQ(d.value("SOCIETE").toString(), "EPICERIE");

    // One row for each kind of refusal: TELL is unknown, ADRESSE comes a second time as "adresse",
    // and TEL is left out. Repeats are therefore found without regard to case.
    const struct {
        std::vector<FieldValue> row;
        QStringList said; // what the refusal names
    } wrong[] = {
        {{{"SOCIETE", "A"}, {"ADRESSE", "B"}, {"TELL", "C"}}, {"TELL", "CCTIERS"}},
        {{{"SOCIETE", "A"}, {"ADRESSE", "B"}, {"TEL", "C"}, {"adresse", "D"}}, {"ADRESSE", "CCTIERS", "deux fois"}},
        {{{"SOCIETE", "A"}, {"ADRESSE", "B"}}, {"TEL", "CCTIERS"}},
    };
    for (const auto &w : wrong) {
        // If addRow accepts the row, the message stays empty and the checks on its wording fail,
        // so a missing refusal is noticed too.
        QString message;
        try {
            d.addRow(w.row);
        } catch (const ReportError &e) {
            message = e.message();
        }
        for (const QString &s : w.said)
            EXPECT_TRUE(message.contains(s)) << message.toStdString() << " lacks " << s.toStdString();
    }
    // The first, correct row is still the only one: fields that were valid in a refused row have
    // not been stored.
    EXPECT_EQ(d.recordCount(), 1); // nothing of a refused row is kept
}

// An expression reading a field its in-memory data lacks ("CCTIERS.TELL" for TEL, a bare name
// of the band's data) stops the report with the report, the expression and the field named;
// every field it has prints as before.
TEST_F(ReportLayoutTest, AnExpressionReadingAFieldItsDataLacksStopsTheReport)
{
    MemoryData d("CCTIERS", {"SOCIETE", "TEL", "DETTE"});
    d.addRow({{"SOCIETE", "EPICERIE"}, {"TEL", "021"}, {"DETTE", Money::fromInt(5)}});
    // Builds a new report for one expression and returns its printed text by value, since the
    // report ends with the call. A ReportError passes through to the caller.
    const auto run = [&d](const QString &expression) {
        Report r("QuickRep1");
        r.title = "ETAT DES CREANCES ET DETTES";
        r.master = &d;
        r.addBand(BandKind::Detail, "detail", 20).add<ExprText>("TEL", expression).setGeometry(0, 0, 100, 20);
        r.prepare();
        return r.pages().front().text("TEL");
    };
    EXPECT_EQ(run("CCTIERS.TEL"), "021");
    EXPECT_EQ(run("TEL"), "021");
    // The field is an amount and 1 an integer: 5 + 1 prints as 6, without decimals because no mask
    // is set.
    EXPECT_EQ(run("CCTIERS.DETTE + 1"), "6");
    // The wrong name is tried with its data name, bare, and inside a SUM beside a valid field,
    // where it must not simply count as 0.
    for (const QString &expression : {QStringLiteral("CCTIERS.TELL"), QStringLiteral("TELL"),
                                      QStringLiteral("SUM(CCTIERS.DETTE + cctiers.TELL)")}) {
        QString message;
        try {
            run(expression);
        } catch (const ReportError &e) {
            message = e.message();
        }
        // The report is looked for by its title, the text a user knows, and the expression must be
        // quoted as it was written.
        for (const QString &s : {QStringLiteral("ETAT DES CREANCES ET DETTES"), expression, QStringLiteral("TELL")})
            EXPECT_TRUE(message.contains(s)) << expression.toStdString() << ": " << message.toStdString();
    }
}
