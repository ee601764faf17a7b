// Datasets on Firebird that fetch on demand: the cursor across commits, rows inserted while it is
// open, refreshes and failed re-queries; integer widths taken from the columns.

#include "test_dataset_fixture.h"
#include "test_db_fixture.h"

#include "platform/db/rowsource.h"

#include <functional>

namespace gc::db::testing {
namespace {

// The tests read in packets of 10, so 300 rows leave most of the table unread after an open. The
// texts "300 rows, last 300" and "150 rows, last 300" below repeat this number and have to change
// with it.
constexpr int kRows = 300;

// Each test starts with two tables of the same 300 rows. NUMS has a primary key and NOKEY has
// none, which decides whether a row posted here can be recognised when the cursor brings it later.
class LazyDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE NUMS (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(20))"));
        exec(QStringLiteral("CREATE TABLE NOKEY (ID INTEGER NOT NULL, V VARCHAR(20))"));
        fill(QStringLiteral("NUMS"));
        fill(QStringLiteral("NOKEY"));
    }

    // Rows 1..300 and nothing else.
    void fill(const QString &table)
    {
        // Several tests fill the table again between runs. Without the delete, the old keys would
        // collide with the new ones in NUMS.
        exec(QStringLiteral("DELETE FROM %1").arg(table));
        // The recursion starts at 1 from the one-row RDB$DATABASE and adds 1 while N is below the
        // limit, so the last row is 300 and row 25 holds 'V25'. Firebird stops a recursive query
        // at 1024 levels, which bounds how far kRows can grow this way.
        exec(QStringLiteral("INSERT INTO %1 WITH RECURSIVE R (N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL "
                            "SELECT N + 1 FROM R WHERE N < %2) SELECT N, 'V' || N FROM R")
                 .arg(table)
                 .arg(kRows));
    }

    // Three packets' worth of rows at most before a need.
    void configure(Dataset &ds, bool lazy, const QString &sql = QStringLiteral("SELECT * FROM NUMS ORDER BY ID"))
    {
        // Nothing is opened here: callers still add a transaction, an index or a master between
        // this call and open().
        ds.setConnection(&db);
        ds.setSql(sql);
        ds.setUpdatingTable(QStringLiteral("NUMS"));
        ds.setFetchPacket(10);
        ds.setFetchAll(!lazy);
    }

    // The ids of a walk from the current row to the end, with `midway` run after the 25th.
    static QString walk(Dataset &ds, const std::function<void()> &midway = {})
    {
        // The walk does not go back to the first row. Started on row 120 it counts 181 rows, so
        // the count also tells where the cursor stood.
        QStringList out;
        int n = 0;
        for (; !ds.eof(); ds.next()) {
            out << ds.fieldByName(QStringLiteral("ID")).asString();
            // The callback runs before next(), with the 25th row still current and, in packets of
            // 10, the third packet only half used. What it does to the transaction therefore meets
            // a cursor with rows still to give.
            if (++n == 25 && midway)
                midway();
        }
        return QStringLiteral("%1 rows, last %2").arg(out.size()).arg(out.isEmpty() ? QString() : out.last());
    }
};

