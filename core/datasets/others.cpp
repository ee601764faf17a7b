// The queries and columns of the company record, payment modes, regions, the print log, and the
// users and settings databases' datasets.

#include "core/data.h"

#include "core/datasets/fields_p.h"
#include "core/datasets/query_p.h"

namespace gc::core {

using namespace datasets;

void TData1::setUpOthers()
{
    // Company record.
    SOCIETE.setTableName(QStringLiteral("SOCIETE"));
    storedAll(SOCIETE, {"RUE", "VILE", "TEL", "MOB", "FAX", "MAIL", "COMPTE", "RC", "NIF", "ART", "NIS", "NOM_2",
                        "TEL_2", "BAR_FORMAT", "NIS_2", "PRIXGR", "ANNEE", "ANIM"});
    stored(SOCIETE, QStringLiteral("CAPITAL"), gc::kAmountMask.toString());
    // Columns later releases added (the open-time repair of SOCIETE).
    storedAll(SOCIETE, {"OBS", "BANQ_INI", "CAIS_INI", "AUTO_F1"});
    texts(SOCIETE, 250, {"adresse", "CAP", "TelMob", "FaxFax", "MailMail", "FaxMail", "RibRib", "FISCO", "NOM2TEL2"});
    SOCIETE.onCalcFields = [this](Dataset &ds) { SOCIETECalcFields(ds); };
    useWholeTableUpdate(SOCIETE, QStringLiteral("SOCIETE"));

    MODE_REG.setTableName(QStringLiteral("MODE_REG"));
    MODE_REG.setIndexFieldNames(QStringLiteral("REG_ID"));
    setUpQuery(REGIONS, {.sql = {"SELECT * FROM REGIONS"},
                         .table = "REGIONS",
                         .key = "REG_ID",
                         .generator = "REGIONS_REG_ID_GEN",
                         .index = "LIBELET"});

    setUpWebOrders();

    // Print log of the current sale, newest first.
    setUpQuery(IMP, {.sql = {"SELECT * FROM IMP WHERE BON_ID=:BON_ID", "ORDER BY BON_ID,IMP_DATE desc,IMP_TIME desc"},
                     .table = "IMP",
                     .master = &S_VENTES});
    stored(IMP, QStringLiteral("MONT"), gc::kAmountMask.toString());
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
    stored(PARAMS, QStringLiteral("PDF_PRINTER")); // added by the open-time repair of PARAMS
    useWholeTableUpdate(PARAMS, QStringLiteral("PARAMS"));
}

} // namespace gc::core
