// The maintenance walks of the article file: the average cost rebuilt from the purchases, the
// expiry-date clean-up, the designations in capitals.

#include "core/rules/articlecost.h"
#include "tests/masterdata/pickers_fixture.h"

using namespace gc::test;

namespace {

class ArticleMaintenance : public ScreenTest {
protected:
    // A document of kind tp dated `date` (yyyy-mm-dd) with its lines (article, quantity, price).
    struct Line {
        int art;
        const char *qty, *price;
    };
    void document(int id, int tp, const char *date, std::vector<Line> lines)
    {
        exec(QStringLiteral(
                 "INSERT INTO BONS (BON_ID, TP, AV, BON_NUM, BON_DATE, TIERE_ID) VALUES (:I, :T, 1, :I, :D, 0)"),
             {{QStringLiteral("I"), id},
              {QStringLiteral("T"), tp},
              {QStringLiteral("D"), QDate::fromString(QString::fromLatin1(date), Qt::ISODate)}});
        int n = 0;
        for (const Line &l : lines)
            exec(QStringLiteral("INSERT INTO BONS_LIG (LIG_ID, BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX) "
                                "VALUES (:L, :B, :T, 1, 0, :A, :Q, :P)"),
                 {{QStringLiteral("L"), id * 10 + n++},
                  {QStringLiteral("B"), id},
                  {QStringLiteral("T"), tp},
                  {QStringLiteral("A"), l.art},
                  {QStringLiteral("Q"), money(l.qty)},
                  {QStringLiteral("P"), money(l.price)}});
    }
    QString column(const char *sql) { return query(QString::fromLatin1(sql)); }
    QString lineCost(int ligId)
    {
        return query(QStringLiteral("SELECT PMPA FROM BONS_LIG WHERE LIG_ID=%1").arg(ligId));
    }
};

// Opening stock 10 at 100.00, a sale of 4 on 10/01, then one purchase of two identical lines of
// 6 at 130.00 on 20/01 and a sale on 25/01. Each purchase line counts: 115.00 after the first,
// 120.00 after the second.
TEST_F(ArticleMaintenance, AverageCostCountsEveryPurchaseLine)
{
    struct Case {
        const char *mode;
        const char *laterSaleCost;
    } cases[] = {{"1", "120"}, {"2", "130"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        exec(QStringLiteral("DELETE FROM BONS_LIG"));
        exec(QStringLiteral("DELETE FROM BONS"));
        exec(QStringLiteral("DELETE FROM ARTICLES"));
        article(1, QStringLiteral("CAFE"), QStringLiteral("1"),
                {{QStringLiteral("STOCK_INV"), money("10")}, {QStringLiteral("PRIX_INV"), money("100")}});
        document(1, 2, "2024-01-10", {{1, "4", "150"}});
        document(2, 1, "2024-01-20", {{1, "6", "130"}, {1, "6", "130"}});
        document(3, 2, "2024-01-25", {{1, "1", "150"}});
        setSociete(QStringLiteral("STOCK='%1'").arg(QLatin1String(c.mode)));
        data->ARTICLES.refresh();

        ASSERT_TRUE(gc::core::recalculateAverageCosts(*data));
        EXPECT_EQ(column("SELECT PMPA FROM ARTICLES WHERE ART_ID=1"), QStringLiteral("120"));
        EXPECT_EQ(column("SELECT PRIX0 FROM ARTICLES WHERE ART_ID=1"), QStringLiteral("130"));
        EXPECT_EQ(lineCost(10), QStringLiteral("100")); // sold before the purchase
        EXPECT_EQ(lineCost(30), QString::fromLatin1(c.laterSaleCost));
        EXPECT_EQ(column("SELECT COUNT(*) FROM BONS_LIG WHERE BON_DATE IS NULL"), QStringLiteral("0"));
    }
}

// Articles are taken as the list shows them: a filtered-out article keeps its cost, a stock
// driven below the purchase makes the cost that purchase's price, an article without purchase
// nor opening price keeps its cost while its sales are stamped 0.
TEST_F(ArticleMaintenance, AverageCostEdgeCases)
{
    setSociete(QStringLiteral("STOCK='1'"));
    article(1, QStringLiteral("SUCRE"), QStringLiteral("1"),
            {{QStringLiteral("STOCK_INV"), money("2")}, {QStringLiteral("PRIX_INV"), money("50")}});
    article(2, QStringLiteral("SEL"), QStringLiteral("2"), {{QStringLiteral("PMPA"), money("9")}});
    article(3, QStringLiteral("POIVRE"), QStringLiteral("3"),
            {{QStringLiteral("STOCK_INV"), money("1")}, {QStringLiteral("PRIX_INV"), money("10")}});
    document(1, 2, "2024-02-01", {{1, "5", "70"}, {2, "1", "20"}});
    document(2, 1, "2024-02-05", {{1, "3", "60"}, {3, "1", "30"}});
    data->ARTICLES.refresh();
    data->ARTICLES.setFilter(QStringLiteral("DESIGN<>'POIVRE'"));
    data->ARTICLES.setFiltered(true);
    ASSERT_EQ(data->ARTICLES.recordCount(), 2);
    const QString untouched = column("SELECT PMPA FROM ARTICLES WHERE ART_ID=3");

    ASSERT_TRUE(gc::core::recalculateAverageCosts(*data));
    EXPECT_EQ(column("SELECT PMPA FROM ARTICLES WHERE ART_ID=1"), QStringLiteral("60")); // 2 - 5 + 3 <= 0
    EXPECT_EQ(column("SELECT PMPA FROM ARTICLES WHERE ART_ID=2"), QStringLiteral("9"));
    EXPECT_EQ(lineCost(11), QStringLiteral("0"));
    EXPECT_EQ(column("SELECT PMPA FROM ARTICLES WHERE ART_ID=3"), untouched); // filtered out
}

TEST_F(ArticleMaintenance, ExpiryCleanUpAndCapitals)
{
    article(1, QStringLiteral("café noir é"), QStringLiteral("1"), {{QStringLiteral("DDP"), QDate(1960, 1, 1)}});
    article(2, QStringLiteral("Thé vert"), QStringLiteral("2"), {{QStringLiteral("DDP"), QDate(1960, 1, 2)}});
    article(3, QStringLiteral("épice"), QStringLiteral("3"), {{QStringLiteral("DDP"), QDate(1900, 5, 5)}});
    ASSERT_TRUE(gc::core::clearOldExpiryDates(*data));
    EXPECT_EQ(column("SELECT COUNT(*) FROM ARTICLES WHERE DDP IS NULL"), QStringLiteral("2"));
    EXPECT_EQ(column("SELECT DDP FROM ARTICLES WHERE ART_ID=2"), QStringLiteral("02/01/1960"));

    setSociete(QStringLiteral("ETS='DESIGN'"));
    ASSERT_TRUE(gc::core::designationsToCapitals(*data));
    EXPECT_EQ(column("SELECT DESIGN FROM ARTICLES WHERE ART_ID=1"), QStringLiteral("CAFé NOIR é"));
    EXPECT_EQ(column("SELECT DESIGN FROM ARTICLES WHERE ART_ID=2"), QStringLiteral("THé VERT"));
    EXPECT_EQ(column("SELECT DESIGN FROM ARTICLES WHERE ART_ID=3"), QStringLiteral("éPICE"));
    EXPECT_EQ(data->ARTICLES.indexFieldNames(), QStringLiteral("DESIGN"));
}

} // namespace
