// Web orders on a real installation: the item amounts, the order and item rules, the shop
// user name of a customer, and the database events that keep the order lists of every
// workstation current, with the stand-in of the companion program on the other side.

#include "core/data.h"
#include "tests/core/coretestsupport.h"
#include "tests/core/web/loopback_server.h"
#include "tests/core/web/webshop_standin.h"

#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/hooks/prompt.h"

#include <gtest/gtest.h>
#include <memory>

using gc::Money;
using gc::core::TData1;
using gc::db::Connection;
using gc::db::Dataset;
using gc::db::Value;
using gc::test::WebShopStandIn;

namespace {

using gc::test::exec;

QString text(Dataset &ds, const char *field) { return ds.fieldByName(QLatin1String(field)).asString(); }
Money money(Dataset &ds, const char *field) { return ds.fieldByName(QLatin1String(field)).asMoney(); }

// Whether the dataset lists the order, and with which status ("" when it does not).
QString statusOf(Dataset &orders, int orderId)
{
    for (orders.first(); !orders.eof(); orders.next())
        if (orders.fieldByName(QStringLiteral("ORDER_ID")).asInteger() == orderId)
            return text(orders, "STATUS");
    return QString();
}

struct Login {
    QString computer = QStringLiteral("POSTE-A");
    int userId = 1;
    int userType = 0; // administrator
};

class WebOrders : public ::testing::Test {
protected:
    void SetUp() override { gc::test::ensureApp(); }

    // A workstation with the folder opened; `folder` is how it names the folder database.
    std::unique_ptr<TData1> workstation(const Login &login = {}, const QString &folder = QString())
    {
        auto data = std::make_unique<TData1>();
        gc::core::TData1Host host = gc::test::workstationHost(inst);
        host.computerName = [login] { return login.computer; };
        host.currentUserId = [login] { return login.userId; };
        host.currentUserType = [login] { return login.userType; };
        gc::test::openFolder(*data, host, folder.isEmpty() ? inst.gestion() : folder);
        data->newSaleBeep = [this] { ++beeps; };
        return data;
    }

    Connection &side()
    {
        if (!side_.connected())
            gc::test::openDatabase(side_, inst.gestion());
        return side_;
    }

    // A customer of the shop and two articles.
    void catalogue(Connection &c)
    {
        exec(
            c,
            QStringLiteral(
                "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, USER_ID2, TR_WEB, MAIL) VALUES (57, 2, 'PHARMACIE EL AMEL', NULL, 1, 'ELAMEL57')"));
        exec(c, QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN, STOCK) VALUES (1, 'DOLIPRANE', 2)"));
        exec(c, QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN, STOCK) VALUES (2, 'SPASFON', 40)"));
    }

