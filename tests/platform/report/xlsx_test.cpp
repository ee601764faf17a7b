// The dataset exporter: cells, formats, header and footer blocks, read back from the workbook.
#include "platform/report/pagesetup.h"
#include "platform/report/reportdata.h"
#include "platform/report/xlsxexport.h"
#include "tests/platform/report/testsupport.h"

#include <gtest/gtest.h>

using namespace gc;
using namespace gc::report;

namespace {

QString part(const QString &xlsx, const QString &member)
{
    return reporttest::runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, member});
}

} // namespace

TEST(ReportXlsxTest, ExportsRecordsWithCaptionsFormatsHeaderAndFooter)
{
    if (!reporttest::hasTool("unzip"))
        GTEST_SKIP() << "unzip is not installed";
    QTemporaryDir dir;
    MemoryData d("VENTES", {"BON_NUM", "SOCIETE", "MONT_HT", "BON_DATE", "CACHE"});
    d.setDisplayLabel("BON_NUM", "N° Bon");
    d.setDisplayLabel("MONT_HT", "Montant HT");
    d.addRow({154, "ALPHA", Money::fromRaw(12345678), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0)), "x"});
    d.addRow({155, "BÊTA & FILS", Money::fromInt(2), db::Value(), "y"});

    XlsxExporter x;
    x.data = &d;
    x.fields = {"BON_DATE", "BON_NUM", "ECART", "SOCIETE", "MONT_HT"};
    x.header = {"SOCIETE TEST", "", "JOURNAL DES VENTES"};
    x.footer = {"", "TOTAL HT  :   :  1236.57"};
    x.fileName = dir.filePath("JOURNAL_DES_VENTES.xlsx");
    x.exportFile();

    const QString sheet = part(x.fileName, "xl/worksheets/sheet1.xml");
    const QString strings = part(x.fileName, "xl/sharedStrings.xml");
    const QString styles = part(x.fileName, "xl/styles.xml");
    const QString book = part(x.fileName, "xl/workbook.xml");
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_TRUE(book.contains(R"(name="Sheet 1")"));
    EXPECT_TRUE(sheet.contains("<oddFooter>&amp;CPage &amp;P of &amp;N</oddFooter>")) << sheet.toStdString();
    for (const char *s : {"SOCIETE TEST", "JOURNAL DES VENTES", "BON_DATE", "N° Bon", "SOCIETE", "Montant HT",
                          "ALPHA", "BÊTA &amp; FILS", "TOTAL HT  :   :  1236.57"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(strings.contains("ECART"));   // a missing field is skipped
    EXPECT_FALSE(strings.contains("CACHE"));   // a field not asked for is not exported
    for (const char *f : {"# ###,##0", "# ###,##0.00", "dd/MM/yyyy hh:mm:ss"})
        EXPECT_TRUE(styles.contains(QStringLiteral(R"(formatCode="%1")").arg(QString::fromUtf8(f)))) << f;
    EXPECT_TRUE(styles.contains("<b/>"));
    // Header lines at rows 1-3, captions at row 4, records at 5-6, footer at 7-8.
    EXPECT_TRUE(sheet.contains(R"(<c r="A4" s=")"));
    EXPECT_TRUE(sheet.contains(R"(<c r="B5" s=")") && sheet.contains("<v>154</v>"));
    EXPECT_TRUE(sheet.contains("<v>1234.5678</v>"));
    EXPECT_TRUE(sheet.contains("<v>45356.604166666")) << "2024-03-05 14:30 as an Excel serial date";
    EXPECT_FALSE(sheet.contains(R"(<c r="A6")"));   // a null date stays empty
    EXPECT_TRUE(sheet.contains(R"(<row r="8")"));
    EXPECT_FALSE(sheet.contains(R"(<row r="9")"));
}

TEST(ReportXlsxTest, UnwritableFileIsReported)
{
    MemoryData d("D", {"A"});
    XlsxExporter x;
    x.data = &d;
    x.fields = {"A"};
    x.fileName = "/nonexistent-folder/x.xlsx";
    EXPECT_THROW(x.exportFile(), ReportError);
}
