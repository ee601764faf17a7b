// Stock lists: the stock at a past date recomputed from the lines (and never stored), the
// valuations at cost and at a sale price, flat and grouped by family, and the count sheet.

#include "tests/reports/reportsfixture.h"

#include "reports/stock/offer.h"
#include "reports/stock/stock.h"
#include "reports/treasury/treasury.h"

#include <QRandomGenerator>

namespace gc::test {
namespace {

class StockReports : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        exec(QStringLiteral("INSERT INTO ART_FAMILS1 (FAMILS1_ID, FAMILS1_NOM) VALUES (1, 'EPICERIE')"));
        exec(QStringLiteral("INSERT INTO ART_FAMILS1 (FAMILS1_ID, FAMILS1_NOM) VALUES (2, 'BOISSONS')"));
        exec(QStringLiteral("INSERT INTO ART_FAMILS1 (FAMILS1_ID, FAMILS1_NOM) VALUES (3, 'VIDE')"));
        // Article 1: 10 at the start of the year, packages of 12 gathered by 2.
        addArticle(1, {{QStringLiteral("STOCK_INV"), money("10")},
                       {QStringLiteral("PRIX_INV"), money("2")},
                       {QStringLiteral("QPC"), money("12")},
                       {QStringLiteral("QPP"), money("2")},
                       {QStringLiteral("PMPA"), money("3")},
                       {QStringLiteral("PRIX1"), money("5")},
                       {QStringLiteral("FAMILS1_ID"), 2},
                       {QStringLiteral("REFER"), QStringLiteral("R-B")}});
        addArticle(2, {{QStringLiteral("STOCK_INV"), money("0")},
                       {QStringLiteral("PMPA"), money("10")},
                       {QStringLiteral("PRIX1"), money("15")},
                       {QStringLiteral("FAMILS1_ID"), 1},
                       {QStringLiteral("REFER"), QStringLiteral("R-A")}});
        addArticle(3, {{QStringLiteral("STOCK_INV"), money("5")},
                       {QStringLiteral("PRIX_INV"), money("4")},
                       {QStringLiteral("PMPA"), money("4")},
                       {QStringLiteral("PRIX1"), money("6")},
                       {QStringLiteral("FAMILS1_ID"), 2},
                       {QStringLiteral("REFER"), QStringLiteral("R-C")}});
        doc(101, 1, 1, "2026-01-10");
        line(101, 1, 1, "100", "2026-01-10");
        doc(102, 1, 1, "2026-01-20");
        line(102, 1, 2, "8", "2026-01-20");
        doc(103, 2, 1, "2026-02-01");
        line(103, 2, 1, "30", "2026-02-01");
        doc(104, 2, -1, "2026-02-15"); // a credit note gives 5 back
        line(104, 2, 1, "5", "2026-02-15");
        doc(105, 3, 1, "2026-03-01");
        line(105, 3, 2, "3", "2026-01-01"); // the line's own date is older: the document's counts
        line(105, 3, 1, "0", {});
        // Current stock as the database keeps it; the stock column at a date is a scratch value.
        exec(QStringLiteral("UPDATE ARTICLES SET STOCK = 85, STOCK_TM = -1 WHERE ART_ID = 1"));
        exec(QStringLiteral("UPDATE ARTICLES SET STOCK = 5, STOCK_TM = -1 WHERE ART_ID = 2"));
        exec(QStringLiteral("UPDATE ARTICLES SET STOCK = 5, STOCK_TM = -1 WHERE ART_ID = 3"));
        data->ARTICLES.refresh();
        data->FAMILS1.refresh();
    }
    void doc(int id, int tp, int av, const char *date)
    {
        exec(QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
                 "INSERT INTO BONS (BON_ID, TP, AV, RG, BON_NUM, BON_DATE, TIERE_ID, REG_ID, OK, USER_ID) "
                 "VALUES (%1, %2, %3, 0, %1, '%4', 5, 2, 1, 1); END")
                 .arg(id)
                 .arg(tp)
                 .arg(av)
                 .arg(QLatin1String(date)));
    }
    void line(int bon, int tp, int art, const char *qty, const char *date)
    {
        const int av = query(QStringLiteral("SELECT AV FROM BONS WHERE BON_ID=%1").arg(bon)).toInt();
        exec(QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
                 "INSERT INTO BONS_LIG (BON_ID, BON_DATE, TP, AV, ST, ART_ID, QUANTITE, PRIX) "
                 "VALUES (%1, %2, %3, %4, 0, %5, %6, 1); END")
                 .arg(bon)
                 .arg(date ? QStringLiteral("'%1'").arg(QLatin1String(date)) : QStringLiteral("NULL"))
                 .arg(tp)
                 .arg(av)
                 .arg(art)
                 .arg(QLatin1String(qty)));
    }
    std::map<std::int64_t, Money> atDate(const QDate &d)
    {
        gc::db::Transaction tx(data->FBConnection1);
        tx.setReadOnly(true);
        auto out = gc::reports::stockAtDate(data->FBConnection1, tx, d);
        tx.commit();
        return out;
    }
    // Runs the dialog's "Ok (Entree)" with these choices; today is 30/06/2026.
    void list(const QDate &date, int price = 0, int group = 0, bool initial = false, int sort = 0,
              bool negatives = false, int family = -1)
    {
        gc::reports::Tinvdiag1 dlg(*data);
        dlg.today = [] { return QDate(2026, 6, 30); };
        dlg.TP->setItemIndex(initial ? 0 : 1);
        dlg.dt->setDate(date);
        dlg.Prix->setItemIndex(price);
        dlg.Group->setItemIndex(group);
        dlg.GroupClick();
        if (family != -1)
            dlg.FMLookup->setCurrentIndex(dlg.FMLookup->findData(qlonglong(family)));
        (sort == 2 ? dlg.Tri2 : sort == 1 ? dlg.tri3 : dlg.tri1)->setChecked(true);
        dlg.Stock->setChecked(negatives);
        pages.clear();
        dlg.BitBtn1Click();
    }
};

