// Maintenance procedures and the bulk bypass of the bookkeeping triggers.
#include "core/database/update.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/core/bookkeeping/folder.h"

#include <gtest/gtest.h>

using namespace gc::test;

namespace {

// Counts the inactive triggers that are not the system's own. The tests expect 0, so a trigger
// left off by a procedure shows up.
int inactiveTriggers(Folder &f)
{
    return int(f.value(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_INACTIVE = 1"
                                      " AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
                   .toInt());
}

// An increment of 0 reads the generator without moving it. Its name cannot be a bound parameter,
// so it goes into the text.
std::int64_t generator(Folder &f, const QString &name)
{
    return f.value(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(name)).toInt();
}

// The highest key expected for each generator. 4, 17, 9, 23 and 31 are the keys GenInit inserts. 5
// and 3 have no insert in that test, so they depend on the rows a new Folder starts with.
const std::pair<const char *, std::int64_t> kGenerators[] = {
    {"ART_FAMILS1_FAMILS1_ID_GEN", 4}, {"ART_FAMILS2_FAMILS2_ID_GEN", 0}, {"ARTICLES_ART_ID_GEN", 17},
    {"TIERS_TIERE_ID_GEN", 9},         {"BONS_BON_ID_GEN", 23},           {"BONS_LIG_LIG_ID_GEN", 31},
    {"OTHERS_BON_ID_GEN", 0},          {"OTHERS_LIG_LIG_ID_GEN", 0},      {"FRAIS_ID_GEN", 0},
    {"CAISSE_CAIS_ID_GEN", 0},         {"EMPLOYERS_ID_GEN", 0},           {"MODE_REG_REG_ID_GEN", 5},
    {"TVA_TVA_ID_GEN_NEW", 3}};

TEST(GenInit, SetsEachGeneratorToTheHighestKeyOfItsTable)
{
    Folder f;
    f.exec(QStringLiteral("INSERT INTO ART_FAMILS1 (FAMILS1_ID, FAMILS1_NOM) VALUES (4, 'F')"));
    f.exec(QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN) VALUES (17, 'A')"));
    f.exec(QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE) VALUES (9, 2, 'C')"));
    f.exec(QStringLiteral("INSERT INTO BONS (BON_ID, TP, AV, RG, REG_ID, OK) VALUES (23, 2, 1, 0, 1, 1)"));
    f.exec(QStringLiteral(
        "INSERT INTO BONS_LIG (LIG_ID, BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX) VALUES (31, 23, 2, 1, 0, 17, 1, 1)"));
    // 1000 is above every expected value, so GEN_INIT has to bring each generator down, to 0 where
    // the table is empty.
    for (const auto &[name, expected] : kGenerators)
        f.exec(QStringLiteral("SET GENERATOR %1 TO 1000").arg(QLatin1String(name)));
    f.exec(QStringLiteral("EXECUTE PROCEDURE GEN_INIT"));
    for (const auto &[name, expected] : kGenerators)
        EXPECT_EQ(generator(f, QLatin1String(name)), expected) << name;
}

TEST(EmptyAll, DeletesTheBusinessRowsAndLeavesTheTriggersOn)
{
    Folder f;
    const int a = f.article(5);
    f.line(f.doc({.tp = 2, .tiers = f.party(2)}), {.art = a, .q = 1, .prix = 10});
    f.exec(QStringLiteral("EXECUTE PROCEDURE EMPTY_ALL"));
    for (const char *table : {"BONS", "BONS_LIG", "TIERS", "ARTICLES", "SOCIETE"})
        EXPECT_EQ(f.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 0) << table;
    for (const char *name : {"BONS_BON_ID_GEN", "ARTICLES_ART_ID_GEN", "TIERS_TIERE_ID_GEN"})
        EXPECT_EQ(generator(f, QLatin1String(name)), 0) << name;
    EXPECT_EQ(inactiveTriggers(f), 0);
}

TEST(EmptyAll, SwitchesTheTriggersBackOnWhenADeletionFails)
{
    Folder f;
    const int a = f.article(5);
    f.line(f.doc({.tp = 2}), {.art = a, .q = 1, .prix = 10});
    // A row elsewhere that still needs the article: the deletion of the articles fails.
    f.exec(QStringLiteral("CREATE TABLE KEEPS_ARTICLE (ART_ID SMALLINT REFERENCES ARTICLES (ART_ID))"));
    // This row, not the table alone, is what blocks the deletion of the article.
    f.exec(QStringLiteral("INSERT INTO KEEPS_ARTICLE VALUES (:A)"), {{"A", a}});
    EXPECT_THROW(f.exec(QStringLiteral("EXECUTE PROCEDURE EMPTY_ALL")), gc::db::DatabaseError);
    EXPECT_EQ(inactiveTriggers(f), 0);
    EXPECT_EQ(f.value(QStringLiteral("SELECT COUNT(*) FROM BONS")).toInt(), 1) << "nothing deleted";
    // Posting a sale shows that the triggers work and are not merely marked active: the total of
    // 70 comes from the line.
    const int sale = f.doc({.tp = 2});
    f.line(sale, {.art = a, .q = 1, .prix = 70});
    EXPECT_EQ(f.bons(sale, QStringLiteral("MONT_HT_BRUT")), 70);
}

// A bulk transaction posts rows without the bookkeeping; a transaction of another
// workstation at the same moment keeps it, and so does this one's next transaction.
TEST(BulkBypass, AppliesToItsOwnTransactionOnly)
{
    Folder f;
    const int a = f.article(10);
    const int c = f.party(2);
    // A second connection to the same database plays the other workstation.
    gc::db::Connection other;
    openDatabase(other, f.installation().gestion());

    auto post = [&](gc::db::Connection &conn, gc::db::Transaction &t, bool bulk, int bonId) {
        gc::db::Statement s(conn, &t);
        // The flag has to come before the inserts, since the triggers look at it as each row is
        // posted.
        if (bulk) {
            s.setSql(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1') FROM RDB$DATABASE"));
            s.scalar();
        }
        s.setSql(QStringLiteral(
            "INSERT INTO BONS (BON_ID, TP, AV, RG, REG_ID, OK, TIERE_ID) VALUES (:B, 2, 1, 0, 1, 1, :C)"));
        s.setParam(QStringLiteral("B"), bonId);
        s.setParam(QStringLiteral("C"), c);
        s.execute();
        s.setSql(QStringLiteral(
            "INSERT INTO BONS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX) VALUES (:B, 2, 1, 0, :A, 2, 50)"));
        // B is not bound again: the line insert relies on the value bound for the document insert.
        s.setParam(QStringLiteral("A"), a);
        s.execute();
    };
    gc::db::Transaction bulk(f.c);
    post(f.c, bulk, true, 501);
    // Starts while the bulk transaction is still open with its flag set, and commits first. A flag
    // reaching beyond its own transaction would leave document 502 without totals.
    gc::db::Transaction normal(other);
    post(other, normal, false, 502);
    normal.commit();
    bulk.commit();

    EXPECT_EQ(f.bons(501, QStringLiteral("MONT_HT_BRUT")), 0);
    EXPECT_TRUE(f.value(QStringLiteral("SELECT BON_NUM FROM BONS WHERE BON_ID = 501")).isNull());
    EXPECT_EQ(f.bons(502, QStringLiteral("MONT_HT_BRUT")), 100);
    // The bulk document took no number, so this one gets the first.
    EXPECT_EQ(f.bons(502, QStringLiteral("BON_NUM")), 1);
    // 10 in stock less the 2 units of document 502; the 2 units of document 501 are not yet taken
    // off.
    EXPECT_EQ(f.stock(a), 8) << "only the other workstation's line counted";
    EXPECT_EQ(f.tiers(c, QStringLiteral("T_CREANCE")), 100);
    EXPECT_EQ(inactiveTriggers(f), 0);

    // Same connection as the bulk transaction, but the flag ended with that transaction, so
    // document 503 gets its bookkeeping.
    gc::db::Transaction next(f.c);
    post(f.c, next, false, 503);
    next.commit();
    EXPECT_EQ(f.bons(503, QStringLiteral("MONT_HT_BRUT")), 100);
    // 10 less three lines of 2 units. Taking only the new line off the stored 8 would give 6.
    EXPECT_EQ(f.stock(a), 4) << "the recount includes the bulk line";
}

// The full recomputation runs without switching any trigger off: when one of its steps fails
// every workstation still has its bookkeeping, and the step's changes are undone.
TEST(BulkBypass, AFailingRecomputationLeavesTheTriggersOn)
{
    Folder f;
    const int a = f.article();
    const int sale = f.doc({.tp = 2});
    f.line(sale, {.art = a, .q = 2, .prix = 50, .pmpa = 30});
    f.exec(QStringLiteral("CREATE EXCEPTION GC_TEST_FAILURE 'step failed'"));
    // Raises the error only for an update of BONS in a transaction with the bulk flag, so the
    // recomputation fails while the ordinary posting further down goes through.
    f.exec(QStringLiteral(
        "CREATE TRIGGER GC_TEST_FAIL FOR BONS ACTIVE BEFORE UPDATE POSITION 30 AS BEGIN"
        " IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'GC_BULK') = '1') THEN EXCEPTION GC_TEST_FAILURE; END"));
    EXPECT_THROW(gc::core::runFullRecompute(f.c), gc::db::DatabaseError);
    EXPECT_EQ(inactiveTriggers(f), 0);
    // Still 2 units at the line's cost of 30, as before the failed run.
    EXPECT_EQ(f.bons(sale, QStringLiteral("MONT_ACH")), 60);

    const int next = f.doc({.tp = 2});
    f.line(next, {.art = a, .q = 1, .prix = 80});
    EXPECT_EQ(f.bons(next, QStringLiteral("MONT_HT_BRUT")), 80);
    // No opening stock, less 2 units sold before the failure and 1 after it; the stock may go
    // below zero.
    EXPECT_EQ(f.stock(a), -3);
}

} // namespace
