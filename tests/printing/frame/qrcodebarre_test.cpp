// The barcode printable: codes read back by a scanner, export pictures, failures.
#include "platform/report/output.h"
#include "platform/report/report.h"
#include "platform/report/reportdata.h"
#include "printing/frame/qrcodebarre.h"
#include "tests/platform/report/testsupport.h"

#include <gtest/gtest.h>

using namespace gc;
using namespace gc::report;
using gc::printing::QRCodeBarre;

namespace {

class BarcodePrintTest : public ::testing::Test {
protected:
    // Qt needs its application object before text can be painted, so it is ensured before each
    // test.
    void SetUp() override { reporttest::ensureQtApp(); }
    QTemporaryDir dir;
};

// A report whose detail band prints one barcode per row of `codes`.
struct BarcodeReport {
    // Declared before the report, which keeps a pointer to it: members are destroyed in reverse
    // order, so the report goes first.
    MemoryData rows {"ARTICLES", {"BARRES"}};
    Report report;
    QRCodeBarre *code;

    // Width and height are in units of 1/96 inch, as the pixel computations of the module test
    // show.
    BarcodeReport(const QStringList &codes, int w, int h, bool withText)
    {
        for (const QString &c : codes)
            rows.addValues({c});
        report.page = PageSetup::custom(80, 40);
        report.master = &rows;
        Band &b = report.addBand(BandKind::Detail, "label", 140);
        code = &b.add<QRCodeBarre>("ARTBarre1");
        code->setGeometry(20, 20, w, h);
        code->barRatio = withText ? 2.0 : 2.25;
        code->barShowText = withText ? printing::BarcodeTextOption::Code : printing::BarcodeTextOption::None;
        // Runs before each band, so every row prints its own code. The callback keeps this
        // object's address: a copied or moved BarcodeReport would still have it read the old one.
        b.beforePrint = [this](Band &, bool &) { code->setBarText(rows.value("BARRES").toString()); };
    }
};

// What a scanner reads on the first page drawn at `dpi`.
QString scan(const Page &page, double dpi, const QString &file)
{
    // The raw, quiet options leave only the decoded text, and trimming removes its line end. A
    // code that cannot be read gives no text and so fails the comparison.
    renderToImage(page, dpi).save(file);
    return reporttest::runTool("zbarimg", {"--raw", "-q", file}).trimmed();
}

} // namespace

TEST_F(BarcodePrintTest, DocumentCodeIsThePrefixAndTheKeyOnTwelveDigits)
{
    // Key 123 is padded to 000000000123, and the prefix 1 before it makes 13 digits.
    EXPECT_EQ(QRCodeBarre::documentCode(1, 123), "1000000000123");
    // A key that already fills the twelve digits gets no padding; it is also too large for 32
    // bits.
    EXPECT_EQ(QRCodeBarre::documentCode(2, 987654321012), "2987654321012");
}

TEST_F(BarcodePrintTest, ScannerReadsDocumentAndLabelCodesExactly)
{
    if (!reporttest::hasTool("zbarimg"))
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    struct Case {
        QString text;
        int w, h;
        bool withText;
        double dpi;
    };
    // The document codes print without text in a small box, the label codes with text in a larger
    // one. Leading zeros have to come back too, as the comparison is on text, not on numbers.
    const Case cases[] = {
        {QRCodeBarre::documentCode(1, 123), 130, 30, false, 300},
        {QRCodeBarre::documentCode(2, 45678), 130, 30, false, 600},
        {"0000000000ABC", 150, 60, true, 300},
        {"6130000012345", 150, 60, true, 203}, // a thermal label printer's resolution
    };
    // Numbers the pictures, so that each case scans its own file.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        BarcodeReport r({c.text}, c.w, c.h, c.withText);
        r.report.run(PassKind::Preview);
        EXPECT_EQ(scan(r.report.pages()[0], c.dpi, dir.filePath(QStringLiteral("code%1.png").arg(n++))), c.text);
    }
}

