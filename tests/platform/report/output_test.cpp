// Expressions, pictures, PDF files, composite reports and the preview window.
#include "platform/report/composite.h"
#include "platform/report/output.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/report/reportdata.h"
#include "tests/platform/report/testsupport.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace gc;
using namespace gc::report;

namespace {

// Exercises the report engine from data to output: expressions and masks turn values into text, a
// pass lays bands out into pages, and those pages go to a PDF, an image, a sheet, a printer or the
// preview window. Each test fills small in-memory datasets, attaches them to a report, runs it,
// then looks at the resulting pages or at the files written in the temporary folder. Checks that
// look inside a PDF or a workbook depend on external command-line tools and are skipped where
// those are absent.
class ReportOutputTest : public ::testing::Test {
protected:
    // Runs before each test body, because fonts, printers and widgets need a Qt application object
    // to exist.
    void SetUp() override { reporttest::ensureQtApp(); }
    // GoogleTest builds a new fixture for each test, so file names can repeat between tests
    // without clashing; the folder is removed with the fixture.
    QTemporaryDir dir;
};

// A report of `pages` pages, one text each.
struct OneLineReport : Report {
    // Held by the report itself, so the pointers that the master and the text item keep to it stay
    // good as long as the report lives.
    MemoryData data {"D", {"T"}};
};

// The detail band is so tall that one row fills a page, which makes rows and pages count the same:
// "APERCU" with 3 pages gives the texts "APERCU 1" to "APERCU 3", one on each page.
std::unique_ptr<OneLineReport> oneLineReport(const QString &text, int pages = 1)
{
    // Built on the heap because addresses inside the object are handed out below; returning the
    // unique_ptr moves only the pointer, not the report or its data.
    auto r = std::make_unique<OneLineReport>();
    r->name = text;
    r->page = PageSetup::custom(100, 50);
    for (int i = 1; i <= pages; ++i)
        r->data.addValues({QStringLiteral("%1 %2").arg(text).arg(i)});
    r->master = &r->data;
    Band &b = r->addBand(BandKind::Detail, "detail", 150);
    b.add<DataText>("t", &r->data, "T").setGeometry(10, 10, 300, 20);
    return r;
}

} // namespace

TEST_F(ReportOutputTest, ExpressionsComputeExactlyAndDivisionByZeroPrintsEmpty)
{
    MemoryData achats("ACHATS", {"MONT_REMISE", "MONT_ESCOM", "ZERO", "Q"});
    // Raw money counts ten-thousandths: 12345 is 1.2345 and 5 is 0.0005, so their sum prints as
    // 1.235 with the trailing zero dropped.
    achats.addValues({Money::fromRaw(12345), Money::fromRaw(5), 0, 3});
    MemoryData rcc("RCC", {"SLD"});
    rcc.addValues({Money::fromInt(100)});
    // No pass runs in this test, so nothing else would put the two datasets on their row before
    // the expressions read them.
    achats.first();
    rcc.first();
    Report r;
    r.master = &achats;
    r.addData(&rcc);
    struct Case {
        const char *expr;
        const char *text;
    };
    // With Q = 3, (3 * 2 - 1) / 2 must keep its fraction and give 2.5, and 1.2345 * 3 must come
    // out as exactly 3.7035. A division by zero empties the whole result, even with "1 +" in
    // front, whereas an unknown field counts as zero and leaves 1. Dataset names match in either
    // case, and a field may stand without its dataset.
    const Case cases[] = {
        {"achats.mont_remise + ACHATS.MONT_ESCOM", "1.235"},
        {"(ACHATS.Q * 2 - 1) / 2", "2.5"},
        {"-ACHATS.Q + RCC.SLD", "97"},
        {"MONT_REMISE * Q", "3.7035"},
        {"ACHATS.Q / ACHATS.ZERO", ""},
        {"1 + ACHATS.Q / ACHATS.ZERO", ""},
        {"RCC.UNKNOWN + 1", "1"},
        {"ACHATS.Q", "3"},
    };
    for (const Case &c : cases) {
        ExprText e("e", c.expr);
        EXPECT_EQ(e.text(r), c.text) << c.expr;
    }
    // A malformed expression is refused when the item is built, before any data is read: an
    // unclosed call, a missing operand, a stray character, a dot without a field, an unclosed
    // parenthesis.
    for (const char *bad : {"SUM(ACHATS.Q", "ACHATS.Q +", "2 $ 3", "ACHATS.", "(1"})
        EXPECT_THROW(ExprText("e", bad), ReportError) << bad;
}