    gc::test::TestInstallation inst;
    Connection side_;
    int beeps = 0;
};

TEST_F(WebOrders, ItemAmountsAndStockLeft)
{
    catalogue(side());
    WebShopStandIn shop(inst.gestion());
    const int id = shop.placeOrder(57, QStringLiteral("W-1"), {{1, 3, Money::fromInt(100), Money::fromInt(10)}});
    auto ws = workstation();
    ASSERT_TRUE(ws->WEB_ORDERS.locate(QStringLiteral("ORDER_ID"), Value(id)));
    ASSERT_EQ(ws->WEB_ORDERS_LIG.recordCount(), 1);
    EXPECT_EQ(money(ws->WEB_ORDERS_LIG, "PRIX_RMS"), Money::fromInt(90));
    EXPECT_EQ(money(ws->WEB_ORDERS_LIG, "MONTANT"), Money::fromInt(270));
    EXPECT_EQ(money(ws->WEB_ORDERS_LIG, "STOCK2"), Money::fromInt(-1));
    ASSERT_TRUE(ws->ORDERS.locate(QStringLiteral("ORDER_ID"), Value(id)));
    EXPECT_EQ(money(ws->ORDERS_LIG, "PRIX_RMS"), Money::fromInt(90));
    EXPECT_EQ(money(ws->ORDERS_LIG, "MONTANT"), Money::fromInt(270));
    EXPECT_EQ(money(ws->WEB_ORDERS, "TOTAL_AMOUNT"), Money::fromInt(270));
}

// An item added or removed here shows at once in the order's total, which the database keeps;
// the item belongs to the current order and starts at quantity 1.
TEST_F(WebOrders, ItemChangesShowInTheOrderTotal)
{
    catalogue(side());
    WebShopStandIn shop(inst.gestion());
    shop.placeOrder(57, QStringLiteral("W-0"), {{2, 1, Money::fromInt(5), Money()}});
    const int id = shop.placeOrder(57, QStringLiteral("W-1"), {{1, 2, Money::fromInt(100), Money()}});
    auto ws = workstation();
    for (Dataset *orders : {&ws->WEB_ORDERS, &ws->ORDERS}) {
        SCOPED_TRACE(orders->name().toStdString());
        Dataset &items = orders == &ws->WEB_ORDERS ? ws->WEB_ORDERS_LIG : ws->ORDERS_LIG;
        ASSERT_TRUE(orders->locate(QStringLiteral("ORDER_ID"), Value(id)));
        const Money before = money(*orders, "TOTAL_AMOUNT");
        ASSERT_TRUE(items.insert());
        EXPECT_EQ(items.fieldByName(QStringLiteral("ORDER_ID")).asInteger(), id);
        EXPECT_EQ(items.fieldByName(QStringLiteral("QUANTITY")).asInteger(), 1);
        items.fieldByName(QStringLiteral("PRODUCT_ID")).setAsInteger(2);
        items.fieldByName(QStringLiteral("PRICE")).setAsMoney(Money::fromInt(50));
        ASSERT_TRUE(items.post());
        EXPECT_EQ(money(*orders, "TOTAL_AMOUNT"), before + Money::fromInt(50));
        EXPECT_EQ(orders->fieldByName(QStringLiteral("ORDER_ID")).asInteger(), id);
        ASSERT_TRUE(items.locate(QStringLiteral("PRODUCT_ID"), Value(2)));
        ASSERT_TRUE(items.deleteRecord());
        EXPECT_EQ(money(*orders, "TOTAL_AMOUNT"), before);
    }
}

// The lists read again after an order or an item is saved: one that cannot be read is told
// (the saved row stays saved), instead of leaving the order's total as it was.
TEST_F(WebOrders, AListThatCannotBeReadAgainAfterASaveIsShown)
{
    catalogue(side());
    WebShopStandIn shop(inst.gestion());
    const int id = shop.placeOrder(57, QStringLiteral("W-1"), {{1, 2, Money::fromInt(100), Money()}});
    auto ws = workstation();
    for (Dataset *orders : {&ws->WEB_ORDERS, &ws->ORDERS}) {
        Dataset &items = orders == &ws->WEB_ORDERS ? ws->WEB_ORDERS_LIG : ws->ORDERS_LIG;
        for (Dataset *unreadable : {orders, &items}) {
            SCOPED_TRACE(unreadable->name().toStdString());
            ASSERT_TRUE(orders->locate(QStringLiteral("ORDER_ID"), Value(id)));
            Dataset &saved = unreadable == orders ? *orders : items;
            const char *column = unreadable == orders ? "ORDER_CODE" : "QUANTITY";
            const QString before = text(saved, column);
            gc::hooks::ScriptedPrompts prompts;
            {
                gc::db::HandlerGuard refused(unreadable->beforeRefresh, [](Dataset &) {
                    throw gc::db::DatabaseError(QStringLiteral("lecture refusée"));
                });
                ASSERT_TRUE(saved.edit());
                saved.fieldByName(QLatin1String(column)).setAsString(before);
                EXPECT_TRUE(saved.post());
            }
            ASSERT_FALSE(prompts.asked().empty());
            EXPECT_EQ(prompts.asked().front().kind, gc::hooks::PromptKind::Error);
            EXPECT_TRUE(prompts.texts().front().contains(QStringLiteral("lecture refusée")))
                << prompts.texts().front().toStdString();
        }
    }
}

TEST_F(WebOrders, InsertingAnOrderClearsTheListFilter)
{
    catalogue(side());
    auto ws = workstation();
    for (Dataset *orders : {&ws->WEB_ORDERS, &ws->ORDERS}) {
        orders->setFilter(QStringLiteral("ORDER_ID=999"));
        orders->setFiltered(true);
        ASSERT_TRUE(orders->insert());
        EXPECT_TRUE(orders->filter().isEmpty()) << orders->name().toStdString();
        orders->cancel();
    }
}

// The shop user name of a customer: made from its name when it is published and has none,
// cleared when it is withdrawn, whose web login then stops.
TEST_F(WebOrders, ShopUserNameFollowsPublication)
{
    struct Case {
        const char *name;
        const char *mailBefore;
        int trWeb;
        const char *mailAfter;
    } cases[] = {
        {"PHARMACIE EL AMEL", "", 1, "ELAMEL57"},
        {"PHARMACIE EL AMEL", "deja@pris.dz", 1, "deja@pris.dz"},
        {"pharmacie du centre", "", 1, "pharmacieducentre57"}, // only the capitals are removed
        {"GROSSISTE PHARMACIE NORD", "", 1, "GROSSISTENORD57"},
        {"PHARMACIE EL AMEL", "ELAMEL57", 0, ""},
    };
    exec(side(), QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE) VALUES (57, 2, 'X')"));
    auto ws = workstation();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ws->TIERS.locate(QStringLiteral("TIERE_ID"), Value(57)));
        ws->TIERS.edit();
        ws->TIERS.fieldByName(QStringLiteral("SOCIETE")).setAsString(QLatin1String(c.name));
        ws->TIERS.fieldByName(QStringLiteral("MAIL")).setAsString(QLatin1String(c.mailBefore));
        ws->TIERS.fieldByName(QStringLiteral("TR_WEB")).setAsInteger(c.trWeb);
        EXPECT_EQ(text(ws->TIERS, "MAIL"), QLatin1String(c.mailAfter));
        ws->TIERS.cancel();
    }

    // Published, then withdrawn: the database's web login is made, then stops.
    ASSERT_TRUE(ws->TIERS.locate(QStringLiteral("TIERE_ID"), Value(57)));
    ws->TIERS.edit();
    ws->TIERS.fieldByName(QStringLiteral("SOCIETE")).setAsString(QStringLiteral("PHARMACIE EL AMEL"));
    ws->TIERS.fieldByName(QStringLiteral("MAIL")).clear();
    ws->TIERS.fieldByName(QStringLiteral("TR_WEB")).setAsInteger(1);
    ASSERT_TRUE(ws->TIERS.post());
    EXPECT_EQ(gc::test::queryText(
                  side(), QStringLiteral("SELECT USERNAME || ':' || IS_ACTIVE FROM WEB_USERS WHERE USER_ID=57")),
              QStringLiteral("ELAMEL57:1"));
    ws->TIERS.edit();
    ws->TIERS.fieldByName(QStringLiteral("TR_WEB")).setAsInteger(0);
    ASSERT_TRUE(ws->TIERS.post());
    EXPECT_EQ(gc::test::queryText(side(), QStringLiteral("SELECT MAIL FROM TIERS WHERE TIERE_ID=57")), QString());
    EXPECT_EQ(gc::test::queryText(side(), QStringLiteral("SELECT IS_ACTIVE FROM WEB_USERS WHERE USER_ID=57")),
              QStringLiteral("0"));
}

