// Document, invoice and side-document numbers: highest + 1 per kind and series, and two
// workstations confirming at the same moment.
#include "core/database/numberingretry.h"
#include "platform/db/statement.h"
#include "tests/core/bookkeeping/folder.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace gc::test;

namespace {

// The column name goes into the SQL text through arg() because an identifier cannot be bound as a
// parameter; only the row id is bound.
int number(Folder &f, int bon, const char *column = "BON_NUM")
{
    return int(
        f.value(QStringLiteral("SELECT %1 FROM BONS WHERE BON_ID = :ID").arg(QLatin1String(column)), {{"ID", bon}})
            .toInt());
}

TEST(Numbering, RunsPerKindAndSeries)
{
    Folder f;
    struct Step {
        int tp, es, rg, expected;
    };
    // The steps share one folder, so each expected number depends on the rows before it and the
    // order matters. After two documents of kind 2, series 0, the payment row gets 3; the next
    // ordinary document gets 3 as well, because the highest counted number is still 2.
    const Step steps[] = {{2, 0, 0, 1}, {2, 0, 0, 2}, {3, 0, 0, 1},
                          {2, 1, 0, 1}, {1, 0, 0, 1}, {2, 0, 1, 3}, // a payment row takes a number but does not count
                          {2, 0, 0, 3}, {2, 1, 0, 2}, {3, 0, 0, 2}};
    for (const Step &s : steps)
        EXPECT_EQ(number(f, f.doc({.tp = s.tp, .rg = s.rg, .es = s.es})), s.expected)
            << "kind " << s.tp << " series " << s.es << " payment " << s.rg;
}

TEST(Numbering, ADocumentBeingEnteredGetsItsNumberWhenConfirmed)
{
    Folder f;
    f.doc({.tp = 2});
    // The unconfirmed document shows 2 but does not reserve it, so the next confirmed document
    // gets 2 too. Confirming the first one then has to draw a new number, highest confirmed 2 + 1
    // = 3.
    const int entered = f.doc({.tp = 2, .ok = 0});
    EXPECT_EQ(number(f, entered), 2) << "provisional";
    const int other = f.doc({.tp = 2});
    EXPECT_EQ(number(f, other), 2);
    f.exec(QStringLiteral("UPDATE BONS SET OK = 1 WHERE BON_ID = :ID"), {{"ID", entered}});
    EXPECT_EQ(number(f, entered), 3);
    f.exec(QStringLiteral("UPDATE BONS SET OBS = 'X' WHERE BON_ID = :ID"), {{"ID", entered}});
    EXPECT_EQ(number(f, entered), 3) << "a confirmed document keeps its number";
    // The last number is free again once its document is deleted.
    f.exec(QStringLiteral("DELETE FROM BONS WHERE BON_ID = :ID"), {{"ID", entered}});
    // With number 3 deleted the highest one left is 2, so the next document gets 3 again.
    EXPECT_EQ(number(f, f.doc({.tp = 2})), 3);
}

TEST(Numbering, InvoiceNumbersRunPerKindAndSeries)
{
    Folder f;
    struct Step {
        int tp, es, expected;
    };
    const Step steps[] = {{2, 0, 1}, {2, 0, 2}, {2, 1, 1}, {3, 0, 1}, {2, 0, 3}};
    for (const Step &s : steps) {
        const int bon = f.doc({.tp = s.tp, .es = s.es});
        // The number must still be missing here, so that the value read after the update can only
        // come from setting FACTURED.
        EXPECT_EQ(f.value(QStringLiteral("SELECT FACT_NUM FROM BONS WHERE BON_ID = :ID"), {{"ID", bon}}).isNull(),
                  true);
        f.exec(QStringLiteral("UPDATE BONS SET FACTURED = 1 WHERE BON_ID = :ID"), {{"ID", bon}});
        EXPECT_EQ(number(f, bon, "FACT_NUM"), s.expected) << "kind " << s.tp << " series " << s.es;
    }
    // Every document of this folder is invoiced by now, so the one with the highest id has a
    // number to lose. Withdrawing the invoice must put FACT_NUM back to NULL, not to 0.
    const int last = int(f.value(QStringLiteral("SELECT MAX(BON_ID) FROM BONS")).toInt());
    f.exec(QStringLiteral("UPDATE BONS SET FACTURED = 0 WHERE BON_ID = :ID"), {{"ID", last}});
    EXPECT_TRUE(f.value(QStringLiteral("SELECT FACT_NUM FROM BONS WHERE BON_ID = :ID"), {{"ID", last}}).isNull());
}

// Draws the id from the generator before the insert, so the caller gets the key without reading
// the row back. Only the kind and the confirmation state vary; there is no series, as these
// numbers run per kind alone.
int sideDocument(Folder &f, int tp, int ok)
{
    const int id = int(f.value(QStringLiteral("SELECT GEN_ID(OTHERS_BON_ID_GEN, 1) FROM RDB$DATABASE")).toInt());
    f.exec(QStringLiteral("INSERT INTO OTHERS (BON_ID, TP, AV, RG, REG_ID, OK) VALUES (:ID, :TP, 1, 0, 1, :OK)"),
           {{"ID", id}, {"TP", tp}, {"OK", ok}});
    return id;
}

int sideNumber(Folder &f, int id)
{
    return int(f.value(QStringLiteral("SELECT BON_NUM FROM OTHERS WHERE BON_ID = :ID"), {{"ID", id}}).toInt());
}

TEST(Numbering, SideDocumentsRunPerKind)
{
    Folder f;
    EXPECT_EQ(sideNumber(f, sideDocument(f, 1, 1)), 1);
    EXPECT_EQ(sideNumber(f, sideDocument(f, 1, 1)), 2);
    EXPECT_EQ(sideNumber(f, sideDocument(f, 3, 1)), 1);
    // The unconfirmed row is left out of the count: the next confirmed one gets 3, and this one
    // gets 4 when its own confirmation comes.
    const int entered = sideDocument(f, 1, 0);
    EXPECT_EQ(sideNumber(f, sideDocument(f, 1, 1)), 3);
    f.exec(QStringLiteral("UPDATE OTHERS SET OK = 1 WHERE BON_ID = :ID"), {{"ID", entered}});
    EXPECT_EQ(sideNumber(f, entered), 4);
}

// Two attachments confirm a document of the same kind and series at once. The first holds
// the lock row of the numbering until it commits; the second waits for it, fails, and the
// retry runs its confirmation again: two different numbers, and no error reaches the user.
struct RaceCase {
    const char *name;
    const char *table;   // BONS or OTHERS
    const char *confirm; // the confirmation of row :ID
    const char *column;  // the number it gives
    // It is 1 for the invoice cases, where the number comes from FACTURED on a document that is
    // already confirmed.
    int ok;              // OK of the rows before confirmation
    bool lockRowExists;  // a confirmation of that kind and series took place before
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RaceCase. Failure messages then show the case name instead of raw bytes.
void PrintTo(const RaceCase &k, std::ostream *os) { *os << k.name; }

class ConcurrentConfirmation : public ::testing::TestWithParam<RaceCase> { };

TEST_P(ConcurrentConfirmation, GivesTwoNumbersWithoutAnError)
{
    const RaceCase &k = GetParam();
    Folder f;
    const bool side = QLatin1String(k.table) == QLatin1String("OTHERS");
    // Every row made here has the same kind and series, so all confirmations in this test compete
    // for the same numbering.
    auto makeRow = [&] { return side ? sideDocument(f, 2, k.ok) : f.doc({.tp = 2, .ok = k.ok}); };
    const QString confirm = QString::fromLatin1(k.confirm);
    const QString read =
        QStringLiteral("SELECT %1 FROM %2 WHERE BON_ID = :ID").arg(QLatin1String(k.column), QLatin1String(k.table));
    // The lowest number the two racing rows may get. An earlier confirmation uses up 1 and leaves
    // 2 and 3 for the race; without it the race gives 1 and 2.
    int first = 1;
    if (k.lockRowExists) {
        f.exec(confirm, {{"ID", makeRow()}});
        first = 2;
    }
    // Both rows are created before either confirmation starts, so the race covers the
    // confirmations alone.
    const int a = makeRow();
    const int b = makeRow();

    // Workstation A confirms and keeps its transaction open.
    gc::db::Transaction ta(f.c);
    {
        // The statement has a scope of its own and is gone before the commit further down, while
        // the transaction stays open and keeps its locks.
        gc::db::Statement s(f.c, &ta);
        s.setSql(confirm);
        s.setParam(QStringLiteral("ID"), a);
        s.execute();
    }

    // Workstation B confirms in a thread of its own: it waits for A.
    std::atomic<long long> attachmentB {0};
    std::atomic<bool> done {false};
    int attempts = 0;
    std::string error;
    std::thread workstationB([&] {
        // An exception leaving a thread function would end the whole test program, so its text is
        // kept and checked in the main thread.
        try {
            gc::db::Connection cb;
            openDatabase(cb, f.installation().gestion());
            {
                // This short transaction ends with its scope, before the retry opens its own on
                // the same connection. The attachment number has to be known by then, or the
                // monitor could not find B's statement.
                gc::db::Transaction t(cb);
                gc::db::Statement s(cb, &t);
                s.setSql(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
                attachmentB = s.scalar().toInt();
            }
            attempts = gc::core::runWithNumberingRetry(cb, [&](gc::db::Transaction &t) {
                gc::db::Statement s(cb, &t);
                s.setSql(confirm);
                s.setParam(QStringLiteral("ID"), b);
                s.execute();
            });
            cb.close();
        } catch (const std::exception &e) {
            error = e.what();
        }
        // Reached after success and after failure, so the polling loop does not run its full time
        // when B stops early.
        done = true;
    });

    // A commits once B's confirmation is under way (B's statement is running in the engine).
    gc::db::Connection monitor;
    openDatabase(monitor, f.installation().gestion());
    // Bounded to 3000 passes of 10 ms, about 30 seconds. When the limit is reached A still
    // commits, so B is released in any case.
    for (int i = 0; i < 3000 && !done; ++i) {
        if (attachmentB != 0) {
            // A new transaction for each pass is needed: Firebird keeps the picture of the
            // monitoring tables fixed within a transaction, so a reused one would go on showing
            // the first state.
            gc::db::Transaction t(monitor);
            gc::db::Statement s(monitor, &t);
            // State 1 is an active statement. The text filter works because the confirmation of
            // every case begins with UPDATE, and it leaves out B's earlier SELECT.
            s.setSql(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = :A"
                                    " AND MON$STATE = 1 AND MON$SQL_TEXT STARTING WITH 'UPDATE'"));
            s.setParam(QStringLiteral("A"), std::int64_t(attachmentB.load()));
            if (s.scalar().toInt() > 0)
                break;
        }
        QThread::msleep(10);
    }
    // The commit must come before the join: B waits for A's lock, so joining first would block
    // both for good.
    ta.commit();
    workstationB.join();

    EXPECT_EQ(error, "");
    // Not fixed at 2, because timing decides whether B really met the conflict.
    EXPECT_GE(attempts, 1);
    // A set leaves open which workstation got which number, yet still catches a duplicate: two
    // equal numbers would shrink it to one element.
    const std::set<int> numbers {int(f.value(read, {{"ID", a}}).toInt()), int(f.value(read, {{"ID", b}}).toInt())};
    EXPECT_EQ(numbers, (std::set<int> {first, first + 1}));
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ConcurrentConfirmation,
    ::testing::Values(
        RaceCase {"FirstDocument", "BONS", "UPDATE BONS SET OK = 1 WHERE BON_ID = :ID", "BON_NUM", 0, false},
        RaceCase {"NextDocument", "BONS", "UPDATE BONS SET OK = 1 WHERE BON_ID = :ID", "BON_NUM", 0, true},
        RaceCase {"FirstInvoice", "BONS", "UPDATE BONS SET FACTURED = 1 WHERE BON_ID = :ID", "FACT_NUM", 1, false},
        RaceCase {"NextInvoice", "BONS", "UPDATE BONS SET FACTURED = 1 WHERE BON_ID = :ID", "FACT_NUM", 1, true},
        RaceCase {"NextSideDocument", "OTHERS", "UPDATE OTHERS SET OK = 1 WHERE BON_ID = :ID", "BON_NUM", 0, true}),
    [](const auto &info) { return std::string(info.param.name); });

// The retry runs the work again only for the failures of a concurrent confirmation, each
// time in a new transaction: what a failed attempt wrote is gone.
TEST(NumberingRetry, RunsTheWorkAgainOnlyAfterAConflict)
{
    using gc::db::DatabaseError;
    struct Case {
        const char *name;
        DatabaseError failure;
        bool retried;
    };
    // LockRowTakenFirst and OtherDuplicate carry the same SQL code and the same engine code. Only
    // the constraint and table in the message differ, so the decision to retry depends on that
    // text.
    const Case cases[] = {
        {"UpdateConflict", DatabaseError(QStringLiteral("deadlock; update conflicts"), -913, gc::core::kGdsDeadlock),
         true},
        {"LockConflict", DatabaseError(QStringLiteral("lock conflict"), -901, gc::core::kGdsLockConflict), true},
        {"LockRowTakenFirst",
         DatabaseError(
             QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_NUM_LOCK\" on table \"NUM_LOCK\""),
             -803, gc::core::kGdsUniqueViolation),
         true},
        {"OtherDuplicate",
         DatabaseError(
             QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"UQ_OTHERS\" on table \"OTHERS\""), -803,
             gc::core::kGdsUniqueViolation),
         false},
        {"OtherError", DatabaseError(QStringLiteral("arithmetic exception"), -802, 335544321), false}};
    for (const Case &k : cases) {
        Folder f;
        int calls = 0;
        // Each call inserts its own call number as the key, so the rows left at the end tell which
        // attempt was kept. The failure comes after the insert, so there is something to roll
        // back.
        auto work = [&](gc::db::Transaction &t) {
            ++calls;
            gc::db::Statement s(f.c, &t);
            s.setSql(QStringLiteral("INSERT INTO REGIONS (REG_ID, LIBELET) VALUES (:N, 'R')"));
            s.setParam(QStringLiteral("N"), calls);
            s.execute();
            if (calls == 1)
                throw k.failure;
        };
        int attempts = 0;
        bool thrown = false;
        try {
            attempts = gc::core::runWithNumberingRetry(f.c, work);
        } catch (const DatabaseError &) {
            thrown = true;
        }
        EXPECT_EQ(thrown, !k.retried) << k.name;
        // The count stays 0 when the error passes through, as the assignment never takes place.
        EXPECT_EQ(attempts, k.retried ? 2 : 0) << k.name;
        // Row count and highest key: "1:2" means only the second attempt's row survived, where
        // "2:2" would mean the failed one was kept. Without a retry the insert is rolled back as
        // well, and COALESCE turns the NULL maximum into 0.
        EXPECT_EQ(f.value(QStringLiteral("SELECT COUNT(*) || ':' || COALESCE(MAX(REG_ID), 0) FROM REGIONS")).toString(),
                  k.retried ? QStringLiteral("1:2") : QStringLiteral("0:0"))
            << k.name;
    }
}

TEST(NumberingRetry, GivesUpAfterItsAttempts)
{
    Folder f;
    int calls = 0;
    // The limit of 3 includes the first run. When the last attempt fails too, its error reaches
    // the caller instead of being swallowed.
    EXPECT_THROW(gc::core::runWithNumberingRetry(
                     f.c,
                     [&](gc::db::Transaction &) {
                         ++calls;
                         throw gc::db::DatabaseError(QStringLiteral("update conflicts"), -913, gc::core::kGdsDeadlock);
                     },
                     3),
                 gc::db::DatabaseError);
    EXPECT_EQ(calls, 3);
}

} // namespace