TEST_F(ReportOutputTest, SumsAcrossTwoDatasetsAndMasks)
{
    MemoryData tr("TRBONS", {"SLD2"});
    tr.addValues({Money::fromInt(1000)});
    tr.addValues({Money::fromRaw(25000)});
    MemoryData rcc("RCC", {"SLD"});
    rcc.addValues({Money::fromInt(-3)});
    // The pass walks the master only, so the second dataset has to be put on its row by hand.
    rcc.first();
    Report r;
    r.master = &tr;
    r.addData(&rcc);
    r.addBand(BandKind::Detail, "detail", 10);
    // The sum gathers the master's rows during the pass, while RCC.SLD is read from its current
    // row and added once: 1000 + 2.5 - 3 = 999.5, which the mask pads to 999.50.
    auto &total = r.addBand(BandKind::Summary, "sum", 10).add<ExprText>("total", "SUM(TRBONS.SLD2)+RCC.SLD");
    total.mask = "###,###,###,##0.00";
    r.prepare();
    EXPECT_EQ(r.pages()[0].text("total"), "999.50");
}

TEST_F(ReportOutputTest, PicturesMissingAreNoErrorUnreadableStopThePrint)
{
    ImageItem img("logo");
    img.setGeometry(0, 0, 181, 159);
    // A file that does not exist is reported by the return value alone and leaves the picture
    // null, so a report can print without its logo.
    EXPECT_FALSE(img.loadFile(dir.filePath("LOGO.JPG")));
    EXPECT_TRUE(img.picture.isNull());

    QFile bad(dir.filePath("BAD.JPG"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is no picture");
    bad.close();
    // Caught by hand rather than with EXPECT_THROW because the message is checked too: it has to
    // name the file that could not be read.
    try {
        img.loadFile(bad.fileName());
        FAIL() << "an unreadable picture must raise";
    } catch (const ReportError &e) {
        EXPECT_TRUE(e.message().contains("BAD.JPG"));
    }

    // Saved under the name that was missing above, so the same call now succeeds. The picture
    // keeps its own 40 by 30 pixels and does not take the item's 181 by 159 box.
    QImage pic(40, 30, QImage::Format_RGB32);
    pic.fill(Qt::red);
    ASSERT_TRUE(pic.save(dir.filePath("LOGO.JPG"), "JPG"));
    EXPECT_TRUE(img.loadFile(dir.filePath("LOGO.JPG")));
    EXPECT_EQ(img.picture.size(), QSize(40, 30));
}

TEST_F(ReportOutputTest, PdfGoesToAFileWithASafeName)
{
    // The slash, the colon and both quotes each become an underscore while the space stays; the
    // second quote next to the existing underscore gives the double one before ADMIN.
    const QString name = safeFileName(QStringLiteral("154_AL/PHA: \"SARL\"_ADMIN.PDF"));
    EXPECT_EQ(name, "154_AL_PHA_ _SARL__ADMIN.PDF");
    // Control characters such as the tab are replaced as well, and a trailing dot or space is
    // dropped.
    EXPECT_EQ(safeFileName(u"A*B?C<D>E|F\\G\tH. "), "A_B_C_D_E_F_G_H");
    // Backslashes become underscores first in effect, giving ".._.._x"; the leading dots then go
    // and the inner ones stay, since without a separator they no longer name a parent folder.
    EXPECT_EQ(safeFileName(u"..\\..\\x"), "_.._x");
    EXPECT_EQ(safeFileName(u".hidden"), "hidden");

    auto r = oneLineReport("FACTURE", 2);
    const QString file = dir.filePath(name);
    r->exportPdf(file);
    ASSERT_TRUE(QFile::exists(file));
    if (reporttest::hasTool("pdftotext")) {
        const QString text = reporttest::pdfText(file);
        EXPECT_TRUE(text.contains("FACTURE 1"));
        EXPECT_TRUE(text.contains("FACTURE 2"));
    }
    // The export does not create missing folders; a path that cannot be written raises an error.
    EXPECT_THROW(r->exportPdf(dir.filePath("missing/folder/x.pdf")), ReportError);
}

TEST_F(ReportOutputTest, EmptyReportWritesNoFile)
{
    MemoryData d("D", {"T"});
    Report r;
    r.master = &d;
    // With no row and this switch off, the export returns without an error and without leaving a
    // file behind.
    r.printIfEmpty = false;
    r.addBand(BandKind::Detail, "detail", 20);
    r.exportPdf(dir.filePath("empty.pdf"));
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.pdf")));
}

TEST_F(ReportOutputTest, CompositeShowsEveryReportAndPrintsTheFirst)
{
    auto a = oneLineReport("PREMIER", 2);
    auto b = oneLineReport("SECOND", 1);
    int afterA = 0, afterB = 0;
    // Counts how often each report is told that it was printed; the preview pass and the PDF
    // export below must leave both counters at zero.
    a->afterPrint = [&](Report &) { ++afterA; };
    b->afterPrint = [&](Report &) { ++afterB; };
    CompositeReport c;
    // The composite receives plain pointers and the unique_ptrs keep ownership, so both reports
    // are declared before it and outlive it.
    c.add(a.get());
    c.add(b.get());
    const std::vector<Page> pages = c.run(PassKind::Preview);
    ASSERT_EQ(pages.size(), 3u);
    // Page numbers run on through the document: the second report's only page follows two others
    // and is number 3.
    EXPECT_EQ(pages[2].number, 3);
    EXPECT_EQ(pages[2].text("t"), "SECOND 1");

    c.exportPdf(dir.filePath("all.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("first.pdf"));
    // Printing differs from preview and export: only the first report goes to the printer, so
    // first.pdf has 2 pages where all.pdf has 3, and only the first report's afterPrint runs.
    c.printTo(printer);
    EXPECT_EQ(afterA, 1);
    EXPECT_EQ(afterB, 0);
    if (reporttest::hasTool("pdfinfo")) {
        EXPECT_EQ(reporttest::pdfPageCount(dir.filePath("all.pdf")), 3);
        EXPECT_EQ(reporttest::pdfPageCount(dir.filePath("first.pdf")), 2);
    }
}

TEST_F(ReportOutputTest, PreviewShowsOnePassAndPrintsFromItWithAfterPrint)
{
    auto r = oneLineReport("APERCU", 3);
    r->copies = 2;
    int after = 0;
    r->afterPrint = [&](Report &) { ++after; };
    // The dialog knows the report only through these callbacks; each of them runs a pass of its
    // own when called.
    PreviewSource source;
    source.copies = r->copies;
    source.pages = [&] { return r->run(PassKind::Preview); };
    source.print = [&](QPrinter &p, int n) { r->printTo(p, n); };
    source.exportPdf = [&](const QString &f) { r->exportPdf(f); };
    PreviewDialog dialog(std::move(source));
    EXPECT_EQ(dialog.pageTotal(), 3);
    // A page index past the end is brought back to the last page: 5 becomes 2 in a report of three
    // pages.
    dialog.showPage(5);
    EXPECT_EQ(dialog.pageIndex(), 2);
    dialog.setZoom(2.0);
    // Opening, paging and zooming are not printing, so the event has not run yet.
    EXPECT_EQ(after, 0);

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("from-preview.pdf"));
    dialog.printOn(printer);
    dialog.saveAs(dir.filePath("saved.pdf"));
    // Only the printing counts here; saving as PDF does not run afterPrint.
    EXPECT_EQ(after, 1);
    // One pass for the preview, one for the print and one for the PDF. Paging and zooming reuse
    // the pages already held, so an extra pass here would mean that they lay the report out again.
    EXPECT_EQ(r->passCount(), 3);
    if (reporttest::hasTool("pdfinfo")) {
        // Printing repeats the 3 pages for the 2 copies, giving 6, while the saved PDF holds them
        // once.
        EXPECT_EQ(reporttest::pdfPageCount(dir.filePath("from-preview.pdf")), 6);
        EXPECT_EQ(reporttest::pdfPageCount(dir.filePath("saved.pdf")), 3);
    }
}

// The window the program opens holds the pages of its own pass: an export from it (a pass of its
// own, here over data that has grown since) leaves what the window shows and pages through as it was.
TEST_F(ReportOutputTest, ThePreviewWindowKeepsThePagesOfItsOwnPass)
{
    auto r = oneLineReport("APERCU", 3);
    // Starting at -1 makes the checks at the end fail if the timer never finds the preview dialog.
    int shown = -1, shownAfterExport = -1, lastIndex = -1, exported = -1;
    // Queued before the preview opens, because preview() blocks in the modal window's event loop;
    // the timer fires inside that loop and acts as the user.
    QTimer::singleShot(0, [&] {
        QWidget *window = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<PreviewDialog *>(window)) {
            shown = dialog->pageTotal();
            // A fourth row makes the export's pass differ from the window's: the report then
            // counts 4 pages while the window must still hold 3.
            r->data.addValues({QStringLiteral("APERCU 4")});
            dialog->exportExcel(dir.filePath("window.xlsx"));
            exported = r->pageCount();
            shownAfterExport = dialog->pageTotal();
            dialog->showPage(99);
            lastIndex = dialog->pageIndex();
        }
        // Closed even if the window is not the expected dialog, otherwise preview() would not
        // return and the test would hang.
        if (window)
            window->close();
    });
    r->preview();
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(exported, 4);
    EXPECT_EQ(shownAfterExport, 3);
    EXPECT_EQ(lastIndex, 2);
    EXPECT_TRUE(QFileInfo(dir.filePath("window.xlsx")).size() > 0);
}

// The preview offers the export to Excel of what it shows, beside printing and saving as PDF.
TEST_F(ReportOutputTest, PreviewExportsWhatItShowsToExcel)
{
    auto r = oneLineReport("APERCU", 2);
    QStringList exported;
    PreviewSource source;
    source.pages = [&] { return r->run(PassKind::Preview); };
    // Records the path to prove that the dialog passes on the chosen file name unchanged, then
    // does the real export so that a file can be checked.
    source.exportXlsx = [&](const QString &f) {
        exported << f;
        r->exportXlsx(f);
    };
    PreviewDialog dialog(std::move(source));
    QStringList buttons;
    for (const QPushButton *b : dialog.findChildren<QPushButton *>())
        buttons << b->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Exporter vers Excel"))) << buttons.join(u',').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Enregistrer")));
    dialog.exportExcel(dir.filePath("apercu.xlsx"));
    EXPECT_EQ(exported, QStringList {dir.filePath("apercu.xlsx")});
    EXPECT_TRUE(QFileInfo(dir.filePath("apercu.xlsx")).size() > 0);
    EXPECT_THROW(r->exportXlsx(QStringLiteral("/nonexistent-folder/x.xlsx")), ReportError);
}