// The whole round trip on one workstation: a new order arrives, is taken in hand, accepted by
// the companion program, and another one is refused.
TEST_F(WebOrders, RoundTripWithTheCompanionProgram)
{
    catalogue(side());
    auto ws = workstation();
    WebShopStandIn shop(inst.gestion());
    shop.answerHandling();

    const int id = shop.placeOrder(57, QStringLiteral("W-7"),
                                   {{1, 1, Money::fromInt(30), Money()}, {2, 4, Money::fromInt(10), Money()}});
    ASSERT_TRUE(gc::test::waitUntil([&] { return statusOf(ws->WEB_ORDERS, id) == QLatin1String("pending"); }));
    ASSERT_TRUE(ws->WEB_ORDERS.locate(QStringLiteral("ORDER_ID"), Value(id)));
    EXPECT_EQ(ws->WEB_ORDERS_LIG.recordCount(), 2);
    EXPECT_EQ(text(ws->WEB_ORDERS, "SOCIETE"), QStringLiteral("PHARMACIE EL AMEL"));

    // Taken in hand here; the companion program accepts it.
    ws->WEB_ORDERS.edit();
    ws->WEB_ORDERS.fieldByName(QStringLiteral("STATUS")).setAsString(QStringLiteral("order_handling"));
    ASSERT_TRUE(ws->WEB_ORDERS.post());
    ASSERT_TRUE(
        gc::test::waitUntil([&] { return statusOf(ws->WEB_ORDERS, id) == QLatin1String("order_handling_accepted"); }));
    EXPECT_EQ(shop.answered(), 1);
    EXPECT_EQ(statusOf(ws->ORDERS, id), QStringLiteral("order_handling_accepted"));

    // A new item written by the shop shows after its event.
    const int other = shop.placeOrder(57, QStringLiteral("W-8"), {{2, 1, Money::fromInt(10), Money()}});
    ASSERT_TRUE(gc::test::waitUntil([&] { return !statusOf(ws->WEB_ORDERS, other).isEmpty(); }));

    // Refused: no longer open, still among all orders.
    ASSERT_TRUE(ws->WEB_ORDERS.locate(QStringLiteral("ORDER_ID"), Value(other)));
    ws->WEB_ORDERS.edit();
    ws->WEB_ORDERS.fieldByName(QStringLiteral("STATUS")).setAsString(QStringLiteral("rejected"));
    ASSERT_TRUE(ws->WEB_ORDERS.post());
    EXPECT_EQ(statusOf(ws->WEB_ORDERS, other), QString());
    ASSERT_TRUE(gc::test::waitUntil([&] { return statusOf(ws->ORDERS, other) == QLatin1String("rejected"); }));

    // Cancelled by the shop: gone from the open orders once its event arrives.
    shop.setStatus(id, QStringLiteral("order_cancelled"));
    ASSERT_TRUE(gc::test::waitUntil([&] { return statusOf(ws->WEB_ORDERS, id).isEmpty(); }));
}