TEST_F(StockReports, StockAtPastDatesIsTheStockRecomputedFromTheLines)
{
    struct Case {
        QDate date;
        const char *a1, *a2, *a3;
    };
    const Case cases[] = {
        {QDate(2025, 12, 31), "10", "0", "5"}, // before any line: the initial stock
        {QDate(2026, 1, 10), "110", "0", "5"}, // the day's lines count
        {QDate(2026, 1, 31), "110", "8", "5"}, // the counter sale's line dated 01/01 is not yet out
        {QDate(2026, 2, 1), "80", "8", "5"},   {QDate(2026, 2, 15), "85", "8", "5"}, // the credit note gives back
        {QDate(2026, 3, 1), "85", "5", "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        auto s = atDate(c.date);
        EXPECT_EQ(s[1], money(c.a1));
        EXPECT_EQ(s[2], money(c.a2));
        EXPECT_EQ(s[3], money(c.a3)); // no line at all: STOCK_INV
        // The stored procedure gives the same figures.
        exec(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_TM('%1')").arg(c.date.toString(Qt::ISODate)));
        for (int art : {1, 2, 3})
            EXPECT_EQ(money(query(QStringLiteral("SELECT STOCK_TM FROM ARTICLES WHERE ART_ID=%1").arg(art))
                                .toLatin1()
                                .constData()),
                      s[art]);
    }
}

// A recent date is counted backwards from the stored stock (the moves after the date taken
// off), an older one forward from the opening stock: the same figures to the unit on a mixed
// history: every kind, credit notes, kind 10, fractional quantities, a document whose date was
// edited after entry, lines whose own date lags behind or is missing, a document without date,
// and an article whose stored stock was typed over (counted forward).
TEST_F(StockReports, BackwardAndForwardCountsAgreeOnRandomDates)
{
    QRandomGenerator random(20261213);
    const QDate start(2025, 1, 1);
    const char *const quantities[] = {"2.5", "0.75", "12", "1", "40", "3.25"};
    const int kinds[] = {0, 1, 1, 2, 2, 3, 4, 10};
    for (int id = 200; id < 260; ++id) {
        const int tp = kinds[random.bounded(int(std::size(kinds)))];
        const int av = random.bounded(5) == 0 ? -1 : 1;
        const QDate date = start.addDays(random.bounded(540));
        doc(id, tp, av, date.toString(Qt::ISODate).toLatin1().constData());
        for (int n = 1 + random.bounded(3); n > 0; --n) {
            const QDate lineDate = random.bounded(8) == 0 ? date.addDays(-random.bounded(60)) : date;
            line(id, tp, 1 + random.bounded(3), quantities[random.bounded(int(std::size(quantities)))],
                 random.bounded(15) == 0 ? nullptr : lineDate.toString(Qt::ISODate).toLatin1().constData());
        }
    }
    exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
        "UPDATE BONS SET BON_DATE = NULL WHERE BON_ID = 201; END"));
    // The stored stock recounted as the bookkeeping keeps it, then a document re-dated the
    // ordinary way (its lines follow) and one article's stock typed over.
    exec(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
    exec(QStringLiteral("UPDATE BONS SET BON_DATE = '2026-05-20' WHERE BON_ID = 210"));
    exec(QStringLiteral("UPDATE ARTICLES SET STOCK = STOCK + 1000 WHERE ART_ID = 3"));

    gc::db::Transaction tx(data->FBConnection1);
    tx.setReadOnly(true);
    std::vector<QDate> dates {QDate(2024, 12, 31), start, QDate(2026, 5, 19), QDate(2026, 5, 20), QDate(2026, 6, 29)};
    for (int i = 0; i < 30; ++i)
        dates.push_back(start.addDays(random.bounded(560) - 10));
    for (const QDate &d : dates) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        const auto forward = gc::reports::stockAtDate(data->FBConnection1, tx, d, gc::reports::StockWay::Forward);
        const auto backward = gc::reports::stockAtDate(data->FBConnection1, tx, d, gc::reports::StockWay::Backward);
        ASSERT_EQ(forward.size(), 3u);
        for (const auto &[art, stock] : forward)
            EXPECT_EQ(backward.at(art), stock) << "article " << art;
        EXPECT_EQ(
            gc::reports::stockAtDate(data->FBConnection1, tx, d, gc::reports::StockWay::Automatic, QDate(2026, 6, 30)),
            forward);
    }
    tx.commit();
    // The backward count does start from the stored stock: one the bookkeeping vouches for but
    // one unit off shows through it, and not through the forward count.
    exec(QStringLiteral("UPDATE BK_STOCK SET STOCK = STOCK + 1 WHERE ART_ID = 1"));
    exec(QStringLiteral("UPDATE ARTICLES SET STOCK = STOCK + 1 WHERE ART_ID = 1"));
    {
        gc::db::Transaction t(data->FBConnection1);
        t.setReadOnly(true);
        const QDate d(2026, 6, 1);
        EXPECT_EQ(gc::reports::stockAtDate(data->FBConnection1, t, d, gc::reports::StockWay::Backward).at(1),
                  gc::reports::stockAtDate(data->FBConnection1, t, d, gc::reports::StockWay::Forward).at(1)
                      + money("1"));
        t.commit();
    }
    // A recent date goes backwards, an old one forwards.
    gc::db::Transaction tx2(data->FBConnection1);
    tx2.setReadOnly(true);
    EXPECT_EQ(gc::reports::stockWayFor(data->FBConnection1, tx2, QDate(2026, 6, 1), QDate(2026, 6, 30)),
              gc::reports::StockWay::Backward);
    EXPECT_EQ(gc::reports::stockWayFor(data->FBConnection1, tx2, QDate(2025, 3, 1), QDate(2026, 6, 30)),
              gc::reports::StockWay::Forward);
    tx2.commit();
}