TEST_F(ReportOutputTest, ArabicDesignationsUseAnArabicFontAndAlignRight)
{
    const QFont f = reportFont(arabicFontFamily(), 10);
    // QFontInfo tells which font was really found, so a silent substitution by another family
    // fails here.
    EXPECT_EQ(QFontInfo(f).family(), arabicFontFamily());
    EXPECT_EQ(QFontInfo(reportFont()).family(), "Liberation Sans");

    MemoryData d("ART", {"DESIGN"});
    d.addValues({QStringLiteral("حديد مجلفن")});
    Report r;
    r.master = &d;
    auto &t = r.addBand(BandKind::Detail, "detail", 20).add<DataText>("design", &d, "DESIGN");
    t.setGeometry(0, 0, 300, 20);
    t.font = f;
    t.alignment = Qt::AlignRight | Qt::AlignVCenter;
    r.run(PassKind::Preview);
    // At 96 dpi one report pixel is one image pixel, so the loops below can use the item's 300 by
    // 20 size directly.
    const QImage img = renderToImage(r.pages()[0], 96);
    // Ink only in the right half of the column.
    int leftInk = 0, rightInk = 0;
    // Only dark pixels count as ink, which leaves out faint anti-aliasing; the split at 150 is the
    // middle of the column.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 300; ++x)
            if (qGray(img.pixel(x, y)) < 128)
                (x < 150 ? leftInk : rightInk)++;
    EXPECT_EQ(leftInk, 0);
    EXPECT_GT(rightInk, 0);
}

