// What the list reports look like on the page, beyond their figures: the company name and the
// title printed large enough to read, amounts grouped one way on a page, the count of documents
// apart from its caption; and the sales journal as a PDF file to look at
// (report_pages_journal.pdf in the test's working folder).

#include "tests/reports/reportsfixture.h"

#include "platform/report/textlayout.h"
#include "reports/journals/journals.h"

namespace gc::test {
namespace {

class ReportPages : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // A long customer name with accents and Arabic, amounts over a thousand, a credit note.
        exec(QStringLiteral("UPDATE TIERS SET SOCIETE = :S WHERE TIERE_ID = 6"),
             {{QStringLiteral("S"), QStringLiteral("Etablissements Frères Benaïssa — مؤسسة الإخوة بن عيسى")}});
        add(kCashSale);
        add(kChequeSale);
        add({.date = "2026-02-15", .num = 3, .party = 5, .reg = 1, .brut = "12500.75", .tva = "1125.07"});
        add(kCreditNote);
        refreshDocuments();
        data->TIERS.refresh();
    }

    // The reports of the list builder, each run as its menu command runs it.
    struct Run {
        const char *name;
        const char *title;
        std::function<void(ReportPages &)> run;
    };
    static std::vector<Run> runs()
    {
        return {
            {"journal des ventes", "JOURNAL DES VENTES",
             [](ReportPages &t) {
                 t.answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
                 gc::reports::JournaldesVentesGClick(t.ctx);
             }},
            {"journal des achats", "JOURNAL DES ACHATS",
             [](ReportPages &t) {
                 t.answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
                 gc::reports::JournaldesAchats1Click(t.ctx);
             }},
            {"ETAT 104", "LISTE DES CLIENTS",
             [](ReportPages &t) {
                 t.answerRp21();
                 gc::reports::Imprim11Click(t.ctx);
             }},
            {"timbre", nullptr,
             [](ReportPages &t) {
                 t.answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
                 gc::reports::E10Click(t.ctx);
             }},
        };
    }
};

// The company name and the title are drawn at 12 pt or more (16 px), larger than the lines,
// their capitals at least 11 px tall, and their lines fit in the room the header gives them.
TEST_F(ReportPages, CompanyNameAndTitlePrintLargeEnoughToRead)
{
    for (const Run &r : runs()) {
        SCOPED_TRACE(r.name);
        pages.clear();
        shown = 0;
        r.run(*this);
        ASSERT_EQ(shown, 1);
        if (r.title)
            EXPECT_EQ(text(QStringLiteral("TIT1")), QString::fromUtf8(r.title));
        for (const char *item : {"Nom1", "TIT1"}) {
            SCOPED_TRACE(item);
            if (!r.title && QLatin1String(item) == QLatin1String("TIT1"))
                continue; // a statement without title
            const gc::report::DrawOp *op = drawn(QString::fromLatin1(item));
            ASSERT_NE(op, nullptr);
            EXPECT_GE(op->font.pixelSize(), 16);
            EXPECT_GE(QFontMetricsF(op->font).tightBoundingRect(op->text).height(), 11.0) << op->text.toStdString();
            EXPECT_LE(gc::report::lineHeight(op->font), op->rect.height() + 0.5);
            EXPECT_GT(op->font.pixelSize(), gc::report::reportFont().pixelSize());
        }
        EXPECT_EQ(text(QStringLiteral("Nom1")), QStringLiteral("SARL TEST"));
    }
}

// Every amount of a page groups its thousands with a comma, whatever mask its column has.
TEST_F(ReportPages, AmountsGroupTheirThousandsOneWayOnEveryReport)
{
    for (const Run &r : runs()) {
        SCOPED_TRACE(r.name);
        pages.clear();
        r.run(*this);
        EXPECT_EQ(spaceGrouped(), QStringList());
    }
    // The sales journal: a line, a payment-mode total and the grand total over a thousand.
    runs().front().run(*this);
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q4")).at(2), QStringLiteral("12,500.75"));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail2"), QStringLiteral("M_HT")).at(0), QStringLiteral("12,500.75"));
    EXPECT_EQ(text(QStringLiteral("G_HT")), QStringLiteral("15,300.75"));
}

// "04 Factures TOTAL GENERAL :": the texts of the grand-total line stand a space or more apart
// (on the page and in the PDF file read back), on the sales and on the payments journal.
TEST_F(ReportPages, TheCountOfDocumentsReadsApartFromItsCaption)
{
    const auto apart = [this](const char *which, const char *count) {
        SCOPED_TRACE(which);
        EXPECT_EQ(text(QStringLiteral("NB")), QString::fromLatin1(count));
        EXPECT_EQ(text(QStringLiteral("FACTURES")), QStringLiteral("Factures"));
        ASSERT_FALSE(pages.empty());
        const gc::report::Page &p = pages.back();
        const gc::report::BandRecord *band = nullptr;
        for (const auto &b : p.bands)
            if (b.item(QStringLiteral("NB")))
                band = &b;
        ASSERT_NE(band, nullptr);
        // Where each text of the line is inked, left to right.
        std::vector<std::tuple<double, double, QString, double>> spans;
        for (const auto &op : p.ops)
            if (op.kind == gc::report::DrawOp::Text && band->rect.contains(op.rect.center())) {
                const double w = drawnWidth(op);
                const double start = (op.flags & Qt::AlignRight)     ? op.rect.right() - w
                                     : (op.flags & Qt::AlignHCenter) ? op.rect.center().x() - w / 2
                                                                     : op.rect.left();
                spans.emplace_back(start, start + w, op.text,
                                   QFontMetricsF(op.font).horizontalAdvance(QLatin1Char(' ')));
            }
        std::sort(spans.begin(), spans.end());
        ASSERT_GE(spans.size(), 3u);
        EXPECT_EQ(std::get<2>(spans[0]), QString::fromLatin1(count));
        EXPECT_EQ(std::get<2>(spans[1]), QStringLiteral("Factures"));
        EXPECT_EQ(std::get<2>(spans[2]), QStringLiteral("TOTAL GENERAL :"));
        for (std::size_t i = 1; i < spans.size(); ++i)
            EXPECT_GE(std::get<0>(spans[i]) - std::get<1>(spans[i - 1]), std::get<3>(spans[i]))
                << std::get<2>(spans[i - 1]).toStdString() << " | " << std::get<2>(spans[i]).toStdString();
    };
    runs().front().run(*this);
    apart("journal des ventes", "04");
    // The payments journal: the four documents and the payment of the period.
    add({.date = "2026-02-12", .num = 0, .party = 5, .reg = 2, .paid = "300", .rg = 1});
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
    gc::reports::JournaldesVentes2Click(ctx);
    apart("journal des paiements", "05");

    // The page kept as a file to look at.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return;
    const QString file = QDir::current().filePath(QStringLiteral("report_pages_journal.pdf"));
    gc::reports::reportOutput().preview = [&](gc::reports::Report &r) { r.exportPdf(file); };
    runs().front().run(*this);
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    const QString pdf = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_TRUE(pdf.contains(QRegularExpression(QStringLiteral("04 +Factures")))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("JOURNAL DES VENTES")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("15,300.75")));
}

} // namespace
} // namespace gc::test
