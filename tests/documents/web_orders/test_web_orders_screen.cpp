// The web-order screen driven offscreen on a fresh folder, with the test stand-in of the
// companion program writing orders and accepting those taken in hand: an order processed into
// a sale confirmed in the sales entry screen and written back, an unfinished processing taken
// up again on the same sale, a silent companion, a rejection, and the refresh that keeps the
// current order.

#include "core/session/commands.h"
#include "documents/sales/tventes1.h"
#include "documents/web_orders/tweb_orders_tab1.h"
#include "platform/ui/datagrid.h"
#include "tests/core/web/webshop_standin.h"
#include "tests/documents/entrytest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace gc::test;
using namespace gc::documents;
using gc::hooks::Answer;

namespace {

class WebOrderScreen : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        addParty(5, 2, 2);
        exec(QStringLiteral("UPDATE TIERS SET RMS=5, TR_WEB=1, MAIL='CLIENT5' WHERE TIERE_ID=5"));
        for (int a = 1; a <= 2; ++a)
            addArticle(a, {{QStringLiteral("STOCK_INV"), 1000},
                           {QStringLiteral("PMPA"), money("40")},
                           {QStringLiteral("PRIX0"), money("40")},
                           {QStringLiteral("PRIX1"), money("100")},
                           {QStringLiteral("REFER"), QStringLiteral("R%1").arg(a)}});
        data->TIERS.refresh();
        shop = std::make_unique<WebShopStandIn>(inst.gestion());
        for (Dataset *ds : {&data->WEB_ORDERS, &data->WEB_ORDERS_LIG, &data->ORDERS, &data->ORDERS_LIG})
            if (!ds->active())
                ds->open();
        screen = std::make_unique<TWEB_ORDERS_TAB1>();
        screen->answerWait = 3000;
        // The sales entry screen, reached by name as the main window registers it.
        gc::core::commands().setOpener(QStringLiteral("TVENTES1"), [this] {
            ++salesShown;
            lastSale = int(data->VENTES.fieldByName(QStringLiteral("BON_ID")).asInteger());
            if (!showSale)
                return;
            TVENTES1 sale;
            sale.hooks.pickParty = [] { return false; };
            sale.hooks.pickArticle = [](const QString &) { return false; };
            sale.hooks.password = [] { return std::optional<QString>(); };
            QTimer::singleShot(0, &sale, [&] {
                linesSeen = rows(QStringLiteral("SELECT ART_ID, QUANTITE, PRIX, RMS, TVA, ST, TRIE FROM BONS_LIG "
                                                "WHERE BON_ID=%1 ORDER BY TRIE")
                                     .arg(data->VENTES.fieldByName(QStringLiteral("BON_ID")).asInteger()));
                if (confirmSale)
                    sale.inserachbtn->click();
                if (sale.isVisible())
                    sale.done(gc::ui::ModalResult::Cancel);
            });
            sale.showModal();
        });
    }
    void TearDown() override
    {
        gc::core::commands().setOpener(QStringLiteral("TVENTES1"), [] {});
        screen.reset();
        shop.reset();
        ScreenTest::TearDown();
    }

    QString order(int id, const char *columns)
    {
        return rows(QStringLiteral("SELECT %1 FROM WEB_ORDERS WHERE ORDER_ID=%2").arg(QLatin1String(columns)).arg(id))
            .value(0);
    }
    int placeOrder(const QString &code)
    {
        const int id = shop->placeOrder(
            5, code, {{1, 3, money("100"), money("10"), false}, {2, 1, money("50"), money("0"), true}});
        screen->RefreshClick();
        return id;
    }
    bool go(int id) { return data->WEB_ORDERS.locate(QStringLiteral("ORDER_ID"), Value(id)); }
    int currentOrder() { return int(data->WEB_ORDERS.fieldByName(QStringLiteral("ORDER_ID")).asInteger()); }

    std::unique_ptr<WebShopStandIn> shop;
    std::unique_ptr<TWEB_ORDERS_TAB1> screen;
    bool confirmSale = true;
    bool showSale = true;
    int lastSale = 0;
    int salesShown = 0;
    QStringList linesSeen;
};

