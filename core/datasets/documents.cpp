// The queries and columns of the five document datasets (ACHATS, VENTES, DETAILS, ANNEXE,
// PROD): one select list per kind, the same joins.

#include "core/data.h"

#include "core/codes.h"
#include "core/datasets/fields_p.h"
#include "core/datasets/query_p.h"

namespace gc::core {

using namespace datasets;

// The five document queries: one select list per kind, the same joins.
void TData1::setUpDocuments()
{
    // What differs between the five kinds: the dataset to fill, the TP value its WHERE selects,
    // and the TIERS columns pasted into its select list.
    struct Doc {
        Dataset *ds;
        DocKind kind;
        const char *partyColumns;
    };
    // DETAILS renames the party's name to SOCIETE_TR because it gets a calculated SOCIETE further
    // down, and the two would clash. Each list must keep T.TIERS columns only under names that B.*
    // does not already use.
    const Doc docs[] = {
        {&ACHATS, DocKind::Purchase,
         "T.SOCIETE, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, T.TECHEANCE, T.REGION"},
        {&VENTES, DocKind::Sale,
         "T.SOCIETE, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, T.FAX, T.TECHEANCE, T.REGION, T.TR"},
        {&DETAILS, DocKind::Counter,
         "T.SOCIETE AS SOCIETE_TR, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, T.TECHEANCE, T.REGION"},
        {&ANNEXE, DocKind::Annex,
         "T.SOCIETE, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, T.TECHEANCE, T.REGION, T.TR"},
        {&PROD, DocKind::Production,
         "T.SOCIETE, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, T.TECHEANCE, T.REGION"},
    };
    for (const Doc &d : docs) {
        // A reference to the member itself, not a copy: the address comparisons below rely on it
        // to pick the columns of each kind. The alias B in the query is also used by TableOpen for
        // the private-sales filter of VENTES, so the two must change together.
        Dataset &ds = *d.ds;
        // Sorted by the server: a client-side order would read every document of the kind at
        // opening, and the sign-in would wait for rows nobody looks at.
        setUpQuery(ds,
                   {.sql = {QStringLiteral("SELECT B.*, %1, M.LIBELET AS MODE_REG").arg(QLatin1String(d.partyColumns)),
                            "FROM BONS B", "LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID",
                            "LEFT JOIN MODE_REG M ON M.REG_ID = B.REG_ID",
                            QStringLiteral("WHERE B.TP=%1 AND B.RG=0").arg(code(d.kind)), "ORDER BY B.BON_NUM"},
                    .table = "BONS",
                    .key = "BON_ID",
                    .generator = "BONS_BON_ID_GEN"});
        ds.setFiltered(true);

        // Calculated for all five kinds; the conditions that follow add the columns only some of
        // them have.
        amounts(ds, {"REMISE", "MONT_HT", "MONT_TVA2", "MONT_TTC", "MONT_IP", "MONT_NET"});
        calc(ds, QStringLiteral("DTecheance"), ValueType::Date);
        calc(ds, QStringLiteral("BON_NUM2"), ValueType::String, 30);
        if (&ds != &PROD)
            amounts(ds, {"MONT_TT0"});
        if (&ds != &DETAILS) {
            calc(ds, QStringLiteral("DATE_LIV2"), ValueType::Date);
            calc(ds, QStringLiteral("ESC2"), ValueType::Double, 0, kNumber);
            // The mask affects display only: 42 is shown as 0042 and the value stays an integer.
            calc(ds, QStringLiteral("N_FACT"), ValueType::Integer, 0, QStringLiteral("0000"));
            calc(ds, QStringLiteral("N_FACT2"), ValueType::String, 30);
        }
        if (&ds == &VENTES || &ds == &DETAILS)
            amounts(ds, {"BENIFICE"});
        if (&ds == &VENTES || &ds == &ACHATS)
            calc(ds, QStringLiteral("NIMP2"), ValueType::Integer);
        if (&ds == &VENTES || &ds == &ANNEXE) {
            amounts(ds, {"REMISE_TTC", "MONT_TTC_BRUT"});
            // Text here, whereas the BON_DATE2 of MVM is a date, so code shared between them
            // cannot assume one type.
            calc(ds, QStringLiteral("BON_NUM0"), ValueType::String, 10);
            calc(ds, QStringLiteral("BON_DATE2"), ValueType::String, 20);
        }
        if (&ds == &VENTES) {
            calc(ds, QStringLiteral("BENIFICE2"), ValueType::Double, 0, kNumber);
            amounts(ds, {"REMISE2"});
            calc(ds, QStringLiteral("STATUS2"), ValueType::String, 30);
            texts(ds, 30, {"SUB_LABEL1", "SUB_LABEL2", "SUB_LABEL3"});
            // Columns later releases added (the open-time repair of VENTES).
            storedAll(ds, {"NBL", "NBP", "SUB_TOTAL1", "SUB_TOTAL2", "SUB_TOTAL3", "ORDER_ID", "NIMP"});
        }
        // Takes the plain name that the select list left free by returning the party's name as
        // SOCIETE_TR.
        if (&ds == &DETAILS)
            calc(ds, QStringLiteral("SOCIETE"), ValueType::String, 60);
        // Matches the document's USER_ID in USERSDB and shows that user's LIBELET. The users are
        // kept in a separate database, so this is a lookup instead of one more join. The column is
        // read-only: the name changes through USER_ID.
        lookup(ds, QStringLiteral("USER"), USERSDB, QStringLiteral("USER_ID"), QStringLiteral("USER_ID"),
               QStringLiteral("LIBELET"), 30);
        // The key is the party's REGION, which comes from partyColumns, so dropping T.REGION from
        // a list above would leave this lookup without its key.
        if (&ds != &DETAILS)
            lookup(ds, QStringLiteral("REGIONname"), REGIONS, QStringLiteral("REGION"), QStringLiteral("REG_ID"),
                   QStringLiteral("LIBELET"), 60);
    }
}

} // namespace gc::core
