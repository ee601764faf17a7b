// Documents made from other documents, straight on the folder without any screen: a sale
// from a quote (stock shortages, long designations, costs), a purchase from a purchase order,
// a sale from a web order with free units, the sale's lines written back into its web order,
// and the mark a converted quote or order keeps.

#include "core/codes.h"
#include "core/conversions.h"
#include "core/database/documentedits.h"
#include "core/documentops.h"
#include "core/session/loginstate.h"
#include "platform/db/errors.h"
#include "tests/core/rules/documentrulestest.h"

using namespace gc::test;

namespace {

const QString kLongFr = QStringLiteral("Huile d'olive extra vierge première pression à froid, bidon de 5 L — qualité");
const QString kLongAr =
    QStringLiteral("زيت الزيتون البكر الممتاز عصرة أولى على البارد، عبوة خمسة لترات، جودة عالية جدا");

class Conversions : public DocumentRulesTest {
protected:
    void SetUp() override
    {
        DocumentRulesTest::SetUp();
        addParty(5, 2, 3); // customer, price level 3
        addParty(6, 1);    // supplier
        exec(QStringLiteral("UPDATE TIERS SET SOCIETE=:S, RMS=5, TR_WEB=1, MAIL='CLIENT5' WHERE TIERE_ID=5"),
             {{QStringLiteral("S"), QStringLiteral("Société Générale d'Alimentation et de Distribution du Sahel")}});
        // 1: plenty; 2: 1.5 left; 3: none; 4: owed (negative stock).
        struct Art {
            int id;
            const char *stock, *pmpa, *prix0;
            int tva;
        };
        for (const Art &a : {Art {1, "10", "40", "55", 19}, Art {2, "1.5", "20", "25", 9}, Art {3, "0", "5.5", "6", 0},
                             Art {4, "-2", "3", "4", 19}})
            addArticle(a.id, {{QStringLiteral("STOCK_INV"), money(a.stock)},
                              {QStringLiteral("PMPA"), money(a.pmpa)},
                              {QStringLiteral("PRIX0"), money(a.prix0)},
                              {QStringLiteral("TVA"), a.tva}});
        exec(QStringLiteral("UPDATE ARTICLES SET DESIGN=:D WHERE ART_ID=1"), {{QStringLiteral("D"), kLongFr}});
        exec(QStringLiteral("UPDATE ARTICLES SET ST=1 WHERE ART_ID=2"));
        setSociete(QStringLiteral("NUM=2, OBS='Merci de votre confiance', STOCK='2'"));
    }

