// Reports and the .xlsx exporter on live datasets: their current order and filter, details that
// follow their master, and a closed dataset.
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/rowsource.h"
#include "platform/report/datasetdata.h"
#include "platform/report/report.h"
#include "platform/report/xlsxexport.h"
#include "tests/platform/report/testsupport.h"

#include <gtest/gtest.h>

using namespace gc;
using namespace gc::report;
using db::ValueType;

namespace {

// Four documents and five lines joined by BON_ID. DELTA has no line and ALPHA has an amount of 0,
// so a test can see a master without details and a filter on the amount.
class ReportDatasetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reporttest::ensureQtApp();
        auto docRows = std::make_shared<db::MemoryRowSource>();
        docRows->addColumn("BON_ID", ValueType::Integer);
        docRows->addColumn("SOCIETE", ValueType::String);
        docRows->addColumn("MONT", ValueType::Money);
        // The names are out of alphabetical order, so sorting by SOCIETE gives a sequence that
        // differs from the order of entry.
        for (auto [id, who, amount] : {std::tuple {1, "GAMMA", 30}, {2, "ALPHA", 0}, {3, "BETA", 12}, {4, "DELTA", 5}})
            docRows->addRow({id, who, Money::fromInt(amount)});
        docs.setRowSource(docRows);
        docs.open();
        docs.fieldByName("MONT").setDisplayLabel("Montant");

        auto lineRows = std::make_shared<db::MemoryRowSource>();
        lineRows->addColumn("BON_ID", ValueType::Integer);
        lineRows->addColumn("ART", ValueType::String);
        // Lines of documents 1 and 3 are interleaved: a detail that failed to follow its master
        // would print G1 and B1 side by side.
        for (auto [id, art] : {std::pair {1, "G1"}, {3, "B1"}, {1, "G2"}, {3, "B2"}, {2, "A1"}})
            lineRows->addRow({id, art});
        lines.setRowSource(lineRows);
        lines.setMasterSource(&docSource);
        lines.setMasterFields("BON_ID");
        lines.setDetailFields("BON_ID");
        lines.open();
    }

    // Members are built in this order and destroyed in reverse, so docs outlives docSource, which
    // points to it, and lines goes before both.
    db::Dataset docs {QStringLiteral("BONS")};
    db::DataSource docSource {&docs};
    db::Dataset lines {QStringLiteral("LIGNES")};
    QTemporaryDir dir;
};

} // namespace

TEST_F(ReportDatasetTest, ReportWalksTheDatasetAsFilteredAndOrderedWithItsDetails)
{
    docs.setFilter("MONT>0");
    docs.setFiltered(true);
    docs.setIndexFieldNames("SOCIETE");
    DatasetData master(docs), detail(lines);
    Report r;
    r.master = &master;
    r.addSubDetail("line", 18, &detail).add<DataText>("art", &detail, "ART").setGeometry(0, 0, 100, 18);
    Band &d = r.addBand(BandKind::Detail, "doc", 18);
    d.add<DataText>("who", &master, "SOCIETE").setGeometry(0, 0, 100, 18);
    // The expression writes the dataset and field in lower case, and still has to find BONS and
    // MONT.
    r.addBand(BandKind::Summary, "sum", 18).add<ExprText>("total", "SUM(bons.mont)").mask = "0.00";
    r.prepare();

    QStringList printed;
    for (const BandRecord &b : r.pages().front().bands)
        printed << b.items.front().text;
    // MONT>0 drops ALPHA; by name that leaves BETA, DELTA and GAMMA. A document's lines come
    // before its own row, DELTA has none, and the sum is 12 + 5 + 30 = 47.
    EXPECT_EQ(printed, (QStringList {"B1", "B2", "BETA", "DELTA", "G1", "G2", "GAMMA", "47.00"}));
    EXPECT_EQ(master.recordCount(), 3);

    // A closed dataset counts as empty: with printIfEmpty off, preparing the same report again
    // leaves no page, not even those of the first run.
    docs.close();
    r.printIfEmpty = false;
    r.prepare();
    EXPECT_EQ(r.pageCount(), 0);
}

