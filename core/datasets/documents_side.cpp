// The queries and columns of the side documents (orders, delivery notes, quotes), their lines
// and a party's orders.

#include "core/data.h"

#include "core/codes.h"
#include "core/datasets/fields_p.h"
#include "core/datasets/query_p.h"

namespace gc::core {

using namespace datasets;

void TData1::setUpSideDocuments()
{
    struct Side {
        Dataset *head;
        Dataset *lines;
        gc::db::DataSource *source;
        SideKind kind;
    };
    const Side sides[] = {{&BCM, &BCM_LIG, &S_BCM, SideKind::Order},
                          {&BLV, &BLV_LIG, &S_BLV, SideKind::DeliveryNote},
                          {&DEVIS, &DEVIS_LIG, &S_DEVIS, SideKind::Quote}};
    for (const Side &s : sides) {
        Dataset &h = *s.head;
        // CONV_NUM: the sale or purchase the document was turned into, while it exists. Ordered
        // by the server (sqlOrder): years of notes, the first rows come first.
        setUpQuery(
            h, {.sql = {"SELECT O.*, T.SOCIETE, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, "
                        "M.LIBELET AS MODE_REG, C.BON_NUM AS CONV_NUM",
                        "FROM OTHERS O", "LEFT JOIN TIERS T ON T.TIERE_ID = O.TIERE_ID",
                        "LEFT JOIN MODE_REG M ON M.REG_ID = O.REG_ID", "LEFT JOIN BONS C ON C.BON_ID = O.CONV_BON_ID",
                        QStringLiteral("WHERE O.TP=%1").arg(code(s.kind)), "ORDER BY O.BON_NUM"},
                .table = "OTHERS",
                .key = "BON_ID",
                .generator = "OTHERS_BON_ID_GEN",
                .index = "BON_NUM",
                .sqlOrder = "BON_NUM"});
        h.setAutoCommit(false);
        amounts(h, {"MONT_HT"});
        for (const char *money : {"MONT_REMISE", "MONT_ESCOM", "MONT_P"})
            stored(h, QString::fromLatin1(money), gc::kAmountMask.toString());
        stored(h, QStringLiteral("CONV_NUM")).setReadOnly(true);
        if (&h == &BLV) {
            h.setFiltered(true);                           // the list's prints and renumbering narrow it by filter
            amounts(h, {"MONT_TVA2", "REMISE", "TIMBRE"}); // TIMBRE: the stamp of a cash note, computed
            calc(h, QStringLiteral("BON_DATE2"), ValueType::String, 20);
        }
        if (&h == &DEVIS)
            amounts(h, {"MONT_TVA2", "REMISE"}); // after the quote's own discount

        amounts(h, {"MONT_TTC", "MONT_IP", "MONT_NET"});
        calc(h, QStringLiteral("BON_NUM2"), ValueType::String, 30);
        lookup(h, QStringLiteral("USER"), USERSDB, QStringLiteral("USER_ID"), QStringLiteral("USER_ID"),
               QStringLiteral("LIBELET"), 30);

        Dataset &l = *s.lines;
        setUpQuery(
            l, {.sql = {QStringLiteral("SELECT F.*, %1, A.UNIT, A.REFER, A.QPC, A.POID, A.STOCK, A.UG, A.BARRES, A.DDP")
                            .arg(&l == &BCM_LIG ? QStringLiteral("A.DESIGN, A.TVA AS TVA2")
                                                : QStringLiteral("A.DESIGN AS DESIGN1")),
                        "FROM OTHERS_LIG F", "LEFT JOIN ARTICLES A ON A.ART_ID = F.ART_ID",
                        QStringLiteral("WHERE F.BON_ID=:BON_ID AND F.TP=%1").arg(code(s.kind))},
                .table = "OTHERS_LIG",
                .key = "LIG_ID",
                .generator = "OTHERS_LIG_LIG_ID_GEN",
                .index = "LIG_ID",
                .master = s.source});
        l.setAutoCommit(false);
        amounts(l, {"PRIX_HT", "PRIX_TTC", "MONT_HT_BRUT", "MONT_RMS", "MONT_HT", "MONT_TVA", "Mont_TTC"});
        calc(l, QStringLiteral("CARTON"), ValueType::String, 15);
        if (&l != &BCM_LIG)
            calc(l, QStringLiteral("DESIGN"), ValueType::String, 200);
    }

    // The current party's orders (TP 1: SideKind::Order).
    setUpQuery(TR_BCM, {.sql = {"SELECT * FROM OTHERS", "WHERE TIERE_ID=:TIERE_ID AND TP=1", "ORDER BY BON_DATE"},
                        .table = "OTHERS",
                        .index = "BON_DATE",
                        .sqlOrder = "BON_DATE",
                        .master = &S_TIERS});
}

} // namespace gc::core