TEST_F(StockReports, ListAtAPastDateIsReadOnlyAndValuedAtCost)
{
    list(QDate(2026, 2, 1));
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("INVENTAIRE DES ARTICLES"));
    EXPECT_EQ(text(QStringLiteral("LabelDate1")), QStringLiteral("01/02/2026"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("DESIGN")),
              (QStringList {QStringLiteral("ARTICLE 1"), QStringLiteral("ARTICLE 2"), QStringLiteral("ARTICLE 3")}));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("STOCK")),
              (QStringList {QStringLiteral("80"), QStringLiteral("8"), QStringLiteral("5")}));
    // 80 units are 6 packages of 12, gathered by 2: three pairs.
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("CARTON")).at(0), QStringLiteral("3x(2)"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("VALEUR")),
              (QStringList {wide("240"), wide("80"), wide("20")}));
    EXPECT_EQ(text(QStringLiteral("TOTAL")), wide("340"));
    EXPECT_EQ(text(QStringLiteral("NB")), QStringLiteral("03"));
    // The articles keep only today's average cost: the page says what the past stock is valued at.
    EXPECT_EQ(text(QStringLiteral("VALORISATION")), QStringLiteral("valorisé au coût moyen actuel"));
    // Nothing was written to the shared column.
    for (int art : {1, 2, 3})
        EXPECT_EQ(query(QStringLiteral("SELECT STOCK_TM FROM ARTICLES WHERE ART_ID=%1").arg(art)),
                  QStringLiteral("-1"));
}