// An event that arrives while a rule is running waits for it to end; a row being typed is
// posted, not lost, by the refresh.
TEST_F(WebOrders, EventsWaitForTheRunningRuleAndKeepPendingEdits)
{
    catalogue(side());
    WebShopStandIn shop(inst.gestion());
    const int id = shop.placeOrder(57, QStringLiteral("W-1"), {{1, 1, Money::fromInt(30), Money()}});
    auto ws = workstation();
    ASSERT_TRUE(ws->WEB_ORDERS.locate(QStringLiteral("ORDER_ID"), Value(id)));
    ws->WEB_ORDERS.edit();
    ws->WEB_ORDERS.fieldByName(QStringLiteral("NOTES")).setAsString(QStringLiteral("livrer le matin"));

    int second = 0;
    {
        gc::db::RuleScope rule;
        second = shop.placeOrder(57, QStringLiteral("W-2"), {{2, 1, Money::fromInt(10), Money()}});
        ASSERT_TRUE(gc::test::waitUntil([&] { return ws->IBCAlerter1.pendingCount() > 0; }));
        EXPECT_TRUE(statusOf(ws->ORDERS, second).isEmpty());
        EXPECT_TRUE(ws->WEB_ORDERS.isEditing());
    }
    ASSERT_TRUE(gc::test::waitUntil([&] { return !statusOf(ws->WEB_ORDERS, second).isEmpty(); }));
    EXPECT_EQ(gc::test::queryText(side(), QStringLiteral("SELECT NOTES FROM WEB_ORDERS WHERE ORDER_ID=%1").arg(id)),
              QStringLiteral("livrer le matin"));
}

// A refresh that fails while an event is handled is shown as an error: here the row being
// typed cannot be saved without its order code. The row stays as typed.
TEST_F(WebOrders, FailureWhileHandlingAnEventIsShown)
{
    catalogue(side());
    WebShopStandIn shop(inst.gestion());
    const int id = shop.placeOrder(57, QStringLiteral("W-1"), {{1, 1, Money::fromInt(30), Money()}});
    auto ws = workstation();
    ASSERT_TRUE(ws->WEB_ORDERS.locate(QStringLiteral("ORDER_ID"), Value(id)));
    ws->WEB_ORDERS.edit();
    ws->WEB_ORDERS.fieldByName(QStringLiteral("ORDER_CODE")).clear();

    gc::hooks::ScriptedPrompts prompts;
    shop.placeOrder(57, QStringLiteral("W-2"), {{2, 1, Money::fromInt(10), Money()}});
    ASSERT_TRUE(gc::test::waitUntil([&] { return !prompts.asked().empty(); }));
    EXPECT_EQ(prompts.asked().front().kind, gc::hooks::PromptKind::Error);
    EXPECT_TRUE(ws->WEB_ORDERS.isEditing());
    ws->WEB_ORDERS.cancel();
    EXPECT_EQ(text(ws->WEB_ORDERS, "ORDER_CODE"), QStringLiteral("W-1"));
}

