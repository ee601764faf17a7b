// Web orders: the two pairs of order and item datasets, the database events that keep every
// workstation's order lists current, and the shop user name of a customer.

#include "core/codes.h"
#include "core/data.h"
#include "core/rules/shoprows_p.h"
#include "core/schema/columns.h"

#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/screenhooks.h"

#include <map>

namespace gc::core {

namespace {
constexpr qsizetype kShopUserNameLength = 30;
}

using gc::db::Dataset;
using gc::db::Field;
using gc::db::Value;

namespace {

void postPending(Dataset &ds)
{
    if (ds.isEditing())
        ds.post();
}

// Price after discount, and the amount of the item.
void itemAmounts(Dataset &ds)
{
    const Money price = ds.fieldByName(tbl::WebOrderItems::Price).asMoney();
    const Money discount = ds.fieldByName(tbl::WebOrderItems::DiscountPercentage).asMoney();
    const Money net = price - price * discount / Money::fromInt(100);
    ds.fieldByName(QStringLiteral("PRIX_RMS")).setAsMoney(net);
    ds.fieldByName(QStringLiteral("MONTANT")).setAsMoney(net * ds.fieldByName(tbl::WebOrderItems::Quantity).asMoney());
}

} // namespace

void TData1::installWebRules()
{
    WEB_ORDERS.beforeInsert = [this](Dataset &ds) { WEB_ORDERSBeforeInsert(ds); };
    WEB_ORDERS.afterPost = [this](Dataset &ds) { WEB_ORDERSAfterPost(ds); };
    WEB_ORDERS.afterDelete = [this](Dataset &ds) { WEB_ORDERSAfterPost(ds); };
    WEB_ORDERS.beforeRefresh = [this](Dataset &ds) { WEB_ORDERSBeforeRefresh(ds); };
    WEB_ORDERS_LIG.onNewRecord = [this](Dataset &ds) { WEB_ORDERS_LIGNewRecord(ds); };
    WEB_ORDERS_LIG.onCalcFields = [this](Dataset &ds) { WEB_ORDERS_LIGCalcFields(ds); };
    WEB_ORDERS_LIG.afterPost = [this](Dataset &ds) { WEB_ORDERS_LIGAfterPost(ds); };
    WEB_ORDERS_LIG.afterDelete = [this](Dataset &ds) { WEB_ORDERS_LIGAfterPost(ds); };
    WEB_ORDERS_LIG.beforeRefresh = [this](Dataset &ds) { WEB_ORDERS_LIGBeforeRefresh(ds); };

    ORDERS.beforeInsert = [this](Dataset &ds) { ORDERSBeforeInsert(ds); };
    ORDERS.afterPost = [this](Dataset &ds) { ORDERSAfterPost(ds); };
    ORDERS.afterDelete = [this](Dataset &ds) { ORDERSAfterPost(ds); };
    ORDERS.beforeRefresh = [this](Dataset &ds) { ORDERSBeforeRefresh(ds); };
    ORDERS_LIG.onNewRecord = [this](Dataset &ds) { ORDERS_LIGNewRecord(ds); };
    ORDERS_LIG.onCalcFields = [this](Dataset &ds) { ORDERS_LIGCalcFields(ds); };
    ORDERS_LIG.afterPost = [this](Dataset &ds) { ORDERS_LIGAfterPost(ds); };
    ORDERS_LIG.afterDelete = [this](Dataset &ds) { ORDERS_LIGAfterPost(ds); };
    ORDERS_LIG.beforeRefresh = [this](Dataset &ds) { ORDERS_LIGBeforeRefresh(ds); };

    IBCAlerter1Event = [this](const QString &name, int count) { webOrderEvent(name, count); };
    IBCAlerter2Event = [this](const QString &name, int count) { newSaleEvent(name, count); };
    newSaleBeep = [] { gc::hooks::screens().beep(); };

    TIERS.fieldByName(tbl::Tiers::TrWeb).onChange = [this](Field &f) { TIERSTR_WEBChange(f); };
}

// ---- Order datasets ----

void TData1::WEB_ORDERSBeforeInsert(Dataset &ds) { ds.setFilter(QString()); }

void TData1::WEB_ORDERSAfterPost(Dataset &)
{
    // The post is kept; lists that cannot be read again are told, not left showing old totals.
    gc::hooks::guarded([this] { WEB_ORDERS.refresh(); });
    gc::hooks::guarded([this] { WEB_ORDERS_LIG.refresh(); });
}

void TData1::WEB_ORDERSBeforeRefresh(Dataset &ds) { postPending(ds); }

void TData1::ORDERSBeforeInsert(Dataset &ds) { ds.setFilter(QString()); }

void TData1::ORDERSAfterPost(Dataset &)
{
    gc::hooks::guarded([this] { ORDERS.refresh(); });
    gc::hooks::guarded([this] { ORDERS_LIG.refresh(); });
}

void TData1::ORDERSBeforeRefresh(Dataset &ds) { postPending(ds); }

// ---- Item datasets ----

void TData1::WEB_ORDERS_LIGNewRecord(Dataset &ds)
{
    ds.fieldByName(tbl::WebOrders::OrderId).setValue(WEB_ORDERS.fieldByName(tbl::WebOrders::OrderId).value());
    ds.fieldByName(tbl::WebOrderItems::Quantity).setAsInteger(1);
}

void TData1::WEB_ORDERS_LIGCalcFields(Dataset &ds)
{
    itemAmounts(ds);
    // Stock left once the item is served.
    ds.fieldByName(QStringLiteral("STOCK2"))
        .setAsMoney(ds.fieldByName(QStringLiteral("STOCK")).asMoney()
                    - ds.fieldByName(tbl::WebOrderItems::Quantity).asMoney());
}

void TData1::WEB_ORDERS_LIGAfterPost(Dataset &)
{
    // The order's total is kept by the database from its items: re-read the order row.
    gc::hooks::guarded([this] {
        WEB_ORDERS_LIG.refresh();
        postPending(WEB_ORDERS);
        WEB_ORDERS.refreshRecord();
    });
}

void TData1::WEB_ORDERS_LIGBeforeRefresh(Dataset &ds) { postPending(ds); }

void TData1::ORDERS_LIGNewRecord(Dataset &ds)
{
    ds.fieldByName(tbl::WebOrderItems::OrderId).setValue(ORDERS.fieldByName(tbl::WebOrderItems::OrderId).value());
    ds.fieldByName(tbl::WebOrderItems::Quantity).setAsInteger(1);
}

void TData1::ORDERS_LIGCalcFields(Dataset &ds) { itemAmounts(ds); }

void TData1::ORDERS_LIGAfterPost(Dataset &)
{
    gc::hooks::guarded([this] {
        ORDERS_LIG.refresh();
        postPending(ORDERS);
        ORDERS.refreshRecord();
    });
}

void TData1::ORDERS_LIGBeforeRefresh(Dataset &ds) { postPending(ds); }

// ---- Database events ----

void TData1::webOrderEvent(const QString &, int)
{
    // A failure here is not caught: it reaches the listener's error handler.
    for (Dataset *ds : {&ORDERS, &ORDERS_LIG, &WEB_ORDERS, &WEB_ORDERS_LIG})
        if (ds->active())
            ds->refresh();
}

void TData1::newSaleEvent(const QString &, int)
{
    if (fromCode<UserType>(hostInt(host_.currentUserType)) != UserType::Storekeeper)
        return;
    for (Dataset *ds : {&VENTES, &VEN_LIG})
        if (ds->active())
            ds->refresh();
    if (newSaleBeep)
        newSaleBeep();
}

// ---- Shop user name of a customer ----

void TData1::TIERSTR_WEBChange(Field &field)
{
    Dataset &ds = field.dataset();
    Field &mail = ds.fieldByName(tbl::Tiers::Mail);
    if (!field.isNull() && field.asInteger() == 1) {
        if (!mail.asString().isEmpty())
            return;
        QString name = ds.fieldByName(tbl::Tiers::Societe).asString();
        name.remove(QStringLiteral("PHARMACIE "), Qt::CaseSensitive);
        name.remove(QLatin1Char(' '));
        // TIERS.MAIL holds 30 characters: the name gives way, the id that makes it unique stays.
        const QString id = ds.fieldByName(tbl::Tiers::TiereId).asString();
        mail.setAsString(name.left(std::max<qsizetype>(0, kShopUserNameLength - id.size())) + id);
    } else {
        mail.clear();
    }
}

} // namespace gc::core