    // A side document of kind `tp` (3 quote, 1 order) with its lines (article, quantity, price,
    // discount, kind, long designation).
    struct Line {
        int article;
        const char *quantity, *price, *discount;
        Value kind;
        QString designation;
    };
    int sideDocument(int tp, int party, const std::vector<Line> &lines)
    {
        const int id = query(QStringLiteral("SELECT GEN_ID(OTHERS_BON_ID_GEN, 1) FROM RDB$DATABASE")).toInt();
        exec(QStringLiteral("INSERT INTO OTHERS (BON_ID, TP, AV, RG, OK, TIERE_ID, CAT_ID, BCM, N_CHEQUE, USER_ID, "
                            "REG_ID, MONT_HT_BRUT, MONT_REMISE, MONT_TVA, MONT_P, TIMBRE) "
                            "VALUES (:ID, :TP, 1, 0, 1, :T, 3, 'CMD-7', 'CH 12', 1, 2, 410.5, 12.25, 30, 100, 4)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("TP"), tp}, {QStringLiteral("T"), party}});
        int n = 0;
        for (const Line &l : lines)
            exec(QStringLiteral("INSERT INTO OTHERS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, RMS, TVA, TRIE, "
                                "DESIGN2) VALUES (:ID, :TP, 1, :ST, :A, :Q, :P, :R, 19, :TR, :D)"),
                 {{QStringLiteral("ID"), id},
                  {QStringLiteral("TP"), tp},
                  {QStringLiteral("ST"), l.kind},
                  {QStringLiteral("A"), l.article},
                  {QStringLiteral("Q"), money(l.quantity)},
                  {QStringLiteral("P"), money(l.price)},
                  {QStringLiteral("R"), money(l.discount)},
                  {QStringLiteral("TR"), ++n},
                  {QStringLiteral("D"), l.designation.isEmpty() ? Value() : Value(l.designation)}});
        return id;
    }
    QStringList rows(const QString &sql) { return gc::test::queryRows(side, sql); }
    QStringList saleLines(int bon)
    {
        return rows(QStringLiteral("SELECT ART_ID, QUANTITE, PRIX, RMS, TVA, ST, PMPA, TRIE, ES, COALESCE(DESIGN2, '') "
                                   "FROM BONS_LIG WHERE BON_ID=%1 ORDER BY TRIE")
                        .arg(bon));
    }
};

// The quote's customer, amounts and lines; a line the stock covers in part is brought down to
// the stock when the user says so, one without stock at all is left out and reported; the
// long designation goes with its line; the lines cost as the company values stock.
TEST_F(Conversions, QuoteBecomesASaleWithoutTheLinesNothingCanCover)
{
    struct Case {
        const char *name;
        const char *costBasis; // SOCIETE.STOCK
        bool sellWhatThereIs;
        QStringList lines;
    };
    const Case cases[] = {
        {"last purchase price, stock taken",
         "2",
         true,
         {QStringLiteral("1|2.5|100|10|19|0|55|1|-1|") + kLongAr, QStringLiteral("2|1.5|30|0|19|1|25|2|-1|")}},
        {"average cost, full quantity kept",
         "1",
         false,
         {QStringLiteral("1|2.5|100|10|19|0|40|1|-1|") + kLongAr, QStringLiteral("2|2|30|0|19|1|20|2|-1|")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setSociete(QStringLiteral("STOCK='%1'").arg(QLatin1String(c.costBasis)));
        const int quote = sideDocument(3, 5,
                                       {{1, "2.5", "100", "10", 0, kLongAr},
                                        {3, "0.75", "12", "0", 0, QString()},
                                        {2, "2", "30", "0", 1, QString()},
                                        {4, "1", "5", "0", 0, QStringLiteral("Sucre blanc")}});
        std::vector<gc::core::ShortLine> asked;
        const gc::core::SaleFromQuote made = gc::core::saleFromQuote(*data, quote, [&](const gc::core::ShortLine &l) {
            asked.push_back(l);
            return c.sellWhatThereIs;
        });
        ASSERT_GT(made.saleId, 0);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].article, 2);
        EXPECT_EQ(asked[0].available, money("1.5"));
        ASSERT_EQ(made.leftOut.size(), 2u);
        EXPECT_EQ(made.leftOut[0].designation, QStringLiteral("ARTICLE 3"));
        EXPECT_EQ(made.leftOut[0].wanted, money("0.75"));
        EXPECT_EQ(made.leftOut[1].designation, QStringLiteral("Sucre blanc"));
        EXPECT_EQ(made.leftOut[1].available, money("-2"));

        EXPECT_EQ(
            rows(QStringLiteral("SELECT OK, TP, AV, RG, ES, TIERE_ID, CAT_ID, BCM, N_CHEQUE, REG_ID, OBS, LIVRED, "
                                "PC_NAME FROM BONS WHERE BON_ID=%1")
                     .arg(made.saleId)),
            QStringList {
                QStringLiteral("0|2|1|0|0|5|3|CMD-7|CH 12|2|Merci de votre confiance|1|%1").arg(data->pcName())});
        EXPECT_EQ(saleLines(made.saleId), c.lines);
        // The quote remembers its sale; the sale's number is what the list shows.
        EXPECT_EQ(query(QStringLiteral("SELECT CONV_BON_ID FROM OTHERS WHERE BON_ID=%1").arg(quote)).toInt(),
                  made.saleId);
        const gc::core::MadeDocument already = gc::core::documentMadeFrom(*data, quote);
        EXPECT_EQ(already.bonId, made.saleId);
        EXPECT_EQ(already.number,
                  query(QStringLiteral("SELECT BON_NUM FROM BONS WHERE BON_ID=%1").arg(made.saleId)).toLongLong());
        // Its sale gone (an abandoned entry deletes it), the quote is free again.
        exec(QStringLiteral("DELETE FROM BONS WHERE BON_ID=%1").arg(made.saleId));
        EXPECT_FALSE(gc::core::documentMadeFrom(*data, quote));
    }
    EXPECT_TRUE(data->FBConnection1.autoCommit());
}

// A quote turned into a sale by a salesperson without "Prix de vente" gives no price of its own:
// a line keeps the quote's price only where it is the article's price at the quote's level, its
// discount only where it is the customer's own, and the quote's document discount stays behind.
// The same quote turned by a user with the right keeps everything.
TEST_F(Conversions, QuoteTurnedBySomeoneWithoutThePriceRightKeepsOnlyListedPrices)
{
    exec(QStringLiteral("UPDATE ARTICLES SET PRIX3=145 WHERE ART_ID=1"));
    exec(QStringLiteral("UPDATE ARTICLES SET PRIX3=30 WHERE ART_ID=2"));
    const auto salesperson = [](int prices) {
        return gc::core::UserRights::forUser(gc::core::UserType::Sales, [prices](const QString &column) {
            return std::optional<int>(column == QLatin1String("ETATCONS") ? prices : 1);
        });
    };
    struct Case {
        const char *who;
        gc::core::UserRights rights;
        QStringList lines; // article, price, discount
        const char *documentDiscount;
    };
    const Case cases[] = {
        {"without the right",
         salesperson(0),
         {QStringLiteral("1|145|5"), QStringLiteral("2|30|5"), QStringLiteral("1|145|0")},
         "0"},
        {"with the right", salesperson(1), {"1|145|5", "2|2|99", "1|150|0"}, "20"},
        {"administrator", gc::core::UserRights::administrator(), {"1|145|5", "2|2|99", "1|150|0"}, "20"},
    };
    const gc::core::UserRights before = gc::core::loginState().Rights;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        gc::core::loginState().Rights = c.rights;
        // Listed price and the customer's 5 %; 2.00 with 99 % for a listed 30.00; 150.00 for a
        // listed 145.00, without discount.
        const int quote = sideDocument(3, 5,
                                       {{1, "1", "145", "5", 0, QString()},
                                        {2, "1", "2", "99", 1, QString()},
                                        {1, "1", "150", "0", 0, QString()}});
        exec(QStringLiteral("UPDATE OTHERS SET ESC=5, MONT_ESCOM=20 WHERE BON_ID=%1").arg(quote));
        const gc::core::SaleFromQuote made =
            gc::core::saleFromQuote(*data, quote, [](const gc::core::ShortLine &) { return true; });
        ASSERT_GT(made.saleId, 0);
        EXPECT_EQ(rows(QStringLiteral("SELECT ART_ID, PRIX, RMS FROM BONS_LIG WHERE BON_ID=%1 ORDER BY TRIE")
                           .arg(made.saleId)),
                  c.lines);
        EXPECT_EQ(query(QStringLiteral("SELECT MONT_ESCOM FROM BONS WHERE BON_ID=%1").arg(made.saleId)),
                  QLatin1String(c.documentDiscount));
        exec(QStringLiteral("DELETE FROM BONS WHERE BON_ID=%1").arg(made.saleId));
    }
    gc::core::loginState().Rights = before;
}

// Nothing the stock covers: no sale, and the quote stays as it was.
TEST_F(Conversions, QuoteWithNothingInStockMakesNoSale)
{
    const int quote = sideDocument(3, 5, {{3, "1", "12", "0", 0, QString()}, {4, "0.75", "5", "0", 0, QString()}});
    const QString sales = query(QStringLiteral("SELECT COUNT(*) FROM BONS"));
    int questions = 0;
    const gc::core::SaleFromQuote made = gc::core::saleFromQuote(*data, quote, [&](const gc::core::ShortLine &) {
        ++questions;
        return true;
    });
    EXPECT_EQ(made.saleId, 0);
    EXPECT_EQ(made.leftOut.size(), 2u);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS")), sales);
    EXPECT_EQ(query(QStringLiteral("SELECT COALESCE(CONV_BON_ID, 0) FROM OTHERS WHERE BON_ID=%1").arg(quote)),
              QStringLiteral("0"));
}

// The order's supplier and lines at the articles' current rates, each line with its own kind;
// the purchase's total is the lines'; the order keeps its mark.
TEST_F(Conversions, OrderBecomesAPurchaseAndKeepsItsMark)
{
    const int order = sideDocument(
        1, 6,
        {{1, "3", "50", "0", 1, QString()}, {2, "2.5", "30", "10", 0, QString()}, {3, "0.75", "8", "0", 0, QString()}});
    const int purchase = gc::core::purchaseFromOrder(*data, order);
    ASSERT_GT(purchase, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT OK, TP, AV, TIERE_ID, BCM, N_CHEQUE, CAT_ID, LIVRED, REG_ID FROM BONS "
                                  "WHERE BON_ID=%1")
                       .arg(purchase)),
              QStringList {QStringLiteral("0|1|1|6|CMD-7|CH 12|0|1|2")});
    EXPECT_EQ(rows(QStringLiteral("SELECT ART_ID, QUANTITE, PRIX, RMS, TVA, ST, TRIE, ES FROM BONS_LIG WHERE BON_ID=%1 "
                                  "ORDER BY TRIE")
                       .arg(purchase)),
              (QStringList {QStringLiteral("1|3|50|0|19|1|1|1"), QStringLiteral("2|2.5|30|10|9|0|2|1"),
                            QStringLiteral("3|0.75|8|0|0|0|3|1")}));
    // 150 + 67.5 + 6 before tax.
    EXPECT_EQ(query(QStringLiteral("SELECT MONT_HT_BRUT - MONT_REMISE FROM BONS WHERE BON_ID=%1").arg(purchase)),
              QStringLiteral("223.5"));
    EXPECT_EQ(gc::core::documentMadeFrom(*data, order).bonId, purchase);
}