// Taken in hand, accepted by the companion, turned into a sale whose lines are the items as
// they are (VAT 0, free units as free-unit lines without price), confirmed at the order's
// total, and written back.
TEST_F(WebOrderScreen, OrderProcessedIntoAConfirmedSale)
{
    shop->answerHandling();
    const int id = placeOrder(QStringLiteral("WEB-1"));
    ASSERT_TRUE(go(id));
    gc::hooks::ScriptedPrompts prompts;
    screen->TraiterBtn->click();

    EXPECT_EQ(shop->answered(), 1);
    EXPECT_EQ(salesShown, 1);
    EXPECT_EQ(linesSeen, (QStringList {QStringLiteral("1|3|100|10|0|0|1"), QStringLiteral("2|1|0|0|0|-1|2")}));
    const QString bon = rows(QStringLiteral("SELECT BON_ID FROM BONS WHERE ORDER_ID=%1").arg(id)).value(0);
    ASSERT_FALSE(bon.isEmpty());
    // The customer owes what the shop's order says: 270, the free unit given.
    EXPECT_EQ(order(id, "TOTAL_AMOUNT"), QStringLiteral("270"));
    EXPECT_EQ(rows(QStringLiteral("SELECT MONT_HT_BRUT - MONT_REMISE - MONT_ESCOM + MONT_TVA FROM BONS WHERE BON_ID=%1")
                       .arg(bon)),
              QStringList {QStringLiteral("270")});
    EXPECT_EQ(
        rows(QStringLiteral("SELECT OK, TP, TIERE_ID, BCM, CAT_ID, ESC, STATUS FROM BONS WHERE BON_ID=%1").arg(bon)),
        QStringList {QStringLiteral("1|2|5|%1|2|5|order_accepted_with_modify_by_system").arg(id)});
    const QString number = rows(QStringLiteral("SELECT BON_NUM FROM BONS WHERE BON_ID=%1").arg(bon)).value(0);
    EXPECT_EQ(order(id, "STATUS, BON_ID, BON_CODE, LAST_EDITED_BY"),
              QStringLiteral("order_accepted_with_modify_by_system|%1|%2|-1").arg(bon, number));
    // Done: it leaves the in-progress page, and can be neither processed nor rejected again.
    EXPECT_FALSE(go(id));
    ASSERT_TRUE(data->ORDERS.locate(QStringLiteral("ORDER_ID"), Value(id)));
    EXPECT_TRUE(prompts.asked().empty());
}

// A sale abandoned in the sales screen keeps the order accepted and unlinked (the sales screen
// removes the unconfirmed new document); a processing interrupted before the sales screen
// closed leaves its sale, which the next processing takes up, its lines rebuilt from the
// items (not added twice).
TEST_F(WebOrderScreen, UnfinishedProcessingIsTakenUpOnTheSameSale)
{
    shop->answerHandling();
    const int id = placeOrder(QStringLiteral("WEB-2"));
    confirmSale = false;
    gc::hooks::ScriptedPrompts prompts;
    ASSERT_TRUE(go(id));
    screen->ProcessClick();
    EXPECT_EQ(order(id, "STATUS, COALESCE(BON_ID, 0)"), QStringLiteral("order_handling_accepted|0"));
    EXPECT_EQ(linesSeen.size(), 2);

    showSale = false; // interrupted: the sale stays as processing made it
    ASSERT_TRUE(go(id));
    screen->ProcessClick();
    const QStringList first = rows(QStringLiteral("SELECT BON_ID FROM BONS WHERE ORDER_ID=%1").arg(id));
    ASSERT_EQ(first.size(), 1);

    showSale = true;
    ASSERT_TRUE(go(id));
    screen->ProcessClick();
    EXPECT_EQ(rows(QStringLiteral("SELECT BON_ID FROM BONS WHERE ORDER_ID=%1").arg(id)), QStringList());
    EXPECT_EQ(linesSeen.size(), 2);
    EXPECT_EQ(lastSale, first[0].toInt());
    EXPECT_EQ(shop->answered(), 1); // taken in hand once
    EXPECT_EQ(salesShown, 3);
    EXPECT_EQ(currentOrder(), id);
    EXPECT_TRUE(prompts.asked().empty());
}

// Without an answer the order stays taken in hand, no sale is made and nothing is said.
TEST_F(WebOrderScreen, SilentCompanionLeavesTheOrderInHand)
{
    screen->answerWait = 300;
    const int id = placeOrder(QStringLiteral("WEB-3"));
    ASSERT_TRUE(go(id));
    gc::hooks::ScriptedPrompts prompts;
    screen->ProcessClick();
    EXPECT_EQ(order(id, "STATUS"), QStringLiteral("order_handling"));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE ORDER_ID=%1").arg(id)), QStringLiteral("0"));
    EXPECT_EQ(salesShown, 0);
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_TRUE(screen->TraiterBtn->isEnabled());
}

