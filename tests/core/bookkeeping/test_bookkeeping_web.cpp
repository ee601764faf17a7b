// Web-shop copies of articles and customers, web order totals, and the events the folder
// database posts for the web shop and the workstations.
#include "platform/db/events.h"
#include "tests/core/bookkeeping/folder.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace gc::test;

namespace {

// Joins the copied columns into one text, so that a single comparison checks the whole web
// article. In SQL a null in a concatenation makes the whole result null, which is why the two
// columns that may be empty go through COALESCE. An article without a row in WEB_PRODUCTS gives an
// empty text, and the tests use that as proof that nothing was copied.
QString product(Folder &f, int art)
{
    return f
        .value(QStringLiteral(
                   "SELECT \"NAME\" || '|' || REFER || '|' || PRICE || '|' || PRICE_CATEG_2 || '|' || PRODUCT_DISCOUNT"
                   " || '|' || STOCK_QUANTITY || '|' || COALESCE(FREE_UNIT, '') || '|' || COALESCE(IS_CASH, '')"
                   " FROM WEB_PRODUCTS WHERE PRODUCT_ID = :A"),
               {{"A", art}})
        .toString();
}

TEST(WebProducts, CopyTheArticlesWhenWhatTheShopShowsChanges)
{
    Folder f;
    f.exec(QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN, REFER, PRIX1, PRIX2, STOCK_INV, STOCK, UG, CASH)"
                          " VALUES (50, 'CAFE', 'R', 120, 110, 5, 5, 2, 1)"));
    // The reference is expected as R50: the article's own R followed by its number. PRIX1 and
    // PRIX2 arrive as the two prices, UG and CASH as the last two cells.
    EXPECT_EQ(product(f, 50), QStringLiteral("CAFE|R50|120.00|110.00|0.00|5|2|1"));

    // A change the shop does not show leaves the copy alone; a price brings it back.
    f.exec(QStringLiteral("DELETE FROM WEB_PRODUCTS"));
    // Neither OBS nor STOCK_MIN is a column that product() reads. With the copy deleted first, a
    // row that came back would show that this update had triggered a copy.
    f.exec(QStringLiteral("UPDATE ARTICLES SET OBS = 'note', STOCK_MIN = 3 WHERE ART_ID = 50"));
    EXPECT_EQ(product(f, 50), QString());
    f.exec(QStringLiteral("UPDATE ARTICLES SET PRIX2 = 115 WHERE ART_ID = 50"));
    EXPECT_EQ(product(f, 50), QStringLiteral("CAFE|R50|120.00|115.00|0.00|5|2|1"));

    // Stock moves are copied when the stock crosses zero, either way.
    f.exec(QStringLiteral("DELETE FROM WEB_PRODUCTS"));
    // The stock stands at 5 here. The line of 3 leaves 2, still above zero, so the deleted copy
    // does not come back.
    const int sale = f.doc({.tp = 2});
    const int l = f.line(sale, {.art = 50, .q = 3, .prix = 1});
    EXPECT_EQ(product(f, 50), QString()) << "5 to 2";
    // Raising the line from 3 to 6 takes the stock to 5 - 6 = -1, which crosses zero and writes
    // the copy again.
    f.exec(QStringLiteral("UPDATE BONS_LIG SET QUANTITE = 6 WHERE LIG_ID = :L"), {{"L", l}});
    EXPECT_EQ(product(f, 50), QStringLiteral("CAFE|R50|120.00|115.00|0.00|-1|2|1")) << "2 to -1";
    // With a quantity of 1 the stock is 5 - 1 = 4, so it crosses zero upwards and the copied stock
    // follows.
    f.exec(QStringLiteral("UPDATE BONS_LIG SET QUANTITE = 1 WHERE LIG_ID = :L"), {{"L", l}});
    EXPECT_EQ(product(f, 50), QStringLiteral("CAFE|R50|120.00|115.00|0.00|4|2|1")) << "-1 to 4";

    f.exec(QStringLiteral("DELETE FROM WEB_PRODUCTS"));
    // Started on an empty table, the procedure has to copy every article by itself. Equal counts
    // show that none is left out, and a minimum and maximum that are both -1.00 show that it
    // writes this discount on the rows, where the copy made by a change to one article has 0.00.
    f.exec(QStringLiteral("EXECUTE PROCEDURE MAJ_WEB_PRODUCTS_ALL"));
    EXPECT_EQ(f.value(QStringLiteral("SELECT COUNT(*) || '|' || MIN(PRODUCT_DISCOUNT) || '|' || MAX(PRODUCT_DISCOUNT)"
                                     " FROM WEB_PRODUCTS"))
                  .toString(),
              QStringLiteral("%1|-1.00|-1.00").arg(f.value(QStringLiteral("SELECT COUNT(*) FROM ARTICLES")).toInt()));
}