// Free units are given: the sale's total is the web order's, and a second processing rebuilds
// the same sale instead of adding one.
TEST_F(Conversions, WebOrderSaleTotalIsTheOrders)
{
    exec(QStringLiteral("INSERT INTO WEB_ORDERS (ORDER_ID, ORDER_CODE, USER_ID, STATUS, NOTES) "
                        "VALUES (41, 'WEB-41', 5, 'order_handling_accepted', 'Livrer avant midi, merci')"));
    struct Item {
        int article, quantity;
        const char *price, *discount;
        int freeUnit;
    };
    for (const Item &it : {Item {1, 3, "100", "10", 0}, Item {2, 1, "50", "0", 1}, Item {3, 2, "12.5", "20", 1},
                           Item {4, 4, "7.25", "0", 0}})
        exec(QStringLiteral("INSERT INTO WEB_ORDER_ITEMS (ORDER_ID, PRODUCT_ID, QUANTITY, PRICE, DISCOUNT_PERCENTAGE, "
                            "IS_FREE_UNIT) VALUES (41, :A, :Q, :P, :D, :F)"),
             {{QStringLiteral("A"), it.article},
              {QStringLiteral("Q"), it.quantity},
              {QStringLiteral("P"), money(it.price)},
              {QStringLiteral("D"), money(it.discount)},
              {QStringLiteral("F"), it.freeUnit}});
    // 270 + 29 for what is charged.
    ASSERT_EQ(query(QStringLiteral("SELECT TOTAL_AMOUNT FROM WEB_ORDERS WHERE ORDER_ID=41")), QStringLiteral("299"));

    const int sale = gc::core::saleFromWebOrder(*data, 41);
    ASSERT_GT(sale, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT OK, TP, ORDER_ID, TIERE_ID, USER_ID, BCM, CAT_ID, ESC, OBS, REG_ID FROM BONS "
                                  "WHERE BON_ID=%1")
                       .arg(sale)),
              QStringList {QStringLiteral("0|2|41|5|1|41|3|5|Livrer avant midi, merci|2")});
    const QStringList lines {QStringLiteral("1|3|100|10|0|0|0|1|-1|"), QStringLiteral("2|1|0|0|0|-1|0|2|-1|"),
                             QStringLiteral("3|2|0|0|0|-1|0|3|-1|"), QStringLiteral("4|4|7.25|0|0|0|0|4|-1|")};
    EXPECT_EQ(saleLines(sale), lines);
    const QString total =
        QStringLiteral("SELECT MONT_HT_BRUT - MONT_REMISE + MONT_TVA FROM BONS WHERE BON_ID=%1").arg(sale);
    EXPECT_EQ(query(total), QStringLiteral("299"));

    EXPECT_EQ(gc::core::saleFromWebOrder(*data, 41), sale);
    EXPECT_EQ(saleLines(sale), lines);
    EXPECT_EQ(query(total), QStringLiteral("299"));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE ORDER_ID=41")), QStringLiteral("1"));

    // Not rewritten while another workstation modifies the sale: the other's lines stay.
    ASSERT_EQ(gc::core::markDocumentModified(data->FBConnection1, sale, QStringLiteral("POSTE-B#K3F9")), QString());
    exec(QStringLiteral("DELETE FROM BONS_LIG WHERE BON_ID=%1 AND ART_ID=4").arg(sale));
    try {
        gc::core::saleFromWebOrder(*data, 41);
        ADD_FAILURE() << "rewritten under the other workstation";
    } catch (const gc::db::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ce bon est en cours de modification sur POSTE-B"));
    }
    EXPECT_EQ(saleLines(sale), lines.mid(0, 3));
    gc::core::clearDocumentModified(data->FBConnection1, sale, QStringLiteral("POSTE-B#K3F9"));
    EXPECT_EQ(gc::core::saleFromWebOrder(*data, 41), sale);
    EXPECT_EQ(saleLines(sale), lines);
}