// Rejected after its question: the order leaves the page, its row stays; a processed order
// cannot be rejected.
TEST_F(WebOrderScreen, RejectAsksThenRejects)
{
    const int id = placeOrder(QStringLiteral("WEB-4"));
    {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(Answer::Cancel);
        ASSERT_TRUE(go(id));
        screen->RejeterBtn->click();
        EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Suprimer le Bon \"WEB-4\" de la table des Facture ?")});
        EXPECT_EQ(order(id, "STATUS"), QStringLiteral("pending"));
    }
    {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(Answer::Ok);
        ASSERT_TRUE(go(id));
        screen->RejectClick();
        EXPECT_EQ(order(id, "STATUS"), QStringLiteral("rejected"));
        EXPECT_FALSE(go(id));
    }
    // An order already turned into a sale.
    const int done = placeOrder(QStringLiteral("WEB-5"));
    exec(QStringLiteral("UPDATE WEB_ORDERS SET BON_ID=99 WHERE ORDER_ID=%1").arg(done));
    screen->RefreshClick();
    ASSERT_TRUE(go(done));
    gc::hooks::ScriptedPrompts prompts;
    screen->RejectClick();
    screen->ProcessClick();
    EXPECT_EQ(prompts.texts(), (QStringList {QStringLiteral("CETTE COMMANDE EST DEJA VALIDEE"),
                                             QStringLiteral("CETTE COMMANDE EST DEJA VALIDEE")}));
    EXPECT_EQ(order(done, "STATUS"), QStringLiteral("pending"));
}

// "Actualiser" comes back to the current order of each page (an order not processed yet has
// no document id to find it by), and a new order of the shop shows.
TEST_F(WebOrderScreen, RefreshKeepsTheCurrentOrder)
{
    const int a = placeOrder(QStringLiteral("WEB-6"));
    const int b = placeOrder(QStringLiteral("WEB-7"));
    const int c = placeOrder(QStringLiteral("WEB-8"));
    ASSERT_TRUE(go(b));
    ASSERT_TRUE(data->ORDERS.locate(QStringLiteral("ORDER_ID"), Value(a)));
    const int d = shop->placeOrder(5, QStringLiteral("WEB-9"), {{1, 1, money("10"), money("0"), false}});
    screen->RefreshClick();
    EXPECT_EQ(currentOrder(), b);
    EXPECT_EQ(data->ORDERS.fieldByName(QStringLiteral("ORDER_ID")).asInteger(), a);
    EXPECT_TRUE(go(d));
    EXPECT_TRUE(go(c));
}

// The search box finds an order by the number of its sale.
TEST_F(WebOrderScreen, SearchByDeliveryNumber)
{
    const int a = placeOrder(QStringLiteral("WEB-10"));
    const int b = placeOrder(QStringLiteral("WEB-11"));
    exec(QStringLiteral("UPDATE WEB_ORDERS SET BON_CODE='4521' WHERE ORDER_ID=%1").arg(a));
    screen->RefreshClick();
    ASSERT_TRUE(go(b));
    screen->Edit1->setText(QStringLiteral("4521"));
    EXPECT_EQ(currentOrder(), a);
}

TEST(WebOrderColours, ItemRows)
{
    struct Case {
        double stockLeft;
        bool freeUnit;
        QColor foreground, background;
    };
    const Case cases[] = {
        {5, false, QColor(), QColor()},
        {-1, false, QColor(0xFF, 0, 0), QColor()},
        {5, true, QColor(0, 0, 0), QColor(0xF7, 0xFA, 0xF1)},
        {-1, true, QColor(0, 0, 0), QColor(0xF7, 0xFA, 0xF1)},
    };
    for (const Case &c : cases) {
        const gc::ui::CellStyle s = webItemStyle(c.stockLeft, c.freeUnit);
        EXPECT_EQ(s.foreground, c.foreground) << c.stockLeft << c.freeUnit;
        EXPECT_EQ(s.background, c.background) << c.stockLeft << c.freeUnit;
    }
}

} // namespace