// Same method as product(), for a web customer. A missing password shows as '-' and a missing
// telephone as an empty cell, so neither blanks the whole text; an empty result means that the
// customer has no row.
QString webUser(Folder &f, int id)
{
    return f
        .value(QStringLiteral(
                   "SELECT USERNAME || '|' || EMAIL || '|' || COALESCE(PASSWORD_HASH, '-') || '|' || USER_CATEGORY"
                   " || '|' || DISCOUNT || '|' || COALESCE(PHONE, '') || '|' || IS_ACTIVE"
                   " FROM WEB_USERS WHERE USER_ID = :ID"),
               {{"ID", id}})
        .toString();
}

TEST(WebUsers, CopyTheCustomersOfTheShop)
{
    Folder f;
    // The two customers differ in TR_WEB: 40 is published, 41 is not. The mail address is expected
    // twice in the copy, as user name and as e-mail.
    f.exec(QStringLiteral(
        "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, MAIL, TEL, TR_WEB) VALUES (40, 2, 'A', 2, 'a@x.dz', '05', 1)"));
    f.exec(QStringLiteral(
        "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, MAIL, TR_WEB) VALUES (41, 2, 'B', 1, 'b@x.dz', 0)"));
    // No password is handed out: the shop gives the customer its own.
    EXPECT_EQ(webUser(f, 40), QStringLiteral("a@x.dz|a@x.dz|-|2|0.00|05|1"));
    EXPECT_EQ(webUser(f, 41), QString()) << "not published";

    // The customer's own password stays; the telephone alone does not refresh the copy.
    f.exec(QStringLiteral("UPDATE WEB_USERS SET PASSWORD_HASH = 'secret' WHERE USER_ID = 40"));
    // The copy still shows 05 after this. The new number travels with the next change that does
    // refresh the row, the discount below, which brings 06 and 5.00 together and leaves the
    // password alone.
    f.exec(QStringLiteral("UPDATE TIERS SET TEL = '06' WHERE TIERE_ID = 40"));
    EXPECT_EQ(webUser(f, 40), QStringLiteral("a@x.dz|a@x.dz|secret|2|0.00|05|1"));
    f.exec(QStringLiteral("UPDATE TIERS SET RMS = 5 WHERE TIERE_ID = 40"));
    EXPECT_EQ(webUser(f, 40), QStringLiteral("a@x.dz|a@x.dz|secret|2|5.00|06|1"));

    f.exec(QStringLiteral("UPDATE TIERS SET TR_WEB = 1 WHERE TIERE_ID = 41"));
    // Customer 41 is checked only after both the publication and the full copy, so the expectation
    // holds for the two together. No telephone was entered, hence the empty cell before the last
    // 1.
    f.exec(QStringLiteral("EXECUTE PROCEDURE MAJ_WEB_USERS_ALL"));
    EXPECT_EQ(webUser(f, 41), QStringLiteral("b@x.dz|b@x.dz|-|1|0.00||1"));
}

TEST(WebOrders, TotalLeavesOutFreeUnitsAndTakesOffDiscounts)
{
    Folder f;
    // The user and the product come first because the orders and their items refer to them.
    f.exec(QStringLiteral("INSERT INTO WEB_USERS (USER_ID, USERNAME) VALUES (1, 'u')"));
    f.exec(QStringLiteral("INSERT INTO WEB_PRODUCTS (PRODUCT_ID, \"NAME\") VALUES (1, 'p')"));
    // Order 2 starts without items; it is there to receive one from order 1 further down.
    for (int order : {1, 2})
        f.exec(QStringLiteral("INSERT INTO WEB_ORDERS (ORDER_ID, ORDER_CODE, USER_ID) VALUES (:O, 'C', 1)"),
               {{"O", order}});
    auto total = [&](int order) {
        return f.num(QStringLiteral("SELECT TOTAL_AMOUNT FROM WEB_ORDERS WHERE ORDER_ID = :O"), {{"O", order}});
    };
    // Item 1 has a discount, item 2 is a free unit, and item 3 names neither column, so the total
    // must also cope with what the database puts there by itself.
    const char *items[] = {
        "INSERT INTO WEB_ORDER_ITEMS (ORDER_ITEM_ID, ORDER_ID, PRODUCT_ID, QUANTITY, PRICE, DISCOUNT_PERCENTAGE, IS_FREE_UNIT) VALUES (1, 1, 1, 2, 100, 10, 0)",
        "INSERT INTO WEB_ORDER_ITEMS (ORDER_ITEM_ID, ORDER_ID, PRODUCT_ID, QUANTITY, PRICE, DISCOUNT_PERCENTAGE, IS_FREE_UNIT) VALUES (2, 1, 1, 1, 50, 0, 1)",
        "INSERT INTO WEB_ORDER_ITEMS (ORDER_ITEM_ID, ORDER_ID, PRODUCT_ID, QUANTITY, PRICE) VALUES (3, 1, 1, 1, 40)"};
    for (const char *sql : items)
        f.exec(QString::fromLatin1(sql));
    // 2 × 100 less 10 % is 180, the free unit of 50 counts for nothing, and 40 is added: 220.
    EXPECT_EQ(total(1), 220);
    f.exec(QStringLiteral("UPDATE WEB_ORDER_ITEMS SET QUANTITY = 3 WHERE ORDER_ITEM_ID = 3"));
    // Item 3 is now 3 × 40 = 120, so the total is 180 + 120 = 300.
    EXPECT_EQ(total(1), 300);
    // Moving an item has to correct both orders: the first falls back to 180 and the second rises
    // to 120.
    f.exec(QStringLiteral("UPDATE WEB_ORDER_ITEMS SET ORDER_ID = 2 WHERE ORDER_ITEM_ID = 3"));
    EXPECT_EQ(total(1), 180);
    EXPECT_EQ(total(2), 120);
    f.exec(QStringLiteral("DELETE FROM WEB_ORDER_ITEMS WHERE ORDER_ITEM_ID = 1"));
    // Only the free unit is left on order 1, and it adds nothing.
    EXPECT_EQ(total(1), 0);
}