// The confirmed sale's lines replace the order's items, free units as free units; a quantity
// the order cannot hold (not whole) stops it before anything is written.
TEST_F(Conversions, WebOrderTakesBackTheSaleLinesWholeOrNothing)
{
    exec(QStringLiteral(
        "INSERT INTO WEB_ORDERS (ORDER_ID, ORDER_CODE, USER_ID, STATUS) VALUES (41, 'WEB-41', 5, 'new')"));
    exec(QStringLiteral("INSERT INTO WEB_ORDER_ITEMS (ORDER_ID, PRODUCT_ID, QUANTITY, PRICE, DISCOUNT_PERCENTAGE, "
                        "IS_FREE_UNIT) VALUES (41, 1, 3, 100, 10, 0)"));
    const int sale = gc::core::saleFromWebOrder(*data, 41);
    exec(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ART_ID, QUANTITE, PRIX, RMS, TVA, ST, TRIE) "
                        "VALUES (:B, 2, 1, 1, 1, 0, 0, 0, -1, 2)"),
         {{QStringLiteral("B"), sale}});
    Dataset &h = data->VENTES;
    Dataset &l = data->VEN_LIG;
    h.refresh();
    ASSERT_TRUE(h.locate(QStringLiteral("BON_ID"), Value(sale)));
    const QString items = QStringLiteral("SELECT PRODUCT_ID, QUANTITY, PRICE, DISCOUNT_PERCENTAGE, IS_FREE_UNIT "
                                         "FROM WEB_ORDER_ITEMS WHERE ORDER_ID=41 ORDER BY ORDER_ITEM_ID");
    const QString order = QStringLiteral("SELECT BON_ID, BON_CODE, STATUS FROM WEB_ORDERS WHERE ORDER_ID=41");
    const QStringList ordered {QStringLiteral("1|3|100|10|0")};
    {
        exec(QStringLiteral("UPDATE BONS_LIG SET QUANTITE=2.5 WHERE BON_ID=:B AND ST=0"),
             {{QStringLiteral("B"), sale}});
        gc::hooks::ScriptedPrompts prompts;
        EXPECT_THROW(gc::core::writeBackWebOrder(*data, h, l), gc::db::Abort);
        EXPECT_EQ(prompts.texts(),
                  QStringList {QStringLiteral("Commande web : les quantités doivent être des nombres entiers.")});
        EXPECT_EQ(rows(items), ordered);
        EXPECT_EQ(rows(order), QStringList {QStringLiteral("<null>|<null>|new")});
    }
    exec(QStringLiteral("UPDATE BONS_LIG SET QUANTITE=2 WHERE BON_ID=:B AND ST=0"), {{QStringLiteral("B"), sale}});
    {
        // Lines that cannot be read again are not written from what the screen last held.
        gc::db::HandlerGuard unreadable(
            l.beforeRefresh, [](Dataset &) { throw gc::db::DatabaseError(QStringLiteral("lecture refusée")); });
        EXPECT_THROW(gc::core::writeBackWebOrder(*data, h, l), gc::db::DatabaseError);
        EXPECT_EQ(rows(items), ordered);
        EXPECT_EQ(rows(order), QStringList {QStringLiteral("<null>|<null>|new")});
    }
    gc::core::writeBackWebOrder(*data, h, l);
    EXPECT_EQ(rows(items), (QStringList {QStringLiteral("1|2|100|10|0"), QStringLiteral("1|1|0|0|1")}));
    const QString status = QStringLiteral("order_accepted_with_modify_by_system");
    EXPECT_EQ(rows(order), QStringList {QStringLiteral("%1|%2|%3").arg(sale).arg(field(h, "BON_NUM"), status)});
    EXPECT_EQ(query(QStringLiteral("SELECT STATUS FROM BONS WHERE BON_ID=%1").arg(sale)), status);

    gc::core::nameWebOrderSale(*data, 41, sale, QStringLiteral("77"));
    EXPECT_EQ(rows(order), QStringList {QStringLiteral("%1|77|%2").arg(sale).arg(status)});
}

} // namespace

