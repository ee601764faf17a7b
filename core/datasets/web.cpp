// The queries and columns of the web orders (the open ones and all of them) with their items.

#include "core/data.h"

#include "core/datasets/fields_p.h"
#include "core/datasets/query_p.h"

namespace gc::core {

using namespace datasets;

// Web orders: the open ones and all of them, with their items.
void TData1::setUpWebOrders()
{
    // An order whose user has no row in TIERS still comes, with the party's columns null, because
    // the join on W.USER_ID is a LEFT JOIN.
    const QString orderColumns = QStringLiteral(
        "SELECT W.*, T.SOCIETE, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, T.TR, T.TECHEANCE, "
        "T.REGION, T.CAT_ID, T.RMS, T.USER_ID2");
    // The article's PPA, DDP and LOT go by A_ names, which keeps them apart from an item column of
    // the same name brought by I.*.
    const QString itemColumns =
        QStringLiteral("SELECT I.*, A.DESIGN AS DESIGN1, A.UNIT, A.REFER, A.QPC, A.SHP, A.STOCK, A.UG, A.POID, A.QPP, "
                       "A.REPTURE, A.BARRES, A.QUOTA, A.PMPA_RMS, A.PRIX0, A.PRIX1, A.PRIX2, A.PRIX3, A.PRIX4, "
                       "A.PPA AS A_PPA, A.DDP AS A_DDP, A.LOT AS A_LOT");
    for (Dataset *ds : {&WEB_ORDERS, &ORDERS})
        setUpQuery(*ds, {.sql = {orderColumns, "FROM WEB_ORDERS W", "LEFT JOIN TIERS T ON T.TIERE_ID = W.USER_ID"},
                         .table = "WEB_ORDERS",
                         .key = "ORDER_ID",
                         .generator = "WEB_ORDERS_GEN",
                         .index = "ORDER_ID"});
    // Each item dataset is paired with the source of its own orders, as :ORDER_ID takes its value
    // from the current row there. Swapping the two masters would show the items of the other
    // list's order.
    for (auto [ds, master] : {std::pair {&WEB_ORDERS_LIG, &S_WEB_ORDERS}, std::pair {&ORDERS_LIG, &S_ORDERS}}) {
        // No `generated` is named, so the generator numbers the key field, ORDER_ITEM_ID.
        setUpQuery(*ds, {.sql = {itemColumns, "FROM WEB_ORDER_ITEMS I",
                                 "LEFT JOIN ARTICLES A ON A.ART_ID = I.PRODUCT_ID", "WHERE I.ORDER_ID=:ORDER_ID"},
                         .table = "WEB_ORDER_ITEMS",
                         .key = "ORDER_ITEM_ID",
                         .generator = "WEB_ORDER_ITEMS_GEN",
                         .index = "ORDER_ID",
                         .master = master});
        amounts(*ds, {"PRIX_RMS", "MONTANT"});
    }
    amounts(WEB_ORDERS_LIG, {"STOCK2"});
}

} // namespace gc::core
