// The queries and columns of the articles, composite components, stock movements, families,
// initial stock and bar codes.

#include "core/data.h"

#include "core/datasets/fields_p.h"
#include "core/datasets/query_p.h"
#include "core/schema/columns.h"

namespace gc::core {

using namespace datasets;

// Defines the SQL, sort order and columns of the datasets centred on the article; opening them is
// left to other code, such as TableOpen. Datasets whose SQL contains :ART_ID are attached to
// S_ARTICLES, so they follow the current article, while the :dt1 and :dt2 of the period queries
// must be supplied before those are opened. Columns made by calc and amounts are not returned by
// the SELECT and have to be filled by calculation. MVM1 and MVM2 hold two wordings of one
// movements query, and MVM is the dataset that carries the columns and runs one of them.
void TData1::setUpArticles()
{
    setUpQuery(ARTICLES, {.sql = {"SELECT A.*", "FROM ARTICLES A", "ORDER BY A.DESIGN"},
                          .table = "ARTICLES",
                          .key = "ART_ID",
                          .generator = "ARTICLES_ART_ID_GEN",
                          .index = "DESIGN"});
    ARTICLES.setFilterCaseInsensitive(true);
    // Columns later releases added (the open-time repair of ARTICLES).
    storedAll(ARTICLES,
              {tbl::Articles::PmpUg, tbl::Articles::PmpUgRms, tbl::Articles::PhotoId, tbl::Articles::DefaultPrice,
               tbl::Articles::Jquota, tbl::Articles::Cash, tbl::Articles::PmpaRms, tbl::Articles::Prix0Rms,
               tbl::Articles::Quota, tbl::Articles::Ddf, tbl::Articles::StockTm});
    // None of the columns from here to Marge_PH is a table column: A.* does not return them, so
    // they cannot be used in the SQL text or in a server-side filter.
    calc(ARTICLES, QStringLiteral("DESIGN3"), ValueType::String, 250);
    amounts(ARTICLES, {"PRIX00"});
    calc(ARTICLES, QStringLiteral("DISP"), ValueType::String, 5);
    amounts(ARTICLES, {"Colis", "Vrac"});
    calc(ARTICLES, QStringLiteral("CARTON"), ValueType::String, 30);
    amounts(ARTICLES, {"Colis_Inv", "Vrac_Inv"});
    calc(ARTICLES, QStringLiteral("CARTON_INV"), ValueType::String, 30);
    amounts(ARTICLES, {"Colis2", "Vrac2"});
    calc(ARTICLES, QStringLiteral("CARTON2"), ValueType::String, 30);
    amounts(ARTICLES, {"TUG", "POIDTOTAL", "VPMPA_RMS", "VPRIX0_RMS", "PMPA_TTC", "PRIX0_TTC", "PRIX1_TTC", "PRIX2_TTC",
                       "PRIX3_TTC", "PRIX4_TTC"});
    calc(ARTICLES, QStringLiteral("MgPharm"), ValueType::Integer);
    amounts(ARTICLES, {"PrixPharm", "Marge_PH"});

    // Components of the current composite article.
    setUpQuery(ART_LIG,
               {.sql = {"SELECT L.*, A.DESIGN, A.STOCK, A.PMPA, A.PRIX0, A.PRIX1, A.PRIX2, A.TVA, A.ST",
                        "FROM ART_LIG L", "LEFT JOIN ARTICLES A ON A.ART_ID = L.ART_ID_LIG", "WHERE L.ART_ID=:ART_ID"},
                .table = "ART_LIG",
                .key = "ART_LIG_FLD",
                .generator = "ART_LIG_ART_LIG_FLD_GEN",
                .index = "ART_LIG_FLD",
                .master = &S_ARTICLES});
    amounts(ART_LIG, {"PRIXACH"});

    // One row of totals for the composite: 2 units of a component at PMPA 50 with TVA 19 add 100
    // to PMPA and 2*50*119/100 = 119 to PMPA_TTC. COALESCE treats a null TVA as 0; without it the
    // product would be null and SUM would skip that component. The inner join leaves out lines
    // whose article is gone, though ART_LIG still lists them. With no components the sums are
    // null, not 0.
    setLines(SUMARTLIG, {"SELECT SUM(L.QUANTITE*A.PMPA) AS PMPA, SUM(L.QUANTITE*A.PRIX0) AS PRIX0,",
                         "SUM(L.QUANTITE*A.PRIX1) AS PRIX1, SUM(L.QUANTITE*A.PRIX2) AS PRIX2,",
                         "SUM(L.QUANTITE*A.PMPA*(100+COALESCE(A.TVA,0)))/100 AS PMPA_TTC,",
                         "SUM(L.QUANTITE*A.PRIX0*(100+COALESCE(A.TVA,0)))/100 AS PRIX0_TTC,",
                         "SUM(L.QUANTITE*A.PRIX1*(100+COALESCE(A.TVA,0)))/100 AS PRIX1_TTC,",
                         "SUM(L.QUANTITE*A.PRIX2*(100+COALESCE(A.TVA,0)))/100 AS PRIX2_TTC", "FROM ART_LIG L",
                         "JOIN ARTICLES A ON A.ART_ID = L.ART_ID_LIG", "WHERE L.ART_ID=:ART_ID"});
    // Same source as ART_LIG, so the totals and the listed components belong to the same article.
    SUMARTLIG.setMasterSource(&S_ARTICLES);
    amounts(SUMARTLIG, {"PRIXACH"});

    // Quantity and value entered (purchases) and removed (kinds 2 to 9) in a period.
    setLines(ENTREES, {"SELECT SUM(L.QUANTITE*B.AV) AS QUANTITE, SUM(L.QUANTITE*L.PRIX*B.AV) AS MONTANT",
                       "FROM BONS_LIG L", "JOIN BONS B ON B.BON_ID = L.BON_ID",
                       "WHERE L.ART_ID=:ART_ID AND B.TP=1 AND B.BON_DATE BETWEEN :dt1 AND :dt2"});
    // AV multiplies both sums, so a document with AV -1 is subtracted: 10 units at AV 1 and 3
    // units at AV -1 give 7. BETWEEN includes both end dates, and a period without lines gives
    // null.
    setLines(SORTIES, {"SELECT SUM(L.QUANTITE*B.AV) AS QUANTITE, SUM(L.QUANTITE*L.PRIX*B.AV) AS MONTANT",
                       "FROM BONS_LIG L", "JOIN BONS B ON B.BON_ID = L.BON_ID",
                       "WHERE L.ART_ID=:ART_ID AND B.TP BETWEEN 2 AND 9 AND B.BON_DATE BETWEEN :dt1 AND :dt2"});

    // Movements: the opening stock (kind 0), then each line of the period by kind:
    // 1 purchase, 2 wholesale sale, 3 counter sale, 4 production output, 5 production input.
    auto movements = [](Dataset &ds, const char *price) {
        // The first SELECT yields the single opening row, and its casts give the null columns the
        // types the second SELECT needs. The CASE moves production lines from TP 0 to 4 or 5,
        // which leaves 0 to the opening row alone. UNION ALL matters: a plain UNION would merge
        // two identical lines of a document and lose a quantity. The price argument replaces %1 as
        // raw SQL, so it must be an expression over the aliases L, B or T.
        setUpQuery(ds,
                   {.sql = {"SELECT 0 AS TP, CAST(NULL AS INTEGER) AS BON_ID, CAST(NULL AS INTEGER) AS BON_NUM,",
                            "CAST(NULL AS DATE) AS BON_DATE, CAST(NULL AS VARCHAR(60)) AS SOCIETE,",
                            "A.STOCK_INV AS QUANTITE, A.PRIX_INV AS PRIX", "FROM ARTICLES A WHERE A.ART_ID=:ART_ID",
                            "UNION ALL", "SELECT CASE WHEN B.TP=0 AND L.ST=4 THEN 4 WHEN B.TP=0 THEN 5 ELSE B.TP END,",
                            QStringLiteral("B.BON_ID, B.BON_NUM, B.BON_DATE, T.SOCIETE, L.QUANTITE*B.AV, %1")
                                .arg(QLatin1String(price)),
                            "FROM BONS_LIG L", "JOIN BONS B ON B.BON_ID = L.BON_ID",
                            "LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID",
                            "WHERE L.ART_ID=:ART_ID AND B.RG=0 AND B.TP BETWEEN 0 AND 3",
                            "AND B.BON_DATE BETWEEN :dt1 AND :dt2"}});
    };
    movements(MVM1, "L.PRIX");
    // Price after the line discount: PRIX 200 with RMS 10 gives 200*90/100 = 180.
    movements(MVM2, "L.PRIX*(100-L.RMS)/100");
    // Default text. TableOpen sets MVM1's or MVM2's SQL again when the ANIM setting is 0 or 1;
    // null or another value keeps this one. Both texts must return the same columns, since the
    // calculated fields below are declared once for either.
    MVM.setSql(MVM1.sql());
    MVM.setMasterSource(&S_ARTICLES);
    calc(MVM, QStringLiteral("BON_NUM2"), ValueType::Integer);
    calc(MVM, QStringLiteral("BON_DATE2"), ValueType::Date);
    calc(MVM, QStringLiteral("operation"), ValueType::String, 60);
    calc(MVM, QStringLiteral("entree"), ValueType::Double);
    calc(MVM, QStringLiteral("sortie"), ValueType::Double);
    // BON_DATE2 is calculated, so the server could not sort by it and the dataset has to. On equal
    // dates TP decides, which puts purchases (1) before sales (2 and 3).
    MVM.setIndexFieldNames(QStringLiteral("BON_DATE2;TP"));

    // Grouping is by name and kind, so two parties with the same SOCIETE share a row. The left
    // join keeps documents without a party, under a null TIERS.
    setLines(MVMTR, {"SELECT T.SOCIETE AS TIERS, B.TP, SUM(L.QUANTITE*B.AV) AS QUANTITE,",
                     "SUM(L.QUANTITE*L.PRIX*B.AV) AS MONTANT", "FROM BONS_LIG L", "JOIN BONS B ON B.BON_ID = L.BON_ID",
                     "LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID",
                     "WHERE L.ART_ID=:ART_ID AND B.RG=0 AND B.TP<10 AND B.BON_DATE BETWEEN :dt1 AND :dt2",
                     "GROUP BY T.SOCIETE, B.TP"});
    // The three period queries take :ART_ID from the current article; only the dates remain to be
    // set.
    for (Dataset *ds : {&ENTREES, &SORTIES, &MVMTR})
        ds->setMasterSource(&S_ARTICLES);
    MVMTR.setIndexFieldNames(QStringLiteral("TIERS"));

    setUpQuery(FAMILS1, {.sql = {"SELECT * FROM ART_FAMILS1"},
                         .table = "ART_FAMILS1",
                         .generator = "ART_FAMILS1_FAMILS1_ID_GEN",
                         .generated = "FAMILS1_ID",
                         .index = "FAMILS1_NOM"});
    setUpQuery(FAMILS2, {.sql = {"SELECT * FROM ART_FAMILS2"},
                         .table = "ART_FAMILS2",
                         .generator = "ART_FAMILS2_FAMILS2_ID_GEN",
                         .generated = "FAMILS2_ID",
                         .index = "FAMILS2_NOM"});

    // Families that have at least one article. EXISTS returns a family once however many articles
    // use it, where a join would repeat it for each article.
    setUpQuery(FMINV1, {.sql = {"SELECT F.* FROM ART_FAMILS1 F",
                                "WHERE EXISTS (SELECT 1 FROM ARTICLES A WHERE A.FAMILS1_ID = F.FAMILS1_ID)"},
                        .index = "FAMILS1_NOM"});
    setUpQuery(FMINV2, {.sql = {"SELECT F.* FROM ART_FAMILS2 F",
                                "WHERE EXISTS (SELECT 1 FROM ARTICLES A WHERE A.FAMILS2_ID = F.FAMILS2_ID)"},
                        .index = "FAMILS2_NOM"});
    // The same test on parties: only those named by the TIERE_ID of some article are listed.
    setUpQuery(FRINV, {.sql = {"SELECT T.TIERE_ID, T.SOCIETE, T.ADRESSE FROM TIERS T",
                               "WHERE EXISTS (SELECT 1 FROM ARTICLES A WHERE A.TIERE_ID = T.TIERE_ID)"},
                       .index = "SOCIETE"});

    // Initial-stock lines: document lines that belong to no document.
    setUpQuery(INV,
               {.sql = {"SELECT F.*, A.DESIGN, A.UNIT, A.REFER, A.QPC, A.POID, A.DDP, A.PPA, A.SHP, A.STOCK, A.UG,",
                        "A.LOT AS A_LOT", "FROM BONS_LIG F", "LEFT JOIN ARTICLES A ON A.ART_ID = F.ART_ID",
                        "WHERE F.BON_ID=0"},
                .table = "BONS_LIG",
                .key = "LIG_ID",
                .index = "DESIGN"});
    // INV reads rows with BON_ID 0, while the queries of setUpLines ask for BON_ID>0, so a
    // BONS_LIG row never appears in both.
    amounts(INV, {"PRIX_HT", "MONT_HT_BRUT", "MONT_RMS", "MONT_HT", "MONT_TVA", "Mont_TTC", "TUG"});

    setUpQuery(BARRES, {.sql = {"SELECT *", "FROM BARRES"}, .table = "BARRES", .index = "ID"});
    // BARRES here is a column of ARTICLES, not the table of the same name read just above. An
    // unknown code gives no row, and nothing in the query limits the result to one article.
    setLines(VBAR, {"SELECT ART_ID FROM ARTICLES WHERE BARRES=:BARRES"});
}

} // namespace gc::core
