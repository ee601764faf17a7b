// The queries and columns of the web orders (the open ones and all of them) with their items.

#include "core/data.h"

#include "core/datasets/fields_p.h"

namespace gc::core {

using namespace datasets;

// Web orders: the open ones and all of them, with their items.
void TData1::setUpWebOrders()
{
    const QString orderColumns = QStringLiteral(
        "SELECT W.*, T.SOCIETE, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, T.TR, T.TECHEANCE, "
        "T.REGION, T.CAT_ID, T.RMS, T.USER_ID2");
    const QString itemColumns = QStringLiteral(
        "SELECT I.*, A.DESIGN AS DESIGN1, A.UNIT, A.REFER, A.QPC, A.SHP, A.STOCK, A.UG, A.POID, A.QPP, "
        "A.REPTURE, A.BARRES, A.QUOTA, A.PMPA_RMS, A.PRIX0, A.PRIX1, A.PRIX2, A.PRIX3, A.PRIX4, "
        "A.PPA AS A_PPA, A.DDP AS A_DDP, A.LOT AS A_LOT");
    for (Dataset *ds : {&WEB_ORDERS, &ORDERS}) {
        ds->clearSql();
        ds->addSql(orderColumns);
        ds->addSql(QStringLiteral("FROM WEB_ORDERS W"));
        ds->addSql(QStringLiteral("LEFT JOIN TIERS T ON T.TIERE_ID = W.USER_ID"));
        ds->setUpdatingTable(QStringLiteral("WEB_ORDERS"));
        ds->setKeyFields(QStringLiteral("ORDER_ID"));
        ds->setKeyGenerator(QStringLiteral("ORDER_ID"), QStringLiteral("WEB_ORDERS_GEN"));
        ds->setIndexFieldNames(QStringLiteral("ORDER_ID"));
    }
    for (auto [ds, master] : {std::pair{&WEB_ORDERS_LIG, &S_WEB_ORDERS}, std::pair{&ORDERS_LIG, &S_ORDERS}}) {
        ds->clearSql();
        ds->addSql(itemColumns);
        ds->addSql(QStringLiteral("FROM WEB_ORDER_ITEMS I"));
        ds->addSql(QStringLiteral("LEFT JOIN ARTICLES A ON A.ART_ID = I.PRODUCT_ID"));
        ds->addSql(QStringLiteral("WHERE I.ORDER_ID=:ORDER_ID"));
        ds->setUpdatingTable(QStringLiteral("WEB_ORDER_ITEMS"));
        ds->setKeyFields(QStringLiteral("ORDER_ITEM_ID"));
        ds->setKeyGenerator(QStringLiteral("ORDER_ITEM_ID"), QStringLiteral("WEB_ORDER_ITEMS_GEN"));
        ds->setMasterSource(master);
        ds->setIndexFieldNames(QStringLiteral("ORDER_ID"));
        amounts(*ds, {"PRIX_RMS", "MONTANT"});
    }
    amounts(WEB_ORDERS_LIG, {"STOCK2"});
}

} // namespace gc::core
