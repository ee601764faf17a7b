// The queries and columns of the company record, payment modes, regions, web orders with their
// items, the print log, and the users and settings databases' datasets.

#include "core/data.h"

#include "core/datasets/fields_p.h"

namespace gc::core {

using gc::db::Dataset;
using gc::db::ValueType;
using namespace datasets;

void TData1::setUpOthers()
{
    // Company record.
    SOCIETE.setTableName(QStringLiteral("SOCIETE"));
    storedAll(SOCIETE, {"RUE", "VILE", "TEL", "MOB", "FAX", "MAIL", "COMPTE", "RC", "NIF", "ART", "NIS",
                        "NOM_2", "TEL_2", "BAR_FORMAT", "NIS_2", "PRIXGR", "ANNEE", "ANIM"});
    stored(SOCIETE, QStringLiteral("CAPITAL"), kAmount);
    // Columns later releases added (the open-time repair of SOCIETE).
    storedAll(SOCIETE, {"OBS", "BANQ_INI", "CAIS_INI", "AUTO_F1"});
    texts(SOCIETE, 250, {"adresse", "CAP", "TelMob", "FaxFax", "MailMail", "FaxMail", "RibRib", "FISCO",
                         "NOM2TEL2"});
    SOCIETE.onCalcFields = [this](Dataset &ds) { SOCIETECalcFields(ds); };
    useWholeTableUpdate(SOCIETE, QStringLiteral("SOCIETE"));

    MODE_REG.setTableName(QStringLiteral("MODE_REG"));
    MODE_REG.setIndexFieldNames(QStringLiteral("REG_ID"));
    setLines(REGIONS, {"SELECT * FROM REGIONS"});
    REGIONS.setUpdatingTable(QStringLiteral("REGIONS"));
    REGIONS.setKeyFields(QStringLiteral("REG_ID"));
    REGIONS.setKeyGenerator(QStringLiteral("REG_ID"), QStringLiteral("REGIONS_REG_ID_GEN"));
    REGIONS.setIndexFieldNames(QStringLiteral("LIBELET"));

    setUpWebOrders();

    // Print log of the current sale, newest first.
    setLines(IMP, {"SELECT * FROM IMP WHERE BON_ID=:BON_ID", "ORDER BY BON_ID,IMP_DATE desc,IMP_TIME desc"});
    IMP.setUpdatingTable(QStringLiteral("IMP"));
    IMP.setMasterSource(&S_VENTES);
    stored(IMP, QStringLiteral("MONT"), kAmount);
    calc(IMP, QStringLiteral("DATEHEURE"), ValueType::String, 25);

    // Users database and settings database.
    DOSS.setTableName(QStringLiteral("DOSS"));
    DOSS.setIndexFieldNames(QStringLiteral("DOS_ID"));
    DOSS.setSqlFilter(QStringLiteral("DOS_TP<>1"));
    for (Dataset *ds : {&USERS, &USERSDB}) {
        ds->setTableName(QStringLiteral("USERS"));
        ds->setIndexFieldNames(QStringLiteral("USER_ID"));
    }
    USERS.setKeyGenerator(QStringLiteral("USER_ID"), QStringLiteral("USERS_USER_ID_GEN_NEW"));
    PARAMS.setTableName(QStringLiteral("PARAMS"));
    stored(PARAMS, QStringLiteral("PDF_PRINTER"));   // added by the open-time repair of PARAMS
    useWholeTableUpdate(PARAMS, QStringLiteral("PARAMS"));
}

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
