// The dataset exporter: cells, formats, header and footer blocks, read back from the workbook;
// and the pages of a report exported as the preview shows them.
#include "platform/report/pagesetup.h"
#include "platform/report/pagexlsx.h"
#include "platform/report/report.h"
#include "platform/report/reportdata.h"
#include "platform/report/xlsxexport.h"
#include "tests/platform/report/testsupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace gc;
using namespace gc::report;

namespace {

// Runs unzip with -p, which prints the named member to standard output instead of writing it to
// disk. The result is empty when unzip is absent, so tests check hasTool first to tell a missing
// tool from a missing part.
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

// The constructor reads the string, style and sheet parts once, and cell() then answers from
// memory. A cell refers to its string and its style by position, so strings_ and styles_ must keep
// the order of the file.
class Workbook {
public:
    explicit Workbook(const QString &file)
    {
        const QString strings = part(file, "xl/sharedStrings.xml");
        // The pattern expects one text element per string and no line break inside it; an item it
        // did not match would shift the index of each later string. XML entities are left as
        // written, which is why the tests expect "BÊTA &amp; FILS".
        for (auto m = QRegularExpression("<si><t[^>]*>(.*?)</t></si>").globalMatch(strings); m.hasNext();)
            strings_ << m.next().captured(1);
        const QString styles = part(file, "xl/styles.xml");
        QHash<QString, QString> formats;
        // Maps a custom format's id to its code. Built-in number formats have no entry in this
        // part, so a cell using one reads back with an empty format.
        for (auto m = QRegularExpression(R"re(<numFmt numFmtId="(\d+)" formatCode="([^"]*)")re").globalMatch(styles);
             m.hasNext();) {
            const auto n = m.next();
            formats[n.captured(1)] = n.captured(2);
        }
        // Cuts the text down to the font table before matching, because font elements can also
        // occur elsewhere in the styles part and would upset the positions that fontId counts.
        const QString fontsXml = styles.section("<fonts", 1).section("</fonts>", 0, 0);
        QList<bool> boldFonts;
        for (auto m = QRegularExpression("<font>(.*?)</font>").globalMatch(fontsXml); m.hasNext();)
            boldFonts << m.next().captured(1).contains("<b/>");
        // Restricted to cellXfs because the cellStyleXfs table holds the same kind of element,
        // while a cell's s attribute counts entries of cellXfs alone.
        const QString xfs = styles.section("<cellXfs", 1).section("</cellXfs>", 0, 0);
        for (auto m = QRegularExpression(R"re(<xf numFmtId="(\d+)" fontId="(\d+)")re").globalMatch(xfs); m.hasNext();) {
            const auto n = m.next();
            // Joins the two lookups into one entry per style. An unknown format id gives an empty
            // string and a font index out of range gives false, so neither stops the reading.
            styles_.push_back({formats.value(n.captured(1)), boldFonts.value(n.captured(2).toInt())});
        }
        sheet_ = part(file, "xl/worksheets/sheet1.xml");
    }

    // The closing quote belongs to the search text, so asking for A1 does not find A10. A cell
    // element without a value still counts as present.
    bool has(const QString &ref) const { return sheet_.contains(QStringLiteral("<c r=\"%1\"").arg(ref)); }
    Cell cell(const QString &ref) const
    {
        // Group 2 is the style index, group 4 the type and group 5 the raw value. A cell with
        // s="2", t="s" and value 3 therefore yields strings_[3] with the format and boldness of
        // styles_[2]. The pattern relies on s coming before t.
        const auto m =
            QRegularExpression(QStringLiteral(R"re(<c r="%1"( s="(\d+)")?( t="(\w+)")?><v>([^<]*)</v>)re").arg(ref))
                .match(sheet_);
        Cell c;
        // A cell that is absent or has no value comes back as a default Cell: empty value, empty
        // format, not bold.
        if (!m.hasMatch())
            return c;
        c.value = m.captured(4) == "s" ? strings_.value(m.captured(5).toInt()) : m.captured(5);
        if (!m.captured(2).isEmpty()) {
            // at() throws for an index beyond the style table, so a dangling style reference fails
            // the test.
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
    // CACHE exists in the data but is not requested below, while ECART is requested but does not
    // exist; together they cover both sides of the field selection.
    MemoryData d("VENTES", {"BON_NUM", "SOCIETE", "MONT_HT", "BON_DATE", "CACHE"});
    d.setDisplayLabel("BON_NUM", "N° Bon");
    d.setDisplayLabel("MONT_HT", "Montant HT");
    // Raw money counts ten-thousandths: 12345678 is read back from D5 as 1234.5678, although the
    // cell's format shows two decimals.
    d.addValues({154, "ALPHA", Money::fromRaw(12345678), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0)), "x"});
    // The second record holds the edge cases: an ampersand that XML must escape, a whole amount
    // and a null date.
    d.addValues({155, "BÊTA & FILS", Money::fromInt(2), db::Value(), "y"});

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
    // In the footer code &C centres the text, &P is the page number and &N the page count; the
    // ampersands are escaped because the part is XML.
    EXPECT_TRUE(sheet.contains("<oddFooter>&amp;CPage &amp;P of &amp;N</oddFooter>")) << sheet.toStdString();
    for (const char *s : {"SOCIETE TEST", "JOURNAL DES VENTES", "BON_DATE", "N° Bon", "SOCIETE", "Montant HT", "ALPHA",
                          "BÊTA &amp; FILS", "TOTAL HT  :   :  1236.57"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(strings.contains("ECART")); // a missing field is skipped
    EXPECT_FALSE(strings.contains("CACHE")); // a field not asked for is not exported
    for (const char *f : {"# ###,##0", "# ###,##0.00", "dd/MM/yyyy hh:mm:ss"})
        EXPECT_TRUE(styles.contains(QStringLiteral(R"(formatCode="%1")").arg(QString::fromUtf8(f)))) << f;
    EXPECT_TRUE(styles.contains("<b/>"));
    // Header lines at rows 1-3, captions at row 4, records at 5-6, footer at 7-8.
    const Workbook wb(x.fileName);
    struct Expected {
        const char *ref;
        const char *value;
        const char *format;
        bool bold;
    };
    // Skipping ECART leaves no gap, so BON_DATE, BON_NUM, SOCIETE and MONT_HT fall in columns A to
    // D. Dates are day serials: 45356 is 2024-03-05, and 14:30 is 870 of 1440 minutes, or 0.604166
    // of a day.
    const Expected cells[] = {
        {"A1", "SOCIETE TEST", "", false},
        {"A3", "JOURNAL DES VENTES", "", false},
        {"A4", "BON_DATE", "", true},
        {"B4", "N° Bon", "", true},
        {"D4", "Montant HT", "", true},
        {"A5", "45356.604166666664", "dd/MM/yyyy hh:mm:ss", false}, // 2024-03-05 14:30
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
        // An expected value that parses as a number is compared with a tolerance, since the
        // workbook may write its digits differently; one that does not parse, such as the TOTAL HT
        // line, must match exactly.
        const double expected = QString::fromLatin1(e.value).toDouble(&number);
        if (number)
            EXPECT_NEAR(c.value.toDouble(), expected, 1e-9) << c.value.toStdString();
        else
            EXPECT_EQ(c.value, QString::fromUtf8(e.value));
        EXPECT_EQ(c.format, e.format);
        EXPECT_EQ(c.bold, e.bold);
    }
    EXPECT_FALSE(wb.has("A2")); // an empty header line
    EXPECT_FALSE(wb.has("A6")); // a null date stays empty
    EXPECT_FALSE(wb.has("E4")); // four columns: ECART skipped
    EXPECT_FALSE(wb.has("A7"));
    EXPECT_FALSE(sheet.contains(R"(<row r="9")"));
}

TEST(ReportXlsxTest, UnwritableFileIsReported)
{
    // The data set needs no records: the folder does not exist, so creating the file is what
    // fails.
    MemoryData d("D", {"A"});
    XlsxExporter x;
    x.data = &d;
    x.fields = {"A"};
    x.fileName = "/nonexistent-folder/x.xlsx";
    EXPECT_THROW(x.exportFile(), ReportError);
}

// What a preview shows, exported: one row per printed line in page order, a column per left edge
// of the page, amounts as numbers in the page's grouping, codes and counts with a leading zero
// as text; the page header and column header once, the page footers never.
TEST(ReportXlsxTest, PagesExportOneRowPerPrintedLineWithAmountsAsNumbers)
{
    reporttest::ensureQtApp();
    MemoryData d("LIGNES", {"CODE", "DESIGN", "QTE", "MONT"});
    const QString arabic = QStringLiteral("زيت الزيتون الممتاز");
    // Record i has code i + 1 padded to four digits, quantity 2.5 when i is odd and 0.75 when it
    // is even, and amount 1250 + i. Record 1 is thus 0002, the Arabic name, 2.5 and 1251, checked
    // below as rows[3].
    for (int i = 0; i < 70; ++i)
        d.addValues(
            {QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')),
             i == 1 ? arabic : QStringLiteral("Huile d'olive extra vierge %1 « Première pression » à froid").arg(i),
             i % 2 ? Money::fromRaw(25000) : Money::fromRaw(7500), Money::fromInt(1250) + Money::fromInt(i)});
    Report r("Liste");
    r.page = PageSetup::a4().margins(8, 10, 8, 10);
    r.master = &d;
    r.addBand(BandKind::PageHeader, "head", 20).add<Label>("societe", "SOCIETE TEST").setGeometry(0, 0, 300, 18);
    Band &cols = r.addBand(BandKind::ColumnHeader, "cols", 18);
    // Captions and detail fields advance by the same widths plus 2, which gives both bands the
    // left edges 0, 62, 464 and 526. The total band reuses 0, 62 and 526 so that its items fall in
    // columns 0, 1 and 3.
    int left = 0;
    for (const auto &[name, width] :
         std::vector<std::pair<QString, int>> {{"Code", 60}, {"Désignation", 400}, {"Qté", 60}, {"Montant", 100}}) {
        cols.add<Label>("H_" + name, name).setGeometry(left, 0, width, 18);
        left += width + 2;
    }
    Band &line = r.addBand(BandKind::Detail, "line", 18);
    left = 0;
    for (const auto &[field, width] :
         std::vector<std::pair<QString, int>> {{"CODE", 60}, {"DESIGN", 400}, {"QTE", 60}, {"MONT", 100}}) {
        auto &t = line.add<DataText>(field, &d, field);
        t.setGeometry(left, 0, width, 18);
        if (field == "MONT")
            t.mask = "###,###,###,##0.00";
        left += width + 2;
    }
    Band &total = r.addBand(BandKind::Summary, "total", 36);
    total.add<Label>("cap", "TOTAL :").setGeometry(62, 0, 400, 18);
    auto &count = total.add<ExprText>("nb", "COUNT");
    count.mask = "00";
    count.setGeometry(0, 0, 60, 18);
    auto &sum = total.add<ExprText>("sum", "SUM(LIGNES.MONT)");
    sum.mask = "###,###,###,##0.00";
    sum.setGeometry(526, 0, 100, 18);
    total.add<Label>("note", "Arrêté à la somme ci-dessus").setGeometry(62, 18, 400, 18);
    // Left edge 600 is used by no other item, so an exported footer would show up as an extra
    // column as well as extra rows.
    r.addBand(BandKind::PageFooter, "foot", 20).add<SysData>("page", SysData::PageNumber).setGeometry(600, 0, 60, 18);
    r.run(PassKind::Export);
    // With a single page, the check that headers come out once would prove nothing.
    ASSERT_GE(r.pageCount(), 2);

    const std::vector<SheetRow> rows = pageRows(r.pages());
    // Header, captions, 70 lines, then the two lines of the total band.
    ASSERT_EQ(rows.size(), 1u + 1u + 70u + 2u);
    // Writes each cell as "column:text", so a column without a cell shows as a gap in the numbers,
    // as between 1 and 3 in the total row.
    auto texts = [](const SheetRow &row) {
        QStringList t;
        for (const SheetCell &c : row)
            t << QStringLiteral("%1:%2").arg(c.column).arg(c.text);
        return t;
    };
    EXPECT_EQ(texts(rows[0]), QStringList {"0:SOCIETE TEST"});
    EXPECT_EQ(texts(rows[1]), (QStringList {"0:Code", "1:Désignation", "2:Qté", "3:Montant"}));
    EXPECT_EQ(texts(rows[3]), (QStringList {"0:0002", "1:" + arabic, "2:2.5", "3:1,251.00"}));
    // The amounts add up to 70 * 1250 = 87500 plus 0 + 1 + ... + 69 = 2415, that is 89915.
    EXPECT_EQ(texts(rows[72]),
              (QStringList {
                  "0:70", "1:TOTAL :", "3:" + Money::fromInt(70 * 1250 + 69 * 70 / 2).format(u"###,###,###,##0.00")}));
    EXPECT_EQ(texts(rows[73]), QStringList {"1:Arrêté à la somme ci-dessus"});
    // Numbers: amounts and quantities; the code with its leading zero stays a text.
    EXPECT_FALSE(rows[3][0].number.isValid());
    EXPECT_DOUBLE_EQ(rows[3][2].number.toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(rows[3][3].number.toDouble(), 1251.0);
    // The second index is the cell's position in its row, not its column. The count prints as
    // "70", without a leading zero, and so becomes a number.
    EXPECT_DOUBLE_EQ(rows[72][0].number.toDouble(), 70.0);

    // Checked this late so that the row checks above run even where unzip is missing.
    if (!reporttest::hasTool("unzip"))
        GTEST_SKIP() << "unzip is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath("liste.xlsx");
    r.exportXlsx(file);
    Workbook wb(file);
    EXPECT_EQ(wb.cell("A1").value, "SOCIETE TEST");
    EXPECT_EQ(wb.cell("B2").value, "Désignation");
    EXPECT_EQ(wb.cell("A4").value, "0002");
    EXPECT_EQ(wb.cell("B4").value, arabic);
    EXPECT_EQ(wb.cell("D4").value, "1251");
    // The sheet stores the plain value and takes its decimals from the printed text: "1,251.00"
    // gives two and "2.5" gives one. Sheet row 4 is rows[3], since sheet rows count from 1.
    EXPECT_EQ(wb.cell("D4").format, "#,##0.00");
    EXPECT_EQ(wb.cell("C4").value, "2.5");
    EXPECT_EQ(wb.cell("C4").format, "#,##0.0");
    // Nothing of the page footers, the header once.
    EXPECT_EQ(wb.sheet().count(QStringLiteral("<row ")), 74);
    EXPECT_FALSE(wb.has("A75"));
}

// A name the page wraps over several lines of its narrow column is one line in its sheet cell,
// whole (a word broken anywhere is not given a space); a text that holds its own line breaks
// keeps them.
TEST(ReportXlsxTest, WrappedNamesAreOneLineInTheSheet)
{
    reporttest::ensureQtApp();
    const QString longName = QStringLiteral("ETABLISSEMENTS DE DISTRIBUTION GENERALE DU CENTRE ET DU SUD");
    const QString unbroken = QStringLiteral("SARLIMPORTEXPORTDISTRIBUTIONALIMENTAIREGENERALE");
    MemoryData d("LIGNES", {"NOM", "ADRESSE"});
    d.addValues({longName, QStringLiteral("Rue 1\nBP 12")});
    d.addValues({unbroken, QStringLiteral("Rue 2")});
    Report r("Liste");
    r.page = PageSetup::a4().margins(8, 10, 8, 10);
    r.master = &d;
    Band &line = r.addBand(BandKind::Detail, "line", 18);
    auto &name = line.add<DataText>("NOM", &d, "NOM");
    name.setGeometry(0, 0, 90, 18);
    name.wordWrap = true;
    name.autoStretch = true;
    auto &address = line.add<DataText>("ADRESSE", &d, "ADRESSE");
    address.setGeometry(100, 0, 200, 36);
    r.run(PassKind::Export);

    // The page wraps both names.
    const BandRecord &first = r.pages().front().bands.front();
    ASSERT_NE(first.item("NOM"), nullptr);
    // Guards the test itself: if the name fitted on one line, there would be no wrapping to undo.
    EXPECT_TRUE(first.item("NOM")->text.contains(u'\n'));
    const std::vector<SheetRow> rows = pageRows(r.pages());
    // Sorts the cells by column over all rows, so a wrapped piece exported as a row of its own
    // would appear as an extra name.
    QStringList names, addresses;
    for (const SheetRow &row : rows)
        for (const SheetCell &c : row)
            (c.column == 0 ? names : addresses) << c.text;
    EXPECT_EQ(names, (QStringList {longName, unbroken}));
    EXPECT_EQ(addresses, (QStringList {QStringLiteral("Rue 1\nBP 12"), QStringLiteral("Rue 2")}));
}