TEST_F(StockReports, CurrentStockAtASalePriceAndTheStockFilter)
{
    exec(QStringLiteral("UPDATE ARTICLES SET STOCK = 0 WHERE ART_ID = 2"));
    list(QDate(2026, 6, 30), 1); // today: the current stock, no computation
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("STOCK")),
              (QStringList {QStringLiteral("85"), QStringLiteral("5")}));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("CARTON")).at(0), QStringLiteral("7x(12)+1"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("PRIX")), (QStringList {wide("5"), wide("6")}));
    EXPECT_EQ(text(QStringLiteral("TOTAL")), wide("455"));
    EXPECT_EQ(text(QStringLiteral("VALORISATION")), QString()); // today's stock at today's prices
    // With the negative stocks asked for, the zero stock is listed as well; sorted by quantity.
    list(QDate(2026, 6, 30), 1, 0, false, 2, true);
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("STOCK")),
              (QStringList {QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("85")}));
}

TEST_F(StockReports, GroupedByFamilyWithGroupAndGrandTotals)
{
    list(QDate(2026, 2, 1), 0, 1);
    ASSERT_EQ(shown, 1);
    // Families with articles, by name; the empty family is not a group.
    EXPECT_EQ(column(QStringLiteral("GroupBand1"), QStringLiteral("GROUPE")),
              (QStringList {QStringLiteral("BOISSONS"), QStringLiteral("EPICERIE")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("DESIGN")),
              (QStringList {QStringLiteral("ARTICLE 1"), QStringLiteral("ARTICLE 3"), QStringLiteral("ARTICLE 2")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1Footer"), QStringLiteral("TOTAL_GROUPE")),
              (QStringList {wide("260"), wide("80")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1Footer"), QStringLiteral("NB_GROUPE")),
              (QStringList {QStringLiteral("02"), QStringLiteral("01")}));
    EXPECT_EQ(text(QStringLiteral("TOTAL")), wide("340"));
    // One family chosen.
    list(QDate(2026, 2, 1), 0, 1, false, 0, false, 1);
    EXPECT_EQ(column(QStringLiteral("GroupBand1"), QStringLiteral("GROUPE")), QStringList {QStringLiteral("EPICERIE")});
    EXPECT_EQ(text(QStringLiteral("TOTAL")), wide("80"));
}

// The grouped lists read down the pages: each family's name, then its own article lines, then
// its total; the lines numbered from 1 on across the families and the pages. Forty-five more
// drinks with long designations run the list over two pages.
TEST_F(StockReports, GroupedListsPrintEachCaptionAboveItsOwnLines)
{
    const QString arabic = QStringLiteral("مشروب غازي بنكهة البرتقال الطبيعي، قارورة زجاجية 1 لتر، صندوق من اثني عشر");
    std::map<QString, QString> familyOf {{QStringLiteral("ARTICLE 1"), QStringLiteral("BOISSONS")},
                                         {QStringLiteral("ARTICLE 3"), QStringLiteral("BOISSONS")},
                                         {QStringLiteral("ARTICLE 2"), QStringLiteral("EPICERIE")}};
    for (int i = 0; i < 45; ++i) {
        const int id = 10 + i;
        addArticle(id, {{QStringLiteral("STOCK_INV"), money(i % 2 ? "2.5" : "0.75")},
                        {QStringLiteral("PMPA"), money("1190")},
                        {QStringLiteral("PRIX1"), money("1250.5")},
                        {QStringLiteral("FAMILS1_ID"), 2}});
        const QString design =
            i == 7 ? arabic
                   : QStringLiteral("Eau minérale naturelle gazéifiée « Source d'Ifri » bouteille %1 cl, pack de six")
                         .arg(100 + i);
        exec(QStringLiteral("UPDATE ARTICLES SET DESIGN = :D, STOCK = STOCK_INV WHERE ART_ID = :I"),
             {{QStringLiteral("D"), design}, {QStringLiteral("I"), id}});
        familyOf[design] = QStringLiteral("BOISSONS");
    }
    data->ARTICLES.refresh();

    // Caption, lines and totals as they come down the pages.
    const auto check = [&](const char *which) {
        SCOPED_TRACE(which);
        ASSERT_GE(pages.size(), 2u);
        QString caption;
        QStringList order, numbers;
        for (const auto &p : pages) {
            double top = -1;
            QString last; // the last band of the page's body
            for (const auto &b : p.bands) {
                EXPECT_GT(b.rect.top(), top);
                top = b.rect.top();
                if (b.kind != gc::report::BandKind::PageFooter)
                    last = b.name;
                if (b.name == QLatin1String("GroupBand1")) {
                    caption = b.item(QStringLiteral("GROUPE"))->text;
                    order << caption;
                } else if (b.name == QLatin1String("QRSubDetail1")) {
                    const QString design = b.item(QStringLiteral("DESIGN"))->text;
                    EXPECT_EQ(familyOf[design], caption) << design.toStdString();
                    numbers << b.item(QStringLiteral("N"))->text;
                } else if (b.name == QLatin1String("QRSubDetail1Footer")) {
                    order << QStringLiteral("total ") + caption;
                }
            }
            EXPECT_NE(last, QStringLiteral("GroupBand1")) << "a caption ends page " << p.number;
        }
        EXPECT_EQ(order, (QStringList {QStringLiteral("BOISSONS"), QStringLiteral("total BOISSONS"),
                                       QStringLiteral("EPICERIE"), QStringLiteral("total EPICERIE")}));
        QStringList expected;
        for (int n = 1; n <= 48; ++n)
            expected << QString::number(n);
        EXPECT_EQ(numbers, expected);
        EXPECT_EQ(spaceGrouped(), QStringList());
    };

    list(QDate(2026, 6, 30), 0, 1); // the inventory by family, at cost
    check("inventaire");
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1Footer"), QStringLiteral("NB_GROUPE")),
              (QStringList {QStringLiteral("47"), QStringLiteral("01")}));
    EXPECT_EQ(text(QStringLiteral("NB")), QStringLiteral("48"));
    // 22 × 2.5 + 23 × 0.75 = 72.25 at 1,190.00, with 85 × 3, 5 × 4 and 5 × 10.
    EXPECT_EQ(text(QStringLiteral("TOTAL")), wide("86302.5"));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("PRIX")).at(2), QStringLiteral("1,190.00"));

    // The grouped inventory kept as a file to look at (stock_grouped_inventory.pdf in the test's folder).
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        const QString file = QDir::current().filePath(QStringLiteral("stock_grouped_inventory.pdf"));
        auto saved = gc::reports::reportOutput().preview;
        gc::reports::reportOutput().preview = [&](gc::reports::Report &r) {
            saved(r);
            r.exportPdf(file);
        };
        list(QDate(2026, 6, 30), 0, 1);
        gc::reports::reportOutput().preview = saved;
        QProcess tool;
        tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        ASSERT_TRUE(tool.waitForFinished(30000));
        const QString pdf = QString::fromUtf8(tool.readAllStandardOutput());
        // The family's name comes before its first article, not after its last.
        EXPECT_LT(pdf.indexOf(QStringLiteral("BOISSONS")), pdf.indexOf(QStringLiteral("ARTICLE 1")))
            << pdf.toStdString();
        EXPECT_LT(pdf.indexOf(QStringLiteral("EPICERIE")), pdf.indexOf(QStringLiteral("ARTICLE 2")));
    }

    // The price offer of every family.
    gc::reports::TTRF21 offer(*data);
    gc::reports::OfferChoice c;
    c.group = 1;
    c.all = true;
    offer.prepare(c);
    pages.clear();
    gc::reports::showReport(offer.layout());
    check("offre");
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1Footer"), QStringLiteral("NB_GROUPE")),
              (QStringList {QStringLiteral("47"), QStringLiteral("01")}));
}