// Lines are measured at 96 dpi and drawn at the device's resolution: the ink of every wrapped
// line stays inside the column, on screen as on a 600-dpi page.
TEST_F(ReportOutputTest, WrappedLinesStayInTheirColumnAtEveryResolution)
{
    MemoryData d("ART", {"DESIGN"});
    d.addValues({QStringLiteral("MMMM WWWW MMMMMM WWW MMMMM WWWWWW MMM WWWWW MMMMMMM WW MMMM WWWWWWW")});
    Report r;
    r.page = PageSetup::custom(60, 60);
    r.master = &d;
    auto &t = r.addBand(BandKind::Detail, "detail", 20).add<DataText>("design", &d, "DESIGN");
    t.setGeometry(10, 0, 97, 20);
    t.wordWrap = t.autoStretch = true;
    r.run(PassKind::Preview);
    // Taken from the laid-out page rather than from the item's settings, since stretching changes
    // the height and the page decides the final position.
    const QRectF rect = r.pages()[0].bandsNamed("detail").front()->item("design")->rect;
    // At least three breaks, so four lines or more; without real wrapping the check below would
    // prove little.
    ASSERT_GT(r.pages()[0].text("design").count(u'\n'), 2);
    for (double dpi : {96.0, 300.0, 600.0}) {
        SCOPED_TRACE(dpi);
        const QImage img = renderToImage(r.pages()[0], dpi);
        // Page positions are scaled by this factor and rounded outward to whole pixels: at 300 dpi
        // it is 3.125, so an edge at 107 would fall at 334.375 and ink up to 335 would still count
        // as inside.
        const double s = dpi / 96;
        int inside = 0, outside = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 160)
                    (x >= std::floor(rect.left() * s) && x <= std::ceil(rect.right() * s) ? inside : outside)++;
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0);
    }
}

