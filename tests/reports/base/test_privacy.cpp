// A private user's reports: on a day when other users sold too (wholesale and at the counter,
// amounts over a million, a customer of sixty characters), every report command of the command
// table that shows a sale, a quantity sold, a turnover or a margin shows the user's own sales,
// counter sales and customer payments only, whether the user is a salesman or an administrator.
// Balances (receivables, stock), the contact lists and the purchases' side stay whole.

#include "tests/reports/reportsfixture.h"

#include "core/privacy.h"
#include "mainwindow/commandtable.h"
#include "reports/daily/recette.h"

#include <QTabWidget>
#include <map>

namespace gc::test {
namespace {

const QString kOtherCustomer = QStringLiteral("ETABLISSEMENTS CONCURRENTS DU GRAND COMMERCE DE L'OUEST SARL");
constexpr int kMe = 3; // the documents the fixture adds are user 1's

class PrivateReports : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        ASSERT_EQ(kOtherCustomer.size(), 60);
        exec(QStringLiteral("INSERT INTO REGIONS (REG_ID, LIBELET) VALUES (1, 'Ouest')"));
        exec(QStringLiteral("UPDATE TIERS SET REGION=1 WHERE TIERE_ID IN (5, 6)"));
        exec(QStringLiteral("UPDATE TIERS SET SOCIETE=:S WHERE TIERE_ID=6"), {{QStringLiteral("S"), kOtherCustomer}});
        data->TIERS.refresh();
        data->REGIONS.refresh();
        addArticle(1, {{QStringLiteral("STOCK_INV"), 100}});
        addArticle(2, {{QStringLiteral("STOCK_INV"), 5000}});

        // Mine: a cash sale with its stamp, paid in full, and a customer payment.
        add({.date = "2026-02-10",
             .num = 101,
             .party = 5,
             .reg = 2,
             .brut = "1000",
             .tva = "190",
             .timbre = "10",
             .paid = "1200",
             .livred = 1,
             .factured = 1,
             .factNum = 101,
             .ach = "600"});
        add({.date = "2026-02-10", .num = 102, .party = 5, .reg = 2, .paid = "300", .rg = 1});
        line(101, 1, "10", "100");
        // And a counter sale of mine.
        add(changed(kCounterSale, [](Doc &d) { d.num = 302; }));
        line(302, 1, "2", "25", DocKind::Counter);
        mine("TP IN (2, 3)");
        // The others': a cash sale, an on-account sale and a cheque payment, each over a million.
        add({.date = "2026-02-10",
             .num = 201,
             .party = 6,
             .reg = 2,
             .brut = "7654321",
             .tva = "1454320.99",
             .timbre = "1000000",
             .paid = "10108641.99",
             .livred = 1,
             .factured = 1,
             .factNum = 201,
             .ach = "5000000"});
        add({.date = "2026-02-10",
             .num = 202,
             .party = 6,
             .reg = 1,
             .brut = "3456789.01",
             .tva = "656789.91",
             .livred = 1,
             .ach = "2000000"});
        add({.date = "2026-02-10", .num = 203, .party = 6, .reg = 3, .paid = "1876543.21", .rg = 1});
        line(201, 2, "1000", "7654.321");
        line(202, 2, "500", "6913.57802");
        // A counter sale of theirs, over a million too, 1,234,567 units of article 2.
        add(changed(kCounterSale, [](Doc &d) {
            d.num = 301;
            d.party = 6;
            d.brut = "2469134";
            d.tva = "469135.46";
            d.paid = "2938269.46";
            d.ach = "1234567";
        }));
        line(301, 2, "1234567", "2", DocKind::Counter);
        // Theirs too, but no sale: a purchase, small amounts.
        add(changed(kCashPurchase, [](Doc &d) { d.num = 401; }));
        refreshDocuments();
        password = QStringLiteral("p1");
        ctx.today = [] { return QDate(2026, 2, 10); };

        auto &out = gc::reports::reportOutput();
        out.preview = [this](gc::reports::Report &r) { runs.push_back(r.run(gc::report::PassKind::Preview)); };
        out.print = out.preview;
        out.previewComposite = [this](gc::report::CompositeReport &c) {
            runs.push_back(c.run(gc::report::PassKind::Preview));
        };
        out.printComposite = out.previewComposite;
        // Every dialog answered with the day; the daily report prints each of its pages.
        ctx.showModal = [this](gc::ui::Form &f) {
            if (auto *p = dynamic_cast<gc::reports::Trpt1 *>(&f)) {
                p->dt1->setDate(QDate(2026, 2, 10));
                p->dt2->setDate(QDate(2026, 2, 10));
                p->LIV->setItemIndex(0);
                if (p->FACT)
                    p->FACT->setItemIndex(0);
                p->VERS->setChecked(false);
            } else if (auto *r = dynamic_cast<gc::reports::TRecette1 *>(&f)) {
                for (int page = 0; page < r->PageControl1->count(); ++page) {
                    r->PageControl1->setCurrentIndex(page);
                    for (QLabel *l : r->findChildren<QLabel *>())
                        screenTexts << l->text();
                    r->SpeedButton2Click();
                }
            }
            f.setModalResult(gc::ui::ModalResult::Ok);
            return int(gc::ui::ModalResult::Ok);
        };
    }