TEST_F(StockReports, InitialStockAndTheCountSheet)
{
    list(QDate(2026, 2, 1), 0, 0, true);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("STOCK")),
              (QStringList {QStringLiteral("10"), QStringLiteral("5")}));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("VALEUR")), (QStringList {amt("20"), amt("20")}));
    EXPECT_EQ(text(QStringLiteral("TOTAL")), amt("40"));

    gc::reports::TInv21 sheet(*data);
    sheet.prepareCountSheet();
    gc::reports::showReport(sheet.QuickRep0);
    EXPECT_EQ(text(QStringLiteral("LabelDate1")), QStringLiteral("01/01/2026"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("DESIGN")).size(), 3);
    EXPECT_EQ(text(QStringLiteral("NB")), QStringLiteral("03"));

    // Prices and values over a thousand: one grouping for both columns and the total.
    exec(QStringLiteral("UPDATE ARTICLES SET PRIX_INV = 1190 WHERE ART_ID = 1"));
    list(QDate(2026, 2, 1), 0, 0, true);
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("PRIX")).at(0), QStringLiteral("1,190.00"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("VALEUR")).at(0), QStringLiteral("11,900.00"));
    EXPECT_EQ(text(QStringLiteral("TOTAL")), QStringLiteral("11,920.00"));
    EXPECT_EQ(spaceGrouped(), QStringList());
}

} // namespace
} // namespace gc::test