TEST_F(ReportDatasetTest, ExporterWritesTheDatasetInItsCurrentOrderAndFilter)
{
    if (!reporttest::hasTool("unzip"))
        GTEST_SKIP() << "unzip is not installed";
    docs.setFilter("SOCIETE<>'GAMMA'");
    docs.setFiltered(true);
    docs.setIndexFieldNames("SOCIETE");
    DatasetData data(docs);
    XlsxExporter x;
    x.data = &data;
    x.fields = {"SOCIETE", "MONT"};
    x.fileName = dir.filePath("BONS.xlsx");
    x.exportFile();
    const QString strings = reporttest::runTool("unzip", {"-p", x.fileName, "xl/sharedStrings.xml"});
    const QString sheet = reporttest::runTool("unzip", {"-p", x.fileName, "xl/worksheets/sheet1.xml"});
    // Shared strings are numbered in the order they were first written.
    const qsizetype alpha = strings.indexOf("ALPHA"), beta = strings.indexOf("BETA"), delta = strings.indexOf("DELTA");
    EXPECT_TRUE(strings.contains("Montant"));
    // indexOf returns -1 for a missing text, so alpha > 0 together with the rising order also
    // proves that the three names are present.
    EXPECT_TRUE(alpha > 0 && alpha < beta && beta < delta) << strings.toStdString();
    EXPECT_FALSE(strings.contains("GAMMA"));
    // One heading row and three documents make four rows. The closing quote keeps "4" from
    // matching a row such as 40.
    EXPECT_TRUE(sheet.contains(R"(<row r="4")"));
    EXPECT_FALSE(sheet.contains(R"(<row r="5")"));
}

// The master walked to its end rests on its last row: the last page's footer and the summary,
// printed after the walk, still show the document (its totals), on one page as on three.
TEST_F(ReportDatasetTest, LastFooterAndSummaryShowTheLastDocumentAfterTheWalk)
{
    docs.setFilter("BON_ID=3");
    docs.setFiltered(true);
    MemoryData memDoc("BONS", {"BON_ID", "SOCIETE", "MONT"});
    memDoc.addValues({3, "BETA", Money::fromInt(12)});
    DatasetData liveDoc(docs);
    for (ReportData *doc : std::initializer_list<ReportData *> {&liveDoc, &memDoc}) {
        // Two lines stay on one page; 150 lines of 18 px make 2700 px and run over three, so
        // footers print both during the walk and after it.
        for (int lineCount : {2, 150}) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2 lines").arg(doc == &liveDoc ? "live" : "memory").arg(lineCount).toStdString());
            MemoryData lineData("LIGNES", {"BON_ID", "ART"});
            for (int i = 0; i < lineCount; ++i)
                lineData.addValues({3, QStringLiteral("L%1").arg(i)});
            // The lines hang on whichever master is being tried, so in-memory details follow a
            // live dataset just as they follow in-memory data.
            lineData.setMaster(doc, "BON_ID", "BON_ID");
            Report r;
            r.master = doc;
            r.addSubDetail("line", 18, &lineData).add<DataText>("art", &lineData, "ART").setGeometry(0, 0, 100, 18);
            r.addBand(BandKind::Summary, "sum", 18).add<DataText>("who", doc, "SOCIETE").setGeometry(0, 0, 100, 18);
            DataText &total = r.addBand(BandKind::PageFooter, "foot", 18).add<DataText>("total", doc, "MONT");
            total.setGeometry(0, 0, 100, 18);
            total.mask = "0.00";
            r.prepare();

            ASSERT_EQ(r.pageCount(), lineCount > 100 ? 3 : 1);
            // Footers of the earlier pages print in mid-walk and the last one after it; all must
            // read the same document, 12.00.
            for (const Page &p : r.pages())
                EXPECT_EQ(p.bandsNamed("foot").front()->items.front().text, "12.00") << "page " << p.number;
            EXPECT_EQ(r.pages().back().bandsNamed("sum").front()->items.front().text, "BETA");
        }
    }
    // Data without any row still prints empty.
    docs.setFilter("BON_ID=99");
    // liveDoc was made before this filter was set and still sees it, so the report finds no row
    // and the amount prints as an empty text.
    Report r;
    r.master = &liveDoc;
    r.addBand(BandKind::PageFooter, "foot", 18).add<DataText>("total", &liveDoc, "MONT").setGeometry(0, 0, 100, 18);
    r.prepare();
    EXPECT_EQ(r.pages().back().bandsNamed("foot").front()->items.front().text, "");
}