    void line(int num, int article, const char *qty, const char *price, DocKind tp = DocKind::Sale)
    {
        exec(QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
                 "INSERT INTO BONS_LIG (BON_ID, LIG_ID, BON_DATE, TP, AV, ST, ART_ID, QUANTITE, PRIX, RMS, TVA) "
                 "SELECT BON_ID, GEN_ID(BONS_LIG_LIG_ID_GEN, 1), BON_DATE, TP, 1, 0, %2, %3, %4, 0, 19 FROM BONS "
                 "WHERE TP=%5 AND BON_NUM=%1 AND RG=0; "
                 "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', NULL); END")
                 .arg(num)
                 .arg(article)
                 .arg(QLatin1String(qty), QLatin1String(price))
                 .arg(code(tp)));
    }
    void mine(const char *where)
    {
        exec(QStringLiteral("UPDATE BONS SET USER_ID=%1 WHERE %2").arg(kMe).arg(QLatin1String(where)));
    }

    void signInPrivately(int type)
    {
        userType = type;
        gc::core::TData1Host host = data->host();
        host.currentUserId = [] { return kMe; };
        host.currentUserPrivate = [] { return 5; };
        host.currentUserType = [type] { return type; };
        data->setHost(host);
        data->TableOpen();
        ctx.userType = [type] { return gc::core::fromCode<gc::core::UserType>(type); };
    }

    // Every text printed by the runs (first `only` runs when given), and the daily screen's labels.
    QStringList printed(int only = -1) const
    {
        QStringList out = screenTexts;
        for (int r = 0; r < int(runs.size()) && (only < 0 || r < only); ++r)
            for (const auto &p : runs[r])
                for (const auto &b : p.bands)
                    for (const auto &i : b.items)
                        out << QString(i.text).replace(u'\n', u' '); // a name wrapped onto two lines reads whole
        return out;
    }
    // The texts that carry an amount of a million or more: only the other users' sales do.
    static QStringList millions(const QStringList &texts)
    {
        static const QRegularExpression number(QStringLiteral("-?\\d[\\d,\\x{00A0} ]*(\\.\\d+)?"));
        QStringList out;
        for (const QString &t : texts)
            for (auto it = number.globalMatch(t); it.hasNext();) {
                QString n = it.next().captured(0);
                n.remove(QLatin1Char(',')).remove(QChar(0x00A0)).remove(QLatin1Char(' '));
                if (std::abs(n.toDouble()) >= 1000000)
                    out << t;
            }
        return out;
    }

    // The texts and numbers of an exported workbook, one a line.
    QStringList exported(const QString &fileName) const
    {
        const QString file = gc::reports::exportPath(ctx, fileName);
        QStringList out;
        for (const char *part : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
            QProcess unzip;
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QString::fromLatin1(part)});
            unzip.waitForFinished();
            static const QRegularExpression cell(QStringLiteral("<(?:t|v)[^>]*>([^<]*)</(?:t|v)>"));
            const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
            for (auto it = cell.globalMatch(xml); it.hasNext();)
                out << it.next().captured(1);
        }
        QFile::remove(file);
        return out;
    }

    std::vector<std::vector<gc::report::Page>> runs;
    QStringList screenTexts;
};

// The report commands whose figures are no one's sales: the contact lists, the purchases' side,
// the annex transfers and the balances (receivables, stock, opening balances). Every other report
// command of the table is checked, a new one included.
bool showsNoSale(const QString &handler)
{
    static const QStringList whole = {QStringLiteral("E1Click"),
                                      QStringLiteral("E2Click"),
                                      QStringLiteral("E6Click"),
                                      QStringLiteral("JournaldesAchats1Click"),
                                      QStringLiteral("JournaldesAchatsRMS1Click"),
                                      QStringLiteral("JournaldesAchats2Click"),
                                      QStringLiteral("TVAdesAchats1Click"),
                                      QStringLiteral("EtatMonsuelTVAFournisseurs1Click"),
                                      QStringLiteral("JournaldesVentesDetailsANNEXES1Click"),
                                      QStringLiteral("S1Click"),
                                      QStringLiteral("S2Click"),
                                      QStringLiteral("S3Click"),
                                      QStringLiteral("S4Click"),
                                      QStringLiteral("bs1Click"),
                                      QStringLiteral("E11Click"),
                                      QStringLiteral("CrancesetDettes1Click"),
                                      QStringLiteral("Clients1Click"),
                                      QStringLiteral("Fournisseurs1Click")};
    return whole.contains(handler);
}