namespace gc::test {
namespace {

// Movements of the article list: printed for the current article, the list given back as it was
// (filter, current article, the screens' scroll handler) also when the report fails.
TEST_F(StockReports, ArticleMovementsLeaveTheArticleListAsItWas)
{
    Dataset &arts = data->ARTICLES;
    arts.setFilter(QStringLiteral("STOCK>0"));
    arts.setFiltered(true);
    ASSERT_TRUE(arts.locate(QStringLiteral("ART_ID"), Value(1)));
    int scrolled = 0;
    arts.afterScroll = [&scrolled](Dataset &) { ++scrolled; };
    data->MVM.close();
    data->MVM.setParam(QStringLiteral("dt1"), QDate(2026, 1, 1));
    data->MVM.setParam(QStringLiteral("dt2"), QDate(2026, 12, 31));
    data->MVM.open();

    gc::reports::printArticleMovements(*data, false, QDate(2026, 1, 1), QDate(2026, 12, 31));
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("MOUVEMENTS d'Articles"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("DESIGN")),
              QStringList {QStringLiteral("ARTICLE 1")});
    // Opening stock, the purchase, the sale, the credit note and the undated counter-sale line.
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("operation")).size(), 5);
    EXPECT_EQ(text(QStringLiteral("STOCK")), QStringLiteral("85"));
    EXPECT_EQ(scrolled, 0);
    EXPECT_EQ(arts.filter(), QStringLiteral("STOCK>0"));
    EXPECT_TRUE(arts.filtered());
    EXPECT_EQ(arts.fieldByName(QStringLiteral("ART_ID")).asInteger(), 1);

    // Every article; a failing report still gives the list back with its handler.
    auto &out = gc::reports::reportOutput();
    out.preview = [](gc::reports::Report &) { throw std::runtime_error("imprimante"); };
    EXPECT_THROW(gc::reports::printArticleMovements(*data, true, QDate(2026, 1, 1), QDate(2026, 12, 31)),
                 std::runtime_error);
    EXPECT_EQ(arts.filter(), QStringLiteral("STOCK>0"));
    EXPECT_EQ(arts.fieldByName(QStringLiteral("ART_ID")).asInteger(), 1);
    EXPECT_TRUE(arts.afterScroll.attached());
}