// A new document takes the company's payment mode whoever makes it: the sales screen, a copied
// sale, a quote or an order turned into a document. A folder whose setting is empty gives them
// all "on credit", never the opening-balance mode 0 that the journals and the daily takings leave
// out.
TEST_F(Conversions, EveryNewDocumentTakesTheSamePaymentModeEvenWithoutTheSetting)
{
    const struct {
        const char *setting; // SOCIETE.NUM
        int mode;
    } cases[] = {{"NULL", gc::core::code(gc::core::PaymentMode::OnCredit)},
                 {"3", gc::core::code(gc::core::PaymentMode::Cheque)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        setSociete(QStringLiteral("NUM=%1").arg(QLatin1String(c.setting)));
        newDocument(data->VENTES, 1, 5);
        const int onScreen = int(data->VENTES.fieldByName(QStringLiteral("BON_ID")).asInteger());
        const int copied = gc::core::duplicateSale(*data, onScreen);
        const int fromQuote =
            gc::core::saleFromQuote(*data, sideDocument(3, 5, {{1, "1", "100", "0", 0, QString()}}), [](auto &) {
                return true;
            }).saleId;
        const int fromOrder = gc::core::purchaseFromOrder(*data, sideDocument(1, 6, {{1, "1", "50", "0", 0, {}}}));
        const QString made = QStringLiteral("%1,%2,%3,%4").arg(onScreen).arg(copied).arg(fromQuote).arg(fromOrder);
        EXPECT_EQ(rows(QStringLiteral("SELECT B.REG_ID FROM BONS B JOIN MODE_REG M ON M.REG_ID = B.REG_ID "
                                      "WHERE B.BON_ID IN (%1) ORDER BY B.BON_ID")
                           .arg(made)),
                  QStringList(4, QString::number(c.mode)))
            << "made on the screen, copied, from a quote, from an order: " << made.toStdString();
    }
}