namespace gc::core {

namespace {
std::map<const Dataset *, Value> &notedShopRows()
{
    static std::map<const Dataset *, Value> rows;
    return rows;
}
} // namespace

void noteShopRow(const Dataset &ds, const Value &key) { notedShopRows()[&ds] = key; }

void retireFromShop(gc::db::Connection &c, const Dataset &ds, ShopRow row)
{
    auto &rows = notedShopRows();
    const auto it = rows.find(&ds);
    if (it == rows.end())
        return;
    const Value key = it->second;
    rows.erase(it);
    if (key.isNull())
        return;
    gc::db::Statement s(c);
    // A login of the shop stays for its history but can no longer sign in; a product no order
    // names leaves the shop.
    s.setSql(
        row == ShopRow::User
            ? QStringLiteral("UPDATE WEB_USERS SET IS_ACTIVE = 0 WHERE USER_ID = :ID AND COALESCE(IS_ACTIVE, 1) <> 0")
            : QStringLiteral("DELETE FROM WEB_PRODUCTS P WHERE P.PRODUCT_ID = :ID"
                             " AND NOT EXISTS (SELECT 1 FROM WEB_ORDER_ITEMS I WHERE I.PRODUCT_ID = P.PRODUCT_ID)"));
    s.setParam(QStringLiteral("ID"), key);
    s.execute();
}

} // namespace gc::core