TEST_F(PrivateReports, EveryReportCommandShowsOnlyTheSalesTheUserEntered)
{
    using namespace gc::reports;
    // Something of the user's own sales each report shows; "TIERS 5" unless said here.
    const std::map<QString, const char *> mustShow = {
        {QStringLiteral("E8Click"), "420.00"}, // my margin: 1,000 + 50 less the costs 600 + 30
        {QStringLiteral("TVAdesVentes1Click"), "190.00"},
        {QStringLiteral("E10Click"), "1,190.00"},
        {QStringLiteral("JournaldesSortiesExept1Click"), "59.50"},
        {QStringLiteral("JournaldesTrabsferinternes1Click"), "ARTICLE 1"}};
    // The Excel commands write a workbook instead of a preview.
    const std::map<QString, const char *> excel = {
        {QStringLiteral("JournaldesVentesenGrosEXCEL1Click"), "JOURNAL_DES_VENTES.xlsx"},
        {QStringLiteral("EXCEL110Click"), "ETAT_104.xlsx"}};
    int checked = 0;
    for (const gc::mainwindow::CommandRow &row : gc::mainwindow::commandTable()) {
        // A hidden command without a handler of its own keeps its driver under its name.
        const QString handler =
            row.handler ? QString::fromLatin1(row.handler) : QString::fromLatin1(row.name) + QStringLiteral("Click");
        const ReportDriver *driver = findReportDriver(handler);
        if (!driver || showsNoSale(handler))
            continue;
        for (const int type : {1, 0}) {
            signInPrivately(type);
            SCOPED_TRACE(QStringLiteral("%1 (%2), %3")
                             .arg(QString::fromUtf8(row.caption), handler,
                                  type ? QStringLiteral("salesman") : QStringLiteral("administrator"))
                             .toStdString());
            runs.clear();
            screenTexts.clear();
            const auto workbook = excel.find(handler);
            if (workbook != excel.end() && QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
                continue;
            driver->run(ctx);
            if (workbook != excel.end())
                screenTexts = exported(QString::fromLatin1(workbook->second));
            else
                ASSERT_FALSE(runs.empty());
            const QStringList texts = printed();
            const auto own = mustShow.find(handler);
            const QString mine = QString::fromUtf8(own == mustShow.end() ? "TIERS 5" : own->second);
            EXPECT_FALSE(texts.filter(mine).isEmpty()) << mine.toStdString();
            EXPECT_TRUE(texts.filter(kOtherCustomer.left(20)).isEmpty());
            EXPECT_EQ(millions(texts), QStringList());
        }
        ++checked;
    }
    // The journals, the payments, ETAT 60 and 104, the turnover, the VAT and stamp statements, the
    // daily report and the sales by article at least.
    EXPECT_GE(checked, 17);
}

// Signed in without the private flag, the same reports show everyone's sales: the day's data
// does reach them, and the restriction is the private user's only.
TEST_F(PrivateReports, AnotherUserSeesEveryonesSales)
{
    ctx.userType = [] { return UserType::Administrator; };
    for (void (*run)(gc::reports::ReportContext &) :
         {&gc::reports::JournaldesVentes2Click, &gc::reports::E14Click, &gc::reports::EtatdeConsomation1Click,
          &gc::reports::Imprim11Click}) {
        runs.clear();
        screenTexts.clear();
        run(ctx);
        const QStringList texts = printed();
        EXPECT_FALSE(texts.filter(kOtherCustomer.left(20)).isEmpty());
        EXPECT_FALSE(millions(texts).isEmpty());
    }
}

// The condition itself: nothing for a user without the flag, the user's own rows of kind 2
// otherwise, whatever the alias.
TEST(SalesPrivacyRule, ConditionOfAPrivateUser)
{
    const gc::core::SalesPrivacy none;
    EXPECT_TRUE(none.andCondition(QStringLiteral("B")).isEmpty());
    EXPECT_TRUE(none.ownRows(QStringLiteral("B")).isEmpty());
    const gc::core::SalesPrivacy mine(true, 7);
    EXPECT_EQ(mine.ownRows(QStringLiteral("B")), QStringLiteral("B.USER_ID=:CUR_USER_ID"));
    EXPECT_EQ(mine.andCondition(QStringLiteral("d2")),
              QStringLiteral(" AND (d2.TP NOT IN (2, 3) OR d2.USER_ID=:CUR_USER_ID)"));
    EXPECT_EQ(mine.condition(), QStringLiteral("(TP NOT IN (2, 3) OR USER_ID=:CUR_USER_ID)"));
}

} // namespace
} // namespace gc::test