// Each change posts its event; a workstation listening on another attachment receives it once
// the change is committed.
TEST(DatabaseEvents, ArePostedForEachChange)
{
    ensureApp();
    Folder f;
    // The order of the cases matters, because they share the rows numbered 7: user and product
    // come before the order, the order before its item, and the deletions run the other way.
    // Setting the status to confirmed is expected to post an event named after the status itself.
    const struct {
        const char *sql;
        const char *event;
    } cases[] = {
        {"INSERT INTO WEB_USERS (USER_ID, USERNAME) VALUES (7, 'u')", "WEB_USERS_INSERT"},
        {"UPDATE WEB_USERS SET PHONE = '1' WHERE USER_ID = 7", "WEB_USERS_UPDATE"},
        {"INSERT INTO WEB_PRODUCTS (PRODUCT_ID, \"NAME\") VALUES (7, 'p')", "WEB_PRODUCTS_INSERT"},
        {"UPDATE WEB_PRODUCTS SET PRICE = 1 WHERE PRODUCT_ID = 7", "WEB_PRODUCTS_UPDATE"},
        {"INSERT INTO WEB_ORDERS (ORDER_ID, ORDER_CODE, USER_ID) VALUES (7, 'C', 7)", "WEB_ORDERS_INSERT"},
        {"INSERT INTO WEB_ORDER_ITEMS (ORDER_ITEM_ID, ORDER_ID, PRODUCT_ID) VALUES (7, 7, 7)",
         "WEB_ORDER_ITEMS_INSERT"},
        {"UPDATE WEB_ORDER_ITEMS SET QUANTITY = 2 WHERE ORDER_ITEM_ID = 7", "WEB_ORDER_ITEMS_UPDATE"},
        {"UPDATE WEB_ORDERS SET STATUS = 'confirmed' WHERE ORDER_ID = 7", "confirmed"},
        {"UPDATE WEB_ORDERS SET NOTES = 'n' WHERE ORDER_ID = 7", "WEB_ORDERS_UPDATE"},
        {"DELETE FROM WEB_ORDER_ITEMS WHERE ORDER_ITEM_ID = 7", "WEB_ORDER_ITEMS_DELETE"},
        {"DELETE FROM WEB_ORDERS WHERE ORDER_ID = 7", "WEB_ORDERS_DELETE"},
        {"DELETE FROM WEB_PRODUCTS WHERE PRODUCT_ID = 7", "WEB_PRODUCTS_DELETE"},
        {"DELETE FROM WEB_USERS WHERE USER_ID = 7", "WEB_USERS_DELETE"},
        {"INSERT INTO OTHERS (BON_ID, TP, AV, RG, REG_ID, OK) VALUES (70, 5, 1, 0, 1, 0)", "new_order_"},
        {"INSERT INTO ARTICLES (ART_ID, DESIGN, STOCK_INV, STOCK) VALUES (70, 'N', 0, -1)", "NEGATIF"},
    };
    // The listener is given its whole list of names before it starts, so they are gathered from
    // the cases first.
    QStringList names;
    for (const auto &k : cases)
        names.append(QString::fromLatin1(k.event));

    // The listener gets a connection of its own, so the events have to travel from one attachment
    // to another as they do between workstations.
    gc::db::Connection other;
    openDatabase(other, f.installation().gestion());
    gc::db::EventListener listener(other);
    // Names are collected as they arrive, whether that is before or during the wait for them. The
    // count passed with each event is ignored.
    QSet<QString> received;
    listener.setHandler([&](const QString &name, int) { received.insert(name); });
    listener.setNames(names);
    listener.start();
    for (const auto &k : cases) {
        const QString event = QString::fromLatin1(k.event);
        f.exec(QString::fromLatin1(k.sql));
        EXPECT_TRUE(waitUntil([&] { return received.contains(event); })) << k.sql;
    }
    // The handler holds a reference to received, which was declared after the listener and is
    // therefore destroyed before it. The listener is stopped while the set still exists.
    listener.stop();
}

} // namespace