// Date and time masks as the forms write them, letters in either case, "m" after an hour being
// the minutes.
TEST_F(ReportOutputTest, DateAndTimeMasks)
{
    // Day and month differ and are both below 10, so a swapped order or a lost leading zero shows
    // in the text.
    const QDate day(2024, 3, 5);
    const QTime time(14, 7, 9);
    struct Case {
        db::Value value;
        const char *mask;
        const char *text;
    };
    // "mm" is the month in a date and the minutes after an hour, even within one mask: "dd/mm/yyyy
    // hh:mm" gives 05/03/2024 14:07. "nn" is always the minutes. An empty mask falls back to
    // dd/mm/yyyy for a date and hh:mm for a time, and text in single or double quotes is copied as
    // it stands.
    const Case cases[] = {
        {day, "dd/mm/yyyy", "05/03/2024"},
        {day, "DD/MM/YYYY", "05/03/2024"},
        {day, "", "05/03/2024"},
        // One after the other: the date just printed in another mask, then the next day.
        {day, "yyyy", "2024"},
        {day, "dd/mm/yyyy", "05/03/2024"},
        {day.addDays(1), "dd/mm/yyyy", "06/03/2024"},
        {time, "HH:MM", "14:07"},
        {time, "hh:mm:ss", "14:07:09"},
        {time, "hh:nn", "14:07"},
        {time, "", "14:07"},
        {QDateTime(day, time), "dd/mm/yyyy hh:mm", "05/03/2024 14:07"},
        {QDateTime(day, time), "mm/dd/yy", "03/05/24"},
        {QDateTime(day, time), "dd/mm/yyyy 'à' hh:nn", "05/03/2024 à 14:07"},
        {QDateTime(day, time), "\"le\" d/m/yy", "le 5/3/24"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatValue(c.value, c.mask), QString::fromUtf8(c.text)) << c.mask;
}

// The reports of one document number their pages through ("Page : 2" on the second report's
// first page), while each report's own page events still count from 1.
TEST_F(ReportOutputTest, CompositeNumbersItsPagesThrough)
{
    auto a = oneLineReport("PREMIER", 2);
    auto b = oneLineReport("SECOND", 1);
    QList<int> startedB;
    b->onStartPage = [&](Report &, int page) { startedB << page; };
    for (Report *r : {static_cast<Report *>(a.get()), static_cast<Report *>(b.get())}) {
        // Added to the detail band below the row's text, so each page prints its own number once.
        auto &n = r->band(BandKind::Detail)->add<SysData>("n", SysData::PageNumber);
        n.prefix = QStringLiteral("Page : ");
        n.setGeometry(10, 40, 200, 20);
    }
    CompositeReport c;
    c.add(a.get());
    c.add(b.get());
    QStringList numbers;
    for (const Page &p : c.run(PassKind::Preview))
        numbers << p.text("n");
    EXPECT_EQ(numbers, (QStringList {"Page : 1", "Page : 2", "Page : 3"}));
    // Checked before the second report runs alone, because that pass calls the event again and
    // would add another entry.
    EXPECT_EQ(startedB, QList<int> {1});
    // Run alone, the second report starts at 1 again.
    EXPECT_EQ(b->run(PassKind::Preview).front().text("n"), "Page : 1");
}

// The preview is named after the report's title, and its save and export dialogs propose the
// title as file name; a component name ("QuickRep1") is no title.
TEST_F(ReportOutputTest, PreviewAndItsFilesAreNamedAfterTheTitle)
{
    // The window shows the title unchanged, while the proposed file name has its colon and slash
    // replaced. A component name or an empty title leaves the bare window caption and the file
    // name "Etat".
    struct Case {
        QString title, window, pdf, xlsx;
    } cases[] = {
        {"JOURNAL DES VENTES", "Aperçu - JOURNAL DES VENTES", "JOURNAL DES VENTES.pdf", "JOURNAL DES VENTES.xlsx"},
        {"Etat 104 : clients/fournisseurs", "Aperçu - Etat 104 : clients/fournisseurs",
         "Etat 104 _ clients_fournisseurs.pdf", "Etat 104 _ clients_fournisseurs.xlsx"},
        {"QuickRep1", "Aperçu", "Etat.pdf", "Etat.xlsx"},
        {"", "Aperçu", "Etat.pdf", "Etat.xlsx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        PreviewSource source;
        source.title = c.title;
        PreviewDialog dialog(std::move(source));
        EXPECT_EQ(dialog.windowTitle(), c.window);
        EXPECT_EQ(dialog.proposedFileName(".pdf"), c.pdf);
        EXPECT_EQ(dialog.proposedFileName(".xlsx"), c.xlsx);
    }
    // A report hands its title to the preview, its PDF and its sheet; its name when untitled.
    auto r = oneLineReport("QuickRep1");
    // The name stands in only while the title is empty.
    EXPECT_EQ(r->displayTitle(), "QuickRep1");
    r->title = QStringLiteral("BALANCE DE STOCK");
    EXPECT_EQ(r->displayTitle(), "BALANCE DE STOCK");
    CompositeReport composite;
    composite.add(r.get());
    // Without a title of its own, the composite takes that of the report it holds; its own title
    // wins once set below.
    EXPECT_EQ(composite.displayTitle(), "BALANCE DE STOCK");
    composite.title = QStringLiteral("ETAT DE RECUPERATION DE LA TVA");
    EXPECT_EQ(composite.displayTitle(), "ETAT DE RECUPERATION DE LA TVA");
    r->exportPdf(dir.filePath("titled.pdf"));
    if (reporttest::hasTool("pdfinfo"))
        EXPECT_TRUE(reporttest::runTool("pdfinfo", {dir.filePath("titled.pdf")}).contains("BALANCE DE STOCK"));
    r->exportXlsx(dir.filePath("titled.xlsx"));
    if (reporttest::hasTool("unzip"))
        EXPECT_TRUE(reporttest::runTool("unzip", {"-p", dir.filePath("titled.xlsx"), "xl/workbook.xml"})
                        .contains(R"(name="BALANCE DE STOCK")"));
}

// Each kind of drawing operation draws what it holds, at the device's scale. A text, which most
// of a long list's operations are, holds nothing for the other kinds: a list of a thousand pages
// keeps a million of them.
TEST_F(ReportOutputTest, EveryKindOfOperationDrawsWhatItHoldsAndATextHoldsNoShape)
{
    Page page;
    page.sizePx = QSizeF(100, 100);
    // Appends an operation and returns its shape for the caller to fill. The shape lives on the
    // heap and is owned by the operation, so the reference stays good even when the list grows and
    // moves its elements.
    auto add = [&page](DrawOp::Kind kind, QRectF rect, QPen pen = Qt::NoPen) -> DrawOp::Shape & {
        DrawOp &op = page.ops.emplace_back();
        op.kind = kind;
        op.rect = rect;
        op.pen = pen;
        auto shape = std::make_shared<DrawOp::Shape>();
        op.shape = shape;
        return *shape;
    };
    add(DrawOp::Line, {}, QPen(Qt::red, 2)).line = QLineF(10, 10, 90, 10);
    add(DrawOp::Rect, QRectF(10, 20, 20, 20)).brush = QBrush(Qt::blue);
    QImage green(5, 5, QImage::Format_RGB32);
    green.fill(Qt::green);
    add(DrawOp::Image, QRectF(40, 20, 20, 20)).image = green;
    QRectF drawnIn;
    double drawnAt = 0;
    // The callback writes to the two variables above by reference, so they must still exist when
    // the page is rendered.
    add(DrawOp::Drawing, QRectF(70, 20, 20, 20)).drawing = [&](QPainter &p, const QRectF &r, double scale) {
        drawnIn = r;
        drawnAt = scale;
        p.fillRect(r, Qt::magenta);
    };

    // Twice the page's 100 by 100, to match the scale of 2 given to the renderer.
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&img);
        renderPage(page, p, 2);
    }
    // Each sample point is a page position times 2: (50, 10) on the line, then (20, 30), (50, 30)
    // and (80, 30) at the centres of the three boxes.
    EXPECT_EQ(QColor(img.pixel(100, 20)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(40, 60)), QColor(Qt::blue));
    EXPECT_EQ(QColor(img.pixel(100, 60)), QColor(Qt::green));
    EXPECT_EQ(QColor(img.pixel(160, 60)), QColor(Qt::magenta));
    // The callback receives its rectangle already scaled, 70, 20, 20, 20 becoming 140, 40, 40, 40,
    // so it must not apply the scale to it again.
    EXPECT_EQ(drawnIn, QRectF(140, 40, 40, 40));
    EXPECT_EQ(drawnAt, 2);
    // Page position (50, 75) lies clear of the four shapes and keeps the background.
    EXPECT_EQ(QColor(img.pixel(100, 150)), QColor(Qt::white));

    // Laid out by a report, the texts carry no shape.
    auto r = oneLineReport("Ligne", 3);
    r->prepare();
    int texts = 0;
    for (const Page &p : r->pages())
        for (const DrawOp &op : p.ops)
            if (op.kind == DrawOp::Text) {
                ++texts;
                EXPECT_EQ(op.shape, nullptr);
                EXPECT_TRUE(op.line().isNull());
            }
    // One text for each of the three pages; this also shows that the checks in the loop really
    // ran.
    EXPECT_EQ(texts, 3);
    // What a text needs and one pointer: a text once held room for a line, a brush, an image
    // and a drawing besides, some 200 bytes in all.
    EXPECT_LE(sizeof(DrawOp), 112u);
}
