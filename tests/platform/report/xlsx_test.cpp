// The dataset exporter: cells, formats, header and footer blocks, read back from the workbook.
#include "platform/report/pagesetup.h"
#include "platform/report/reportdata.h"
#include "platform/report/xlsxexport.h"
#include "tests/platform/report/testsupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace gc;
using namespace gc::report;

namespace {

QString part(const QString &xlsx, const QString &member)
{
    return reporttest::runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, member});
}

// One cell read back from the workbook: its value (shared strings resolved), number format
// and boldness.
struct Cell {
    QString value, format;
    bool bold = false;
};

class Workbook {
public:
    explicit Workbook(const QString &file)
    {
        const QString strings = part(file, "xl/sharedStrings.xml");
        for (auto m = QRegularExpression("<si><t[^>]*>(.*?)</t></si>").globalMatch(strings); m.hasNext();)
            strings_ << m.next().captured(1);
        const QString styles = part(file, "xl/styles.xml");
        QHash<QString, QString> formats;
        for (auto m = QRegularExpression(R"re(<numFmt numFmtId="(\d+)" formatCode="([^"]*)")re").globalMatch(styles); m.hasNext();) {
            const auto n = m.next();
            formats[n.captured(1)] = n.captured(2);
        }
        const QString fontsXml = styles.section("<fonts", 1).section("</fonts>", 0, 0);
        QList<bool> boldFonts;
        for (auto m = QRegularExpression("<font>(.*?)</font>").globalMatch(fontsXml); m.hasNext();)
            boldFonts << m.next().captured(1).contains("<b/>");
        const QString xfs = styles.section("<cellXfs", 1).section("</cellXfs>", 0, 0);
        for (auto m = QRegularExpression(R"re(<xf numFmtId="(\d+)" fontId="(\d+)")re").globalMatch(xfs); m.hasNext();) {
            const auto n = m.next();
            styles_.push_back({formats.value(n.captured(1)), boldFonts.value(n.captured(2).toInt())});
        }
        sheet_ = part(file, "xl/worksheets/sheet1.xml");
    }

    bool has(const QString &ref) const { return sheet_.contains(QStringLiteral("<c r=\"%1\"").arg(ref)); }
    Cell cell(const QString &ref) const
    {
        const auto m = QRegularExpression(QStringLiteral(R"re(<c r="%1"( s="(\d+)")?( t="(\w+)")?><v>([^<]*)</v>)re").arg(ref)).match(sheet_);
        Cell c;
        if (!m.hasMatch())
            return c;
        c.value = m.captured(4) == "s" ? strings_.value(m.captured(5).toInt()) : m.captured(5);
        if (!m.captured(2).isEmpty()) {
            const auto &[format, bold] = styles_.at(m.captured(2).toInt());
            c.format = format;
            c.bold = bold;
        }
        return c;
    }
    const QString &sheet() const { return sheet_; }

private:
    QStringList strings_;
    std::vector<std::pair<QString, bool>> styles_;
    QString sheet_;
};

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
    const Workbook wb(x.fileName);
    struct Expected { const char *ref; const char *value; const char *format; bool bold; };
    const Expected cells[] = {
        {"A1", "SOCIETE TEST", "", false},
        {"A3", "JOURNAL DES VENTES", "", false},
        {"A4", "BON_DATE", "", true},
        {"B4", "N° Bon", "", true},
        {"D4", "Montant HT", "", true},
        {"A5", "45356.604166666664", "dd/MM/yyyy hh:mm:ss", false},   // 2024-03-05 14:30
        {"B5", "154", "# ###,##0", false},
        {"C5", "ALPHA", "", false},
        {"D5", "1234.5678", "# ###,##0.00", false},
        {"C6", "BÊTA &amp; FILS", "", false},
        {"D6", "2", "# ###,##0.00", false},
        {"A8", "TOTAL HT  :   :  1236.57", "", false},
    };
    for (const Expected &e : cells) {
        SCOPED_TRACE(e.ref);
        const Cell c = wb.cell(e.ref);
        bool number = false;
        const double expected = QString::fromLatin1(e.value).toDouble(&number);
        if (number)
            EXPECT_NEAR(c.value.toDouble(), expected, 1e-9) << c.value.toStdString();
        else
            EXPECT_EQ(c.value, QString::fromUtf8(e.value));
        EXPECT_EQ(c.format, e.format);
        EXPECT_EQ(c.bold, e.bold);
    }
    EXPECT_FALSE(wb.has("A2"));   // an empty header line
    EXPECT_FALSE(wb.has("A6"));   // a null date stays empty
    EXPECT_FALSE(wb.has("E4"));   // four columns: ECART skipped
    EXPECT_FALSE(wb.has("A7"));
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