// Movements of every article: each article's reference line, then its movements, then its
// total with its own current stock, article after article down the page.
TEST_F(StockReports, MovementsOfEveryArticlePrintEachArticleAboveItsMovements)
{
    data->ARTICLES.refresh();
    data->MVM.close();
    data->MVM.setParam(QStringLiteral("dt1"), QDate(2026, 1, 1));
    data->MVM.setParam(QStringLiteral("dt2"), QDate(2026, 12, 31));
    data->MVM.open();
    gc::reports::printArticleMovements(*data, true, QDate(2026, 1, 1), QDate(2026, 12, 31));
    ASSERT_EQ(shown, 1);
    QStringList order;
    int moves = 0;
    for (const auto &p : pages)
        for (const auto &b : p.bands) {
            if (b.name == QLatin1String("DetailBand1")) {
                order << b.item(QStringLiteral("DESIGN"))->text;
                moves = 0;
            } else if (b.name == QLatin1String("QRSubDetail1")) {
                ++moves;
            } else if (b.name == QLatin1String("QRSubDetail1Footer")) {
                order
                    << QStringLiteral("%1 mouvements, stock %2").arg(moves).arg(b.item(QStringLiteral("STOCK"))->text);
            }
        }
    // Article 1: opening stock, purchase, sale, credit note, counter sale; article 2: opening
    // stock, purchase and counter sale; article 3: its opening stock.
    EXPECT_EQ(order, (QStringList {QStringLiteral("ARTICLE 1"), QStringLiteral("5 mouvements, stock 85"),
                                   QStringLiteral("ARTICLE 2"), QStringLiteral("3 mouvements, stock 5"),
                                   QStringLiteral("ARTICLE 3"), QStringLiteral("1 mouvements, stock 5")}));
}

} // namespace
} // namespace gc::test

namespace gc::test {
namespace {

// Stock balance of a period: opening stock from the initial stock and the lines before the period,
// purchases and sales of the period, closing stock; the half year proposed by the driver.
TEST_F(StockReports, StockBalanceOfAPeriod)
{
    exec(QStringLiteral("UPDATE BONS_LIG SET PMPA = 2"));
    answerRp21();
    ctx.today = [] { return QDate(2026, 4, 15); };
    gc::reports::bs1Click(ctx);
    EXPECT_EQ(rp21->dt1->date(), QDate(2026, 7, 1)); // on or after 1 January: the second half
    EXPECT_EQ(rp21->dt2->date(), QDate(2026, 12, 31));

    gc::reports::TInv41 form(*data);
    form.open(QDate(2026, 1, 15), QDate(2026, 2, 10));
    gc::reports::showReport(form.QuickRep2);
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("DESIGN")),
              (QStringList {QStringLiteral("ARTICLE 1"), QStringLiteral("ARTICLE 2"), QStringLiteral("ARTICLE 3")}));
    // Article 1: 10 + 100 bought before the period; 30 sold in it; the credit note is after it.
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("Q_INIT")).at(0), QStringLiteral("110"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("Q_VEN")).at(0), QStringLiteral("30"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("Q_FIN")).at(0), QStringLiteral("80"));
    // Sales valued at cost on the line, and at their price in the total.
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("VV_PMPA")).at(0), amt("90"));
    EXPECT_EQ(text(QStringLiteral("T_V_VEN")), amt("30"));
    // Article 2 bought in the period; article 3 never moved: its initial stock both ways.
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("Q_ACH")).at(1), QStringLiteral("8"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("Q_INIT")).at(2), QStringLiteral("5"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("Q_FIN")).at(2), QStringLiteral("5"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("V_INIT2")).at(2), amt("20"));
}

} // namespace
} // namespace gc::test