// A retaining commit or rollback keeps the server's cursor open, so reading goes on by packets. A
// hard end closes it, so the remaining rows have to be in memory before the transaction finishes.
// Either way the walk must see 300 rows.
TEST_F(LazyDbTest, TheCursorSurvivesRetainingCommitsAndIsDrainedBeforeAHardEnd)
{
    // Declared outside the loop so that it outlives the dataset that uses it.
    Transaction dedicated(db);
    struct Case {
        const char *what;
        Transaction *transaction;
        std::function<void(Dataset &, Transaction &)> midway;
        bool drained; // every row fetched right after
    };
    const Case cases[] = {
        {"commit retaining", nullptr, [](Dataset &, Transaction &t) { t.commitRetaining(); }, false},
        {"rollback retaining", nullptr, [](Dataset &, Transaction &t) { t.rollbackRetaining(); }, false},
        {"post at the auto-commit point", nullptr,
         [](Dataset &ds, Transaction &) {
             // The edited row is the one with ID 25, because the walk calls this on its 25th row.
             // The query at the end of the test looks for the text there.
             ds.edit();
             ds.fieldByName(QStringLiteral("V")).setAsString(QStringLiteral("posted"));
             ds.post();
         },
         false},
        {"hard commit", nullptr, [](Dataset &, Transaction &t) { t.commit(); }, true},
        {"rollback", nullptr, [](Dataset &, Transaction &t) { t.rollback(); }, true},
        {"dedicated commit", &dedicated, [](Dataset &, Transaction &t) { t.commit(); }, true},
    };
    for (const Case &c : cases) {
        Dataset ds(QStringLiteral("NUMS"));
        configure(ds, true);
        // A null transaction leaves the choice to the dataset, and activeTransaction() then gives
        // the callback the one really in use. Only the last case names its own.
        ds.setTransaction(c.transaction);
        ds.open();
        // Without this, a dataset that read everything at open would pass the drained cases for
        // the wrong reason.
        EXPECT_FALSE(ds.allFetched()) << c.what;
        const QString seen = walk(ds, [&] {
            c.midway(ds, ds.activeTransaction());
            // Checked inside the callback, before the walk moves on and fetches more rows by
            // itself.
            EXPECT_EQ(ds.allFetched(), c.drained) << c.what;
        });
        EXPECT_EQ(seen, QStringLiteral("300 rows, last 300")) << c.what;
        EXPECT_EQ(ds.recordCount(), kRows) << c.what;
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT V FROM NUMS WHERE ID = 25")), Value(QStringLiteral("posted")));
}

// Each operation runs once with every row fetched and once on demand, and gives its outcome as
// text. The first run is the reference, so a new case needs no expected value, only a text that
// shows what matters.
TEST_F(LazyDbTest, OperationsAnswerAsWithEveryRowFetched)
{
    struct Case {
        const char *what;
        const char *sql;
        std::function<QString(Dataset &)> run;
    };
    // The ordered text fixes which row stands at a given number. The natural one is for the insert
    // and delete cases, where the server's own row order is enough.
    const char *ordered = "SELECT * FROM NUMS ORDER BY ID";
    const char *natural = "SELECT * FROM NUMS";
    const Case cases[] = {
        {"refresh keeps a row beyond the first packet", ordered,
         [](Dataset &ds) -> QString {
             // Row 120 lies in the 12th packet, so after the refresh an on-demand dataset has to
             // read well past the first packet to stand on it again. Kept, the row gives "120@120
             // 181 rows, last 300".
             ds.setRecNo(120);
             ds.refresh();
             return QStringLiteral("%1@%2 ").arg(ds.fieldByName(QStringLiteral("ID")).asString()).arg(ds.recNo())
                    + walk(ds);
         }},
        {"a failed re-query keeps the rows", ordered,
         [](Dataset &ds) -> QString {
             ds.setRecNo(5);
             QString s;
             try {
                 // The server refuses the unknown column when the query runs again. The old rows
                 // and the position must still serve: from row 5 the walk gives 296 rows.
                 ds.setSqlFilter(QStringLiteral("NO_SUCH_COLUMN = 1"));
             } catch (const DatabaseError &) {
                 s = QStringLiteral("refused ");
             }
             return s + walk(ds);
         }},
        {"inserted row shows once", natural,
         [](Dataset &ds) -> QString {
             ds.setRecNo(2);
             ds.insert();
             // 1000 lies outside the filled range 1 to 300, so a match can only be this row. It is
             // posted while the cursor is still open, and the count shows whether the cursor
             // brought it a second time: 301 rows, found once.
             ds.fieldByName(QStringLiteral("ID")).setAsInteger(1000);
             ds.post();
             ds.first();
             int found = 0;
             for (; !ds.eof(); ds.next())
                 found += ds.fieldByName(QStringLiteral("ID")).asInteger() == 1000;
             return QStringLiteral("%1 %2").arg(ds.recordCount()).arg(found);
         }},
        {"deleted rows stay away", natural,
         [](Dataset &ds) -> QString {
             ds.setRecNo(10);
             // The second call deletes the row that became current after the first, so two
             // neighbours go. The walk that follows would count them again if later packets
             // brought them back.
             ds.deleteRecord();
             ds.deleteRecord();
             return QStringLiteral("%1 ").arg(ds.fieldByName(QStringLiteral("ID")).asString()) + walk(ds);
         }},
        {"locate and last", ordered,
         [](Dataset &ds) -> QString {
             // 'V25' is the first match in ID order, ahead of 'V250' and the rest, and it sits in
             // the third packet, so the search has to fetch as it goes. last() then needs every
             // row.
             const bool found =
                 ds.locate(QStringLiteral("V"), Value(QStringLiteral("v25")), CaseInsensitive | PartialKey);
             QString s = QStringLiteral("%1 %2 ").arg(found).arg(ds.recNo());
             ds.last();
             return s + ds.fieldByName(QStringLiteral("ID")).asString();
         }},
    };
    for (const Case &c : cases) {
        QString results[2];
        for (bool lazy : {false, true}) {
            // The previous run may have inserted or deleted rows, and both runs must start from
            // the same 300.
            fill(QStringLiteral("NUMS"));
            Dataset ds(QStringLiteral("NUMS"));
            configure(ds, lazy, QString::fromLatin1(c.sql));
            ds.open();
            // The flag is the index: 0 holds the run with all rows fetched, 1 the one on demand.
            results[lazy] = c.run(ds);
        }
        EXPECT_EQ(results[1], results[0]) << c.what;
    }
}

// With no key, a posted row could not be told from the same row arriving later through the cursor.
// Reading everything before the insert reaches the table avoids the question, and the count is
// 301, not 302.
TEST_F(LazyDbTest, AnInsertWithoutKeyFetchesEverythingFirst)
{
    Dataset ds(QStringLiteral("NOKEY"));
    ds.setConnection(&db);
    ds.setTableName(QStringLiteral("NOKEY"));
    ds.setFetchPacket(10);
    ds.open();
    // Fetching on demand is the default here: setFetchAll is not called.
    ASSERT_FALSE(ds.allFetched());
    ds.insert();
    ds.fieldByName(QStringLiteral("ID")).setAsInteger(1000);
    ASSERT_TRUE(ds.post());
    EXPECT_TRUE(ds.allFetched());
    EXPECT_EQ(ds.recordCount(), kRows + 1);
}

// An index the query's ORDER BY already gives: rows come on demand until a row posted here may
// stand out of the query's order; every answer is the one of the same index kept on the client.
// A detail read on demand follows its master: on another master row it starts from its first row
// without reading every row in search of the one it stood on; on the same master row it keeps it.
TEST_F(LazyDbTest, ADetailOnAnotherMasterRowStartsAtItsFirstRowWithoutReadingThemAll)
{
    Dataset master(QStringLiteral("PARITY"));
    master.setConnection(&db);
    // The first master row has G = 1 and the second G = 0, so the detail shows the odd IDs, then
    // the even ones.
    master.setSql(QStringLiteral("SELECT 1 AS G FROM RDB$DATABASE UNION ALL SELECT 0 FROM RDB$DATABASE"));
    master.open();
    DataSource link(&master);
    Dataset detail(QStringLiteral("NUMS"));
    // The parameter :G takes its value from the master's field of the same name.
    configure(detail, true, QStringLiteral("SELECT * FROM NUMS WHERE MOD(ID, 2) = :G ORDER BY ID"));
    detail.setIndexFieldNames(QStringLiteral("ID"));
    // Tells the dataset that the query already sorts by ID. The index on ID then needs no sorting
    // on the client, and so no full read.
    detail.setSqlOrder(QStringLiteral("ID"));
    detail.setMasterSource(&link);
    detail.open();
    // Among the odd numbers the 11th is 2 * 11 - 1 = 21, which is past the first packet.
    detail.setRecNo(11);
    ASSERT_EQ(detail.fieldByName(QStringLiteral("ID")).asInteger(), 21);

    // The master row comes back with the same G, so the detail stays on 21.
    master.refresh();
    EXPECT_EQ(detail.fieldByName(QStringLiteral("ID")).asInteger(), 21);

    // G becomes 0 and no even row can match 21. Looking for it would read all 150 rows, so the
    // detail starts at 2 and still has rows to fetch.
    master.next();
    EXPECT_EQ(detail.fieldByName(QStringLiteral("ID")).asInteger(), 2);
    EXPECT_FALSE(detail.allFetched());
    EXPECT_EQ(walk(detail), QStringLiteral("150 rows, last 300"));
}

// Every change runs twice: once with the index sorted on the client, which needs all rows from the
// start, and once with the query's order declared. Position and full ID list must agree, while the
// drained flag tells which changes end the reading on demand.
TEST_F(LazyDbTest, AnIndexTheQueryGivesFetchesOnDemandUntilARowMoves)
{
    struct Case {
        const char *what;
        std::function<void(Dataset &)> change;
        bool drained; // every row fetched after the change
    };
    const Case cases[] = {
        {"reading the first rows", [](Dataset &ds) { ds.setRecNo(5); }, false},
        {"a row edited outside the index",
         [](Dataset &ds) {
             // V is not part of the index, so the row keeps its place and the query's order still
             // holds.
             ds.setRecNo(3);
             ds.edit();
             ds.fieldByName(QStringLiteral("V")).setAsString(QStringLiteral("edited"));
             ds.post();
         },
         false},
        {"a row inserted",
         [](Dataset &ds) {
             ds.setRecNo(2);
             ds.insert();
             // Inserted near the top, but by the index 1000 belongs after 300. Its place among
             // rows not yet read is unknown, so all of them are fetched.
             ds.fieldByName(QStringLiteral("ID")).setAsInteger(1000);
             ds.post();
         },
         true},
        {"a row moved by its index column",
         [](Dataset &ds) {
             ds.setRecNo(3);
             ds.edit();
             ds.fieldByName(QStringLiteral("ID")).setAsInteger(999);
             ds.post();
         },
         true},
        {"another index", [](Dataset &ds) { ds.setIndexFieldNames(QStringLiteral("V")); }, true},
    };
    for (const Case &c : cases) {
        QString results[2];
        for (bool sqlOrder : {false, true}) {
            fill(QStringLiteral("NUMS"));
            Dataset ds(QStringLiteral("NUMS"));
            configure(ds, true);
            ds.setIndexFieldNames(QStringLiteral("ID"));
            if (sqlOrder)
                ds.setSqlOrder(QStringLiteral("id"));
            ds.open();
            EXPECT_EQ(ds.allFetched(), !sqlOrder) << c.what;
            c.change(ds);
            // Taken before first(), which moves the cursor, so the position left by the change
            // itself is compared too.
            const QString at =
                QStringLiteral("%1@%2 ").arg(ds.fieldByName(QStringLiteral("ID")).asString()).arg(ds.recNo());
            ds.first(); // the view settles here
            if (sqlOrder)
                EXPECT_EQ(ds.allFetched(), c.drained) << c.what;
            // Every ID is kept, not just a count as in walk(), because a row in the wrong place
            // would not change the count.
            QStringList ids;
            for (; !ds.eof(); ds.next())
                ids << ds.fieldByName(QStringLiteral("ID")).asString();
            results[sqlOrder] = at + ids.join(QLatin1Char(','));
        }
        EXPECT_EQ(results[1], results[0]) << c.what;
    }
    // A fresh opening reads on demand again.
    Dataset ds(QStringLiteral("NUMS"));
    configure(ds, true);
    ds.setIndexFieldNames(QStringLiteral("ID"));
    ds.setSqlOrder(QStringLiteral("ID"));
    ds.open();
    ds.insert();
    ds.fieldByName(QStringLiteral("ID")).setAsInteger(2000);
    ds.post();
    ds.first();
    ASSERT_TRUE(ds.allFetched());
    // The query runs again and its own order now places 2000, so nothing stands out of it any more
    // and the rows come by packets again.
    ds.refresh();
    EXPECT_FALSE(ds.allFetched());
}

TEST_F(LazyDbTest, IntegerFieldsTakeTheWidthOfTheirColumn)
{
    // Firebird stores NUMERIC(4,0) as a SMALLINT, so N gets 16 bits and accepts up to 32767, not
    // just four digits.
    exec(QStringLiteral(
        "CREATE TABLE W (K INTEGER NOT NULL PRIMARY KEY, S SMALLINT, I INTEGER, B BIGINT, N NUMERIC(4,0))"));
    exec(QStringLiteral("INSERT INTO W VALUES (1, 1, 1, 1, 1)"));
    Dataset ds(QStringLiteral("W"));
    ds.setConnection(&db);
    ds.setTableName(QStringLiteral("W"));
    ds.open();
    struct Case {
        const char *field;
        int bits;
        std::int64_t largest;
    };
    const Case cases[] = {
        {"S", 16, 32767},
        {"N", 16, 32767},
        {"I", 32, 2147483647},
        {"B", 64, 0},
    };
    ds.edit();
    for (const Case &c : cases) {
        Field &f = ds.fieldByName(QString::fromLatin1(c.field));
        EXPECT_EQ(f.integerBits(), c.bits) << c.field;
        // One past the largest 64-bit value cannot be written as a std::int64_t, so there is no
        // limit to try; the 0 in the table is not used.
        if (c.bits == 64)
            continue;
        EXPECT_NO_THROW(f.setAsInteger(c.largest)) << c.field;
        // The negative side reaches one further: for 16 bits, -32768 is accepted and -32769, two
        // lines below, is refused.
        EXPECT_NO_THROW(f.setAsInteger(-c.largest - 1)) << c.field;
        EXPECT_THROW(f.setAsInteger(c.largest + 1), RangeError) << c.field;
        EXPECT_THROW(f.setAsInteger(-c.largest - 2), RangeError) << c.field;
    }
    // The values tried above are dropped, so row 1 still holds its ones.
    ds.cancel();

    // A column widened by a repair: the reopened field follows it; a width set by the program stays.
    ds.close();
    ds.fieldByName(QStringLiteral("I")).setIntegerBits(16);
    exec(QStringLiteral("ALTER TABLE W ALTER COLUMN S TYPE INTEGER"));
    ds.open();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("S")).integerBits(), 32);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("I")).integerBits(), 16);
    ds.edit();
    // 40000 fits 32 bits but not 16, so the same number passes in S and is refused in I. The
    // refusal leaves the edit usable: the post that follows succeeds and stores S.
    EXPECT_NO_THROW(ds.fieldByName(QStringLiteral("S")).setAsInteger(40000));
    EXPECT_THROW(ds.fieldByName(QStringLiteral("I")).setAsInteger(40000), RangeError);
    EXPECT_TRUE(ds.post());
    EXPECT_EQ(scalar(QStringLiteral("SELECT S FROM W")), Value(std::int64_t(40000)));
}

} // namespace
} // namespace gc::db::testing
