#pragma once
// Test stand-in for the companion web-order program: it writes orders and their items into a
// folder database as the shop does (a new order is "pending" by the column's default, its
// items follow, each write committed at once), and answers an order taken in hand
// ("order_handling") with "order_handling_accepted". It never ships with the program.

#include "platform/base/money.h"
#include "platform/db/connection.h"
#include "platform/db/events.h"

#include <QString>
#include <vector>

namespace gc::test {

class WebShopStandIn {
public:
    struct Item {
        int productId = 0;
        int quantity = 1;
        gc::Money price;
        gc::Money discount; // percent
        bool freeUnit = false;
    };

    // database: a file path (embedded) or "host/port:path".
    explicit WebShopStandIn(const QString &database);
    ~WebShopStandIn();

    // Writes a new order of the customer with its items; returns its ORDER_ID.
    int placeOrder(int customerId, const QString &code, const std::vector<Item> &items);
    // The shop changes the status of an order itself (a cancellation...).
    void setStatus(int orderId, const QString &status);

    // From now on, every order taken in hand is accepted.
    void answerHandling();
    int answered() const { return answered_; }

private:
    void exec(const QString &sql, const std::vector<std::pair<QString, gc::db::Value>> &params = {});

    gc::db::Connection connection_;
    gc::db::EventListener listener_ {connection_};
    int answered_ = 0;
};

} // namespace gc::test