namespace gc::test {
namespace {

// Per supplier: its articles' lines bought, sold (credit notes deducted) and remaining, at the
// line prices and at price level 1; a supplier without articles is listed with empty sums.
TEST_F(StockReports, StockBalancePerSupplier)
{
    exec(QStringLiteral("UPDATE ARTICLES SET TIERE_ID = 7 WHERE ART_ID = 1"));
    addParty(11, code(PartyRole::Both));
    gc::reports::S3Click(ctx);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("SOCIETE")),
              (QStringList {QStringLiteral("TIERS 11"), QStringLiteral("TIERS 7")}));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("ACHATS")), (QStringList {QString(), wide("100")}));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("VENTES")).at(1), wide("25"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("RESTE")).at(1), wide("75"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("V_RESTE")).at(1), wide("375"));
    EXPECT_EQ(text(QStringLiteral("T_ACHATS")), wide("100"));
}

} // namespace
} // namespace gc::test

namespace gc::test {
namespace {

// Sales by article then movements of every article over a period; lines without a date take their
// document's; credit notes count against; packages shown as "n+r".
TEST_F(StockReports, SalesByArticleAndMovements)
{
    std::vector<std::vector<gc::report::Page>> shownPages;
    auto &out = gc::reports::reportOutput();
    out.preview = [&](gc::reports::Report &r) {
        shownPages.push_back(r.run(gc::report::PassKind::Preview));
        ++shown;
    };
    answerPeriod(QDate(2026, 1, 1), QDate(2026, 3, 31));
    gc::reports::JournaldesTrabsferinternes1Click(ctx);
    ASSERT_EQ(shown, 2);
    // The undated counter-sale line now carries its document's date.
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG WHERE BON_DATE IS NULL")), QStringLiteral("0"));
    pages = shownPages[0];
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("DESIGN")),
              (QStringList {QStringLiteral("ARTICLE 1"), QStringLiteral("ARTICLE 2")}));
    // 30 sold, 5 back, the zero line: 25 units, packages of 12 -> "2+1".
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("QUANTITE")),
              (QStringList {QStringLiteral("25"), QStringLiteral("3")}));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("CARTON")),
              (QStringList {QStringLiteral("2+1"), QString()}));
    EXPECT_EQ(text(QStringLiteral("TOTAL")), wide("28"));
    pages = shownPages[1];
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("QACHAT")),
              (QStringList {QStringLiteral("100"), QStringLiteral("8"), QString()}));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("QVENTE")),
              (QStringList {QStringLiteral("25"), QStringLiteral("3"), QString()}));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("VSTOCK")).at(0), wide("255")); // 85 at 3
    EXPECT_EQ(text(QStringLiteral("T_VINV")), wide("40"));                                         // 10 at 2 and 5 at 4
}

// A user from whom the sales values are hidden sees the movements in quantities only.
TEST_F(StockReports, MovementsOfANonAdministratorShowQuantitiesOnly)
{
    std::vector<std::vector<gc::report::Page>> shownPages;
    auto &out = gc::reports::reportOutput();
    out.preview = [&](gc::reports::Report &r) {
        shownPages.push_back(r.run(gc::report::PassKind::Preview));
        ++shown;
    };
    ctx.userType = [] { return UserType::Sales; };
    answerPeriod(QDate(2026, 1, 1), QDate(2026, 3, 31));
    gc::reports::JournaldesTrabsferinternes1Click(ctx);
    ASSERT_EQ(shown, 2);
    pages = shownPages[0];
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("VALEURE")), (QStringList {QString(), QString()}));
    pages = shownPages[1];
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("STOCK")).at(0), QStringLiteral("85"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("QACHAT")).at(0), QStringLiteral("100"));
    for (const char *value : {"VINV", "VACHAT", "VVENTE", "VSTOCK"}) {
        SCOPED_TRACE(value);
        for (const QString &t : column(QStringLiteral("DetailBand1"), QString::fromLatin1(value)))
            EXPECT_EQ(t, QString());
        EXPECT_FALSE(pages.empty() ? false : pages.back().hasItem(QStringLiteral("T_") + QString::fromLatin1(value)));
    }
}

} // namespace
} // namespace gc::test
