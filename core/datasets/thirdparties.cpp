// The queries and columns of the parties, suppliers, a party's statement with its lines and its
// article history.

#include "core/data.h"

#include "core/datasets/fields_p.h"
#include "core/datasets/query_p.h"
#include "core/rules/dueamount.h"
#include "core/schema/columns.h"

namespace gc::core {

using namespace datasets;

void TData1::setUpThirdParties()
{
    setUpQuery(TIERS,
               {.sql = {"SELECT T.*, T.T_CREANCE AS CREANCE, T.T_DETTE AS DETTE", "FROM TIERS T", "WHERE T.TIERE_ID>0"},
                .table = "TIERS",
                .key = "TIERE_ID",
                .generator = "TIERS_TIERE_ID_GEN",
                .index = "SOCIETE"});
    TIERS.setFilterCaseInsensitive(true); // name filters of the pickers and lists
    // Columns later releases added (the open-time repair of TIERS).
    storedAll(TIERS,
              {tbl::Tiers::TiereId2, tbl::Tiers::TrWeb, tbl::Tiers::UserId2, tbl::Tiers::Rms, tbl::Tiers::Techeance});
    stored(TIERS, QStringLiteral("CREANCE"), gc::kAmountMask.toString()).setReadOnly(true);
    stored(TIERS, QStringLiteral("DETTE"), gc::kAmountMask.toString()).setReadOnly(true);
    amounts(TIERS, {"SOLDES", "SOLDEDETTE", "SOLDECREANCE"});
    lookup(TIERS, QStringLiteral("REGIONname"), REGIONS, QStringLiteral("REGION"), tbl::Regions::RegId,
           tbl::Regions::Libelet, 60);

    // Suppliers: TR 1 PartyRole::Supplier, 3 PartyRole::Both.
    setUpQuery(FOURNIS, {.sql = {"SELECT * FROM TIERS", "WHERE TR=1 OR TR=3"}, .index = "SOCIETE"});

    // Suppliers with their number of articles; those without any are filtered out.
    setUpQuery(ArtFours, {.sql = {"SELECT T.TIERE_ID, T.TR, T.SOCIETE, T.ADRESSE, COUNT(A.ART_ID) AS ART",
                                  "FROM TIERS T", "LEFT JOIN ARTICLES A ON A.TIERE_ID = T.TIERE_ID",
                                  "WHERE T.TR=1 OR T.TR=3", "GROUP BY T.TIERE_ID, T.TR, T.SOCIETE, T.ADRESSE"},
                          .index = "SOCIETE"});
    ArtFours.setFilter(QStringLiteral("ART>0"));
    ArtFours.setFiltered(true);

    // The party's statement: every document and payment row. "TP+0" keeps the kind index out of
    // the plan: the rows come through the party's date index alone, instead of the server first
    // marking every row of kinds 0 to 9 of the folder at each opening.
    const QStringList rows = {"FROM BONS B", "LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID",
                              "LEFT JOIN MODE_REG M ON M.REG_ID = B.REG_ID", "WHERE B.TP+0<10 AND B.TIERE_ID=:TIERE_ID",
                              "ORDER BY B.BON_DATE, B.HEURE"};
    // The same rows with the running debt (purchases) and receivable (sales) after each row.
    const QString owed = dueSql(QStringLiteral("F.")) + QStringLiteral("-COALESCE(F.MONT_P,0)");
    const QString upTo = QStringLiteral(
        "F.TIERE_ID=B.TIERE_ID AND (F.BON_DATE<B.BON_DATE OR (F.BON_DATE=B.BON_DATE AND F.HEURE<=B.HEURE))");
    const QStringList runningColumns = {
        "SELECT B.*, T.TR,",
        QStringLiteral("COALESCE((SELECT SUM(%1) FROM BONS F WHERE %2 AND F.TP BETWEEN 2 AND 9),0) AS CREANCE,")
            .arg(owed, upTo),
        QStringLiteral("COALESCE((SELECT SUM(%1) FROM BONS F WHERE %2 AND F.TP=1),0) AS DETTE,").arg(owed, upTo),
        "M.LIBELET AS MODE_REG"};
    const std::pair<Dataset *, QStringList> queries[] = {
        {&TR_BONS, QStringList {"SELECT B.*, T.TR,0.00 AS CREANCE, 0.00 AS DETTE, M.LIBELET AS MODE_REG"} + rows},
        {&TRBONS, runningColumns + rows}};
    for (const auto &[ds, sql] : queries) {
        // A busy party's rows come as they are shown (sqlOrder).
        setUpQuery(*ds, {.sql = sql,
                         .table = "BONS",
                         .key = "BON_ID",
                         .generator = "BONS_BON_ID_GEN",
                         .index = "BON_DATE;HEURE",
                         .sqlOrder = "BON_DATE;HEURE",
                         .master = &S_TIERS});
        amounts(*ds, {"REMISE", "MONT_HT", "MONT_TVA2", "MONT_TT0", "MONT_TTC", "MONT_NET", "MONT_IP", "BENIFICE",
                      "MONT_FACT", "SOLDES", "SOLDECREANCE", "SOLDEDETTE", "OLD_SOLDE", "ACHAT_FACT", "ACHAT_P",
                      "VENTE_FACT", "VENTE_P", "SLD2", "SOLDE_SLD"});
        calc(*ds, QStringLiteral("N_FACT"), ValueType::String, 10);
        calc(*ds, QStringLiteral("DTecheance"), ValueType::Date);
        calc(*ds, QStringLiteral("OP"), ValueType::String, 10);
        calc(*ds, QStringLiteral("TPS"), ValueType::String, 1);
        calc(*ds, QStringLiteral("ECHEANCE2"), ValueType::Integer);
        calc(*ds, QStringLiteral("EC"), ValueType::Integer);
        lookup(*ds, QStringLiteral("USER"), USERSDB, tbl::Users::UserId, tbl::Users::UserId, tbl::Users::Libelet, 30);
    }
    // Columns later releases added (the open-time repair of TR_BONS).
    storedAll(TR_BONS,
              {"SUB_TOTAL1", "SUB_TOTAL2", "SUB_TOTAL3", "MONT_P1", "MONT_P2", "MONT_P3", "NIMP", "STATUS", "ESCTTC"});
    calc(TR_BONS, QStringLiteral("STATUS2"), ValueType::String, 30);
    amounts(TRBONS, {"MONT_TTC_A", "MONT_P_A", "SLD2_A", "MONT_TTC_V", "MONT_P_V", "SLD2_V"});
    for (const char *n : {"ECHEANCE2_A", "EC_A", "ECHEANCE2_V", "EC_V"})
        calc(TRBONS, QString::fromLatin1(n), ValueType::Integer);

    setUpQuery(TR_LIG, {.sql = {"SELECT F.*, A.DESIGN AS DESIGN1, A.UNIT, A.REFER, A.QPC, A.QPP", "FROM BONS_LIG F",
                                "LEFT JOIN ARTICLES A ON A.ART_ID = F.ART_ID", "WHERE F.BON_ID>0 AND F.BON_ID=:BON_ID"},
                        .table = "BONS_LIG",
                        .key = "LIG_ID",
                        .master = &S_TR_BONS});
    stored(TR_LIG, QStringLiteral("DDP2"));
    calc(TR_LIG, QStringLiteral("DESIGN"), ValueType::String, 200);
    amounts(TR_LIG, {"PRIX_HT", "MONT_HT_BRUT", "MONT_RMS", "MONT_HT", "MONT_TVA", "Mont_TTC", "PRIX_TTC"});
    calc(TR_LIG, QStringLiteral("CARTON"), ValueType::String, 15);

    // Article history of the current party: every line, or summed per article and number.
    setLines(ART_TR,
             {"SELECT L.LIG_ID, L.BON_ID, L.ART_ID, L.ST, L.PRIX, L.TVA, L.RMS, L.DESIGN2,",
              "L.QUANTITE*B.AV AS QUANTITE, B.TP, B.AV, B.BON_NUM, B.FACT_NUM, B.BON_DATE,",
              "B.MONT_REMISE, B.MONT_ESCOM, B.USER_ID, A.DESIGN AS DESIGN1, A.UNIT, A.REFER, A.QPC", "FROM BONS_LIG L",
              "JOIN BONS B ON B.BON_ID = L.BON_ID", "LEFT JOIN ARTICLES A ON A.ART_ID = L.ART_ID",
              "WHERE B.TP<10 AND B.RG=0 AND B.TIERE_ID=:TIERE_ID", "ORDER BY B.BON_DATE, B.BON_NUM"});
    ART_TR.setMasterSource(&S_TIERS);
    calc(ART_TR, QStringLiteral("DESIGN"), ValueType::String, 200);
    amounts(ART_TR, {"PRIX_HT", "PRIX_TTC", "MONT_HT_BRUT", "MONT_RMS", "MONT_HT", "MONT_TVA", "MONT_TVA2",
                     "Mont_TTC_A", "Mont_TTC_V", "Colis", "Vrac"});
    calc(ART_TR, QStringLiteral("CARTON"), ValueType::String, 30);

    setLines(ART_TR2, {"SELECT L.ART_ID, B.TP, B.BON_NUM, A.DESIGN AS DESIGN1, A.UNIT, A.REFER,",
                       "SUM(L.QUANTITE*B.AV) AS QUANTITE, SUM(L.QUANTITE*L.PRIX*B.AV) AS MONTANT", "FROM BONS_LIG L",
                       "JOIN BONS B ON B.BON_ID = L.BON_ID", "LEFT JOIN ARTICLES A ON A.ART_ID = L.ART_ID",
                       "WHERE B.TP<10 AND B.RG=0 AND B.TIERE_ID=:TIERE_ID AND B.BON_DATE BETWEEN :DT1 AND :DT2",
                       "GROUP BY L.ART_ID, B.TP, B.BON_NUM, A.DESIGN, A.UNIT, A.REFER"});
    ART_TR2.setMasterSource(&S_TIERS);
}

} // namespace gc::core
