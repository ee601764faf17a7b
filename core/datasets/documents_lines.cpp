// The queries and columns of the document-line datasets, the production cost roll-up and the
// free-unit lines.

#include "core/data.h"

#include "core/datasets/fields_p.h"
#include "core/datasets/query_p.h"

namespace gc::core {

using namespace datasets;

// The document-line queries: every column of the line and columns of its article.
void TData1::setUpLines()
{
    // %1: the article's cost the line reads.
    const QString select = QStringLiteral(
        "SELECT F.*, A.DESIGN AS DESIGN1, A.UNIT, A.REFER, A.QPC, A.CASH, A.STOCK, A.UG, A.POID, A.QPP, "
        "A.REPTURE, A.BARRES, A.QUOTA, %1, A.PRIX0, A.PRIX1, A.PRIX2, A.PRIX3, A.PRIX4, A.PPA, A.DDP, A.SHP, "
        "A.PPA AS A_PPA, A.DDP AS A_DDP, A.LOT AS A_LOT");
    struct Lines {
        Dataset *ds;
        gc::db::DataSource *master;
        const char *cost;
        const char *condition;
    };
    const Lines lines[] = {
        {&ACH_LIG, &S_ACHATS, "A.PMPA_RMS AS PMPA_RMS", ""},
        {&VEN_LIG, &S_VENTES, "A.PMPA AS PMPA_RMS", ""},
        {&DETA_LIG, &S_DETAILS, "A.PMPA AS PMPA_RMS", ""},
        {&ANX_LIG, &S_ANNEXE, "A.PMPA AS PMPA_RMS", ""},
        {&PROD_LIG, &S_PROD, "A.PMPA AS PMPA_RMS", " AND F.ST=4"},
        {&PROD_IN, &S_PROD_LIG, "A.PMPA AS PMPA_RMS", " AND F.ST=0 AND F.IN_ART_ID=:ART_ID"},
    };
    for (const Lines &l : lines) {
        Dataset &ds = *l.ds;
        setUpQuery(ds, {.sql = {select.arg(QLatin1String(l.cost)), "FROM BONS_LIG F",
                                "LEFT JOIN ARTICLES A ON A.ART_ID = F.ART_ID",
                                QStringLiteral("WHERE F.BON_ID>0 AND F.BON_ID=:BON_ID") + QLatin1String(l.condition)},
                        .table = "BONS_LIG",
                        .key = "LIG_ID",
                        .generator = "BONS_LIG_LIG_ID_GEN",
                        .index = "LIG_ID",
                        .master = l.master});

        calc(ds, QStringLiteral("Remise"), ValueType::Double, 0, kNumber);
        amounts(ds, {"PRIX_HT", "MONT_HT_BRUT", "MONT_RMS", "MONT_HT", "MONT_TVA", "Mont_TTC"});
        if (&ds == &VEN_LIG || &ds == &ANX_LIG)
            amounts(ds, {"MONT_TTC_BRUT"});
        if (&ds == &VEN_LIG || &ds == &DETA_LIG)
            calc(ds, QStringLiteral("CARTON"), ValueType::String, 15);
        else if (&ds != &PROD_IN)
            calc(ds, QStringLiteral("Carton"), ValueType::String, 15);
        calc(ds, QStringLiteral("DESIGN"), ValueType::String, &ds == &VEN_LIG ? 400 : 200);
        amounts(ds, {"PRIX_TTC", "PRIX_RMS_TTC"});
        if (&ds == &VEN_LIG || &ds == &ANX_LIG)
            calc(ds, QStringLiteral("MG"), ValueType::Double, 0, kNumber);
        if (&ds == &VEN_LIG)
            calc(ds, QStringLiteral("STOCK2"), ValueType::Double);
    }
    // The line date of older folders (the ladder repair of ACH_LIG).
    stored(ACH_LIG, QStringLiteral("DDP2"));

    // Cost roll-up of a production output over its inputs.
    setLines(SUMPROD, {"SELECT SUM(F.PMPA) AS PMPA, SUM(F.PRIX) AS PRIX,",
                       "SUM(F.QUANTITE*F.PMPA*(100+COALESCE(F.TVA,0)))/100 AS PMPA_TTC,",
                       "SUM(F.QUANTITE*F.PRIX*(100+COALESCE(F.TVA,0)))/100 AS PRIX_TTC", "FROM BONS_LIG F",
                       "WHERE F.BON_ID=:BON_ID AND F.ST=0 AND F.IN_ART_ID=:ART_ID"});
    SUMPROD.setMasterSource(&S_PROD_LIG);

    // Free-unit line of an article in the current document.
    for (Dataset *ds : {&IBV, &IBD})
        setLines(*ds, {"select QUANTITE from bons_lig", "where st=-1 and ART_ID=:ART_ID and BON_ID=:BON_ID"});
    IBV.setMasterSource(&S_VEN_LIG);
    IBD.setMasterSource(&S_DETA_LIG);
}

} // namespace gc::core