TEST_F(BarcodePrintTest, ModulesAreWholeDevicePixelsOfAtLeastPointNineteenMillimetres)
{
    BarcodeReport r({QRCodeBarre::documentCode(1, 123)}, 130, 30, false);
    r.report.run(PassKind::Preview);
    const double dpi = 300;
    const QImage img = renderToImage(r.report.pages()[0], dpi);
    // Halfway down the bars: the top at 20 plus half the height of 30 gives 35, which at 300 dpi
    // is 109.375, so pixel row 109.
    const int y = int((20 + 15) * dpi / 96);
    // Run lengths of the bars and spaces across the symbol.
    std::vector<int> runs;
    int x = 0;
    while (x < img.width() && qGray(img.pixel(x, y)) > 128)
        ++x;
    const int start = x;
    int end = start;
    // Each turn measures one run of a single shade. The end moves only after a dark run, so the
    // white that follows the last bar stays out of the symbol's width.
    while (x < img.width()) {
        const bool dark = qGray(img.pixel(x, y)) < 128;
        int len = 0;
        while (x < img.width() && (qGray(img.pixel(x, y)) < 128) == dark) {
            ++x;
            ++len;
        }
        if (dark)
            end = x;
        runs.push_back(len);
    }
    runs.pop_back(); // the white after the last bar
    // The narrowest run is taken as one module. If modules were rounded one by one to 2 or 3
    // pixels, the total width would no longer be this figure times their number.
    const int module = *std::min_element(runs.begin(), runs.end());
    const auto modules = QRCodeBarre::encode(printing::BarcodeType::CodeEAN128C, QRCodeBarre::documentCode(1, 123));
    EXPECT_EQ(end - start, module * int(modules.size()));
    // At 300 dpi, 2 pixels are 0.169 mm and fail, 3 pixels are 0.254 mm and pass.
    EXPECT_GE(module * 25.4 / dpi, 0.19);
    // The box is 406.25 pixels wide at this resolution; the extra pixel allows for rounding.
    EXPECT_LE(end - start, 130 * dpi / 96 + 1);
}

TEST_F(BarcodePrintTest, ExportHandsNumberedPicturesAndPreviewDrawsWithout)
{
    BarcodeReport r({"1000000000001", "1000000000002", "1000000000003"}, 130, 30, false);
    r.report.page = PageSetup::custom(80, 140);
    const auto names = [&r] {
        QStringList n;
        for (const Page &p : r.report.pages())
            for (const BandRecord &b : p.bands)
                n << b.item("ARTBarre1")->text;
        return n;
    };
    // Adds one for each image operation, over all pages.
    const auto pictures = [&r] {
        int n = 0;
        for (const Page &p : r.report.pages())
            for (const DrawOp &op : p.ops)
                n += op.kind == DrawOp::Image;
        return n;
    };
    const QStringList exported {"QRCBExport00000001", "QRCBExport00000002", "QRCBExport00000003"};
    r.report.exportPdf(dir.filePath("codes.pdf"));
    EXPECT_EQ(names(), exported);
    EXPECT_EQ(pictures(), 3);
    // A second export has to number from 1 again; a counter that kept running would start at
    // 00000004.
    r.report.exportPdf(dir.filePath("again.pdf"));
    EXPECT_EQ(names(), exported);
    // The preview replaces the exported pages, and its items carry the codes themselves.
    r.report.run(PassKind::Preview);
    EXPECT_EQ(names(), (QStringList {"1000000000001", "1000000000002", "1000000000003"}));
    EXPECT_EQ(pictures(), 0);
}

TEST_F(BarcodePrintTest, DisabledBarcodeDrawsNothingAfterItsOnPrint)
{
    BarcodeReport r({"1000000000001"}, 130, 30, false);
    int onPrint = 0;
    r.code->onPrint = [&](QRCodeBarre &sender) {
        ++onPrint;
        EXPECT_EQ(&sender, r.code);
    };
    // Disabling stops the drawing, not the event: onPrint still runs once. The barcode is the only
    // item of the report, so the page must hold no drawing operation at all.
    r.code->enabled = false;
    r.report.run(PassKind::Preview);
    EXPECT_EQ(onPrint, 1);
    EXPECT_FALSE(r.report.pages()[0].hasItem("ARTBarre1"));
    EXPECT_TRUE(r.report.pages()[0].ops.empty());
}

TEST_F(BarcodePrintTest, TextsTheSymbologyCannotEncodeAreReported)
{
    EXPECT_THROW(QRCodeBarre::encode(printing::BarcodeType::CodeEAN128C, QStringLiteral("حديد")), ReportError);
    EXPECT_THROW(QRCodeBarre::encode(printing::BarcodeType::CodeEAN128C, QString()), ReportError);
    // Thirteen digits, but no valid EAN-13: the first twelve give 13 + 3 x 7 = 34, which calls for
    // the check digit 6, and the text ends in 5.
    EXPECT_THROW(QRCodeBarre::encode(printing::BarcodeType::CodeEAN13, "6130000012345"), ReportError);
    // The same error must also come out of a whole report run, not be lost while the band prints.
    BarcodeReport r({QStringLiteral("ÉTÉ حديد")}, 130, 30, false);
    EXPECT_THROW(r.report.run(PassKind::Preview), ReportError);
}