// A new sale posted by another client: the storekeeper's sales list follows, with a beep;
// the other users are left alone.
TEST_F(WebOrders, NewSaleEventConcernsTheStorekeeperOnly)
{
    struct Case {
        int userType;
        bool listed;
        int beeps;
    } cases[] = {{2, true, 1}, {1, false, 0}, {0, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.userType);
        Login login;
        login.userType = c.userType;
        auto ws = workstation(login);
        beeps = 0;
        const int bonId = 100 + c.userType;
        // Written without the event, then announced, as another client would.
        exec(side(),
             QStringLiteral("INSERT INTO BONS (BON_ID, TP, RG, OK, PC_NAME, TIERE_ID, BON_NUM) "
                            "VALUES (:ID, 2, 0, 1, 'AILLEURS', 0, :ID)"),
             {{QStringLiteral("ID"), bonId}});
        bool delivered = false;
        auto handler = ws->IBCAlerter2Event.function();
        ws->IBCAlerter2Event = [&](const QString &name, int count) {
            handler(name, count);
            delivered = true;
        };
        exec(side(), QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'NEW_BONS_INSERT'; END"));
        ASSERT_TRUE(gc::test::waitUntil([&] { return delivered; }));
        EXPECT_EQ(ws->VENTES.locate(QStringLiteral("BON_ID"), Value(bonId)), c.listed);
        EXPECT_EQ(beeps, c.beeps);
    }
}

// Two workstations on the database server: what one does to an order, and what the
// companion program answers, reaches the other's lists.
TEST_F(WebOrders, TwoWorkstationsFollowEachOther)
{
    gc::test::LoopbackServer server;
    ASSERT_TRUE(server.start()) << "database server: " << server.why().toStdString();
    const QString folder = server.database(inst.gestion());
    {
        Connection c;
        c.setDatabase(folder);
        c.connect();
        catalogue(c);
    }
    Login a;
    Login b;
    b.computer = QStringLiteral("POSTE-B");
    b.userId = 3;
    b.userType = 1; // sales: sees the orders of customers assigned to nobody (USER_ID2 empty)
    auto wa = workstation(a, folder);
    auto wb = workstation(b, folder);
    WebShopStandIn shop(folder);
    shop.answerHandling();

    const int id = shop.placeOrder(57, QStringLiteral("W-9"), {{1, 2, Money::fromInt(100), Money::fromInt(10)}});
    for (TData1 *ws : {wa.get(), wb.get()})
        ASSERT_TRUE(gc::test::waitUntil([&] { return statusOf(ws->WEB_ORDERS, id) == QLatin1String("pending"); }));
    ASSERT_TRUE(wb->WEB_ORDERS.locate(QStringLiteral("ORDER_ID"), Value(id)));
    EXPECT_EQ(money(wb->WEB_ORDERS, "TOTAL_AMOUNT"), Money::fromInt(180));

    // A takes it in hand; B sees the companion's acceptance.
    ASSERT_TRUE(wa->WEB_ORDERS.locate(QStringLiteral("ORDER_ID"), Value(id)));
    wa->WEB_ORDERS.edit();
    wa->WEB_ORDERS.fieldByName(QStringLiteral("STATUS")).setAsString(QStringLiteral("order_handling"));
    ASSERT_TRUE(wa->WEB_ORDERS.post());
    ASSERT_TRUE(
        gc::test::waitUntil([&] { return statusOf(wb->WEB_ORDERS, id) == QLatin1String("order_handling_accepted"); }));

    // B changes an item; A's items and total follow.
    ASSERT_TRUE(wb->WEB_ORDERS.locate(QStringLiteral("ORDER_ID"), Value(id)));
    wb->WEB_ORDERS_LIG.first();
    wb->WEB_ORDERS_LIG.edit();
    wb->WEB_ORDERS_LIG.fieldByName(QStringLiteral("QUANTITY")).setAsInteger(5);
    ASSERT_TRUE(wb->WEB_ORDERS_LIG.post());
    EXPECT_EQ(money(wb->WEB_ORDERS, "TOTAL_AMOUNT"), Money::fromInt(450));
    ASSERT_TRUE(gc::test::waitUntil([&] {
        return wa->WEB_ORDERS.locate(QStringLiteral("ORDER_ID"), Value(id))
               && money(wa->WEB_ORDERS, "TOTAL_AMOUNT") == Money::fromInt(450)
               && money(wa->WEB_ORDERS_LIG, "MONTANT") == Money::fromInt(450);
    }));

    // A refuses it: it leaves B's open orders and stays among B's orders as refused.
    ASSERT_TRUE(wa->WEB_ORDERS.locate(QStringLiteral("ORDER_ID"), Value(id)));
    wa->WEB_ORDERS.edit();
    wa->WEB_ORDERS.fieldByName(QStringLiteral("STATUS")).setAsString(QStringLiteral("rejected"));
    ASSERT_TRUE(wa->WEB_ORDERS.post());
    ASSERT_TRUE(gc::test::waitUntil([&] { return statusOf(wb->WEB_ORDERS, id).isEmpty(); }));
    ASSERT_TRUE(gc::test::waitUntil([&] { return statusOf(wb->ORDERS, id) == QLatin1String("rejected"); }));

    wa.reset();
    wb.reset();
}

} // namespace
