/*
 * Plays the shop's side of the web orders over a connection of its own, committing after each
 * write so that other attachments can see it. placeOrder() and setStatus() act when a test calls
 * them. The constructor only prepares the listener: once answerHandling() has started it, each
 * order_handling event moves the waiting orders to the accepted status and adds them to the count
 * that answered() returns.
 */
#include "tests/core/web/webshop_standin.h"

#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace gc::test {

using gc::db::Value;

WebShopStandIn::WebShopStandIn(const QString &database)
{
    connection_.setDatabase(database);
    connection_.connect();
    listener_.setNames({QStringLiteral("order_handling")});
    listener_.setHandler([this](const QString &, int) {
        gc::db::Statement s(connection_);
        s.setSql(
            QStringLiteral("UPDATE WEB_ORDERS SET STATUS='order_handling_accepted' WHERE STATUS='order_handling'"));
        s.execute();
        // Counts orders, not events: one event that finds two orders waiting adds 2.
        answered_ += int(s.rowsAffected());
        // Without this commit the acceptance would stay invisible to the workstation that waits
        // for it.
        if (connection_.defaultTransaction().active())
            connection_.defaultTransaction().commitRetaining();
    });
}

WebShopStandIn::~WebShopStandIn()
{
    // The handler uses connection_, so the listener stops before the connection closes.
    listener_.stop();
    connection_.close();
}

void WebShopStandIn::exec(const QString &sql, const std::vector<std::pair<QString, Value>> &params)
{
    gc::db::Statement s(connection_);
    s.setSql(sql);
    for (const auto &[n, v] : params)
        s.setParam(n, v);
    s.execute();
    if (connection_.defaultTransaction().active())
        connection_.defaultTransaction().commitRetaining();
}

int WebShopStandIn::placeOrder(int customerId, const QString &code, const std::vector<Item> &items)
{
    gc::db::Statement order(connection_);
    order.setSql(
        QStringLiteral("INSERT INTO WEB_ORDERS (ORDER_CODE, USER_ID) VALUES (:CODE, :CUSTOMER) RETURNING ORDER_ID"));
    order.setParam(QStringLiteral("CODE"), code);
    order.setParam(QStringLiteral("CUSTOMER"), customerId);
    order.execute();
    const int id = int(order.outputs().at(0).toInt());
    // The order is committed before its items, so a reader can meet it while it still has none.
    if (connection_.defaultTransaction().active())
        connection_.defaultTransaction().commitRetaining();
    for (const Item &item : items)
        exec(QStringLiteral("INSERT INTO WEB_ORDER_ITEMS (ORDER_ID, PRODUCT_ID, QUANTITY, PRICE, DISCOUNT_PERCENTAGE, "
                            "IS_FREE_UNIT) VALUES (:O, :P, :Q, :PRICE, :D, :F)"),
             {{QStringLiteral("O"), id},
              {QStringLiteral("P"), item.productId},
              {QStringLiteral("Q"), item.quantity},
              {QStringLiteral("PRICE"), item.price},
              {QStringLiteral("D"), item.discount},
              {QStringLiteral("F"), item.freeUnit ? 1 : 0}});
    return id;
}

void WebShopStandIn::setStatus(int orderId, const QString &status)
{
    exec(QStringLiteral("UPDATE WEB_ORDERS SET STATUS=:S WHERE ORDER_ID=:O"),
         {{QStringLiteral("S"), status}, {QStringLiteral("O"), orderId}});
}

void WebShopStandIn::answerHandling() { listener_.start(); }

} // namespace gc::test
