// Datasets on Firebird: generated writes, refresh statements, transactions, master-detail by
// parameters, lookups across connections, server-side filters.

#include "test_dataset_fixture.h"
#include "test_db_fixture.h"

#include "platform/db/rowsource.h"
#include "platform/db/traffic.h"

#include <functional>

namespace gc::db::testing {
namespace {

class DatasetDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE ART (ART_ID INTEGER NOT NULL PRIMARY KEY, DESIGN VARCHAR(100), "
                            "STOCK NUMERIC(15,2) DEFAULT 0)"));
        exec(QStringLiteral("CREATE TABLE BON (BON_ID INTEGER NOT NULL PRIMARY KEY, TIERE_ID INTEGER, TP INTEGER)"));
        // The defaults matter: tests insert without QTE, ST, CALC or D and expect 1, 0, 1 and
        // 2024-01-31 to come back from the engine.
        exec(QStringLiteral("CREATE TABLE LIG (LIG_ID INTEGER NOT NULL PRIMARY KEY, BON_ID INTEGER, ART_ID INTEGER, "
                            "QTE NUMERIC(15,2) DEFAULT 1, ST SMALLINT DEFAULT 0, CALC SMALLINT DEFAULT 1, "
                            "D DATE DEFAULT '2024-01-31', TXT VARCHAR(50))"));
        exec(QStringLiteral("CREATE SEQUENCE LIG_GEN"));
        exec(QStringLiteral("INSERT INTO ART VALUES (1, 'Sucre', 10)"));
        exec(QStringLiteral("INSERT INTO ART VALUES (2, 'Huile', 20)"));
        // Documents 10 and 11 share TIERE_ID 7 while 12 has 8, so a link on this non-key column
        // gives two masters the same detail rows.
        exec(QStringLiteral("INSERT INTO BON VALUES (10, 7, 2)"));
        exec(QStringLiteral("INSERT INTO BON VALUES (11, 7, 2)"));
        exec(QStringLiteral("INSERT INTO BON VALUES (12, 8, 1)"));
        exec(QStringLiteral("INSERT INTO LIG (LIG_ID, BON_ID, ART_ID, QTE, ST) VALUES (1, 10, 1, 5, 0)"));
        exec(QStringLiteral("INSERT INTO LIG (LIG_ID, BON_ID, ART_ID, QTE, ST) VALUES (2, 10, 2, 3, -1)"));
        exec(QStringLiteral("INSERT INTO LIG (LIG_ID, BON_ID, ART_ID, QTE, ST) VALUES (3, 11, 2, 1, 0)"));
        exec(QStringLiteral("INSERT INTO LIG (LIG_ID, BON_ID, ART_ID, QTE, ST) VALUES (4, 12, 1, 2, 0)"));
        // The next generated key is 101, well clear of the literal keys 1 to 4, so a test can tell
        // a generated key from an inserted one.
        db.setGenerator(QStringLiteral("LIG_GEN"), 100);
    }

    // A second attachment to the same database.
    void connectOther()
    {
        other.setParams(embedded(path));
        other.connect();
    }
    // Reads through the second attachment, which sees only committed work: Firebird has no dirty
    // reads. Needs connectOther first.
    Value otherScalar(const QString &sql)
    {
        Statement s(other);
        s.setSql(sql);
        return s.scalar();
    }
    // Sets the dataset up but leaves it closed, so a test can still add parameters or a master
    // source. The default query joins ART, yet only LIG is named as the table to write, which
    // keeps DESIGN and STOCK out of the generated statements.
    void lines(Dataset &ds,
               const QString &sql = QStringLiteral(
                   "SELECT L.*, A.DESIGN, A.STOCK FROM LIG L JOIN ART A ON A.ART_ID = L.ART_ID ORDER BY L.LIG_ID"))
    {
        ds.setConnection(&db);
        ds.setSql(sql);
        ds.setUpdatingTable(QStringLiteral("LIG"));
        ds.setKeyGenerator(QStringLiteral("LIG_ID"), QStringLiteral("LIG_GEN"));
    }

    Connection other;
};

// The generator stands at 100, so the append draws 101. The key must already be in the row when
// onNewRecord runs, since a handler may need it for dependent rows, and the post must not draw
// another.
TEST_F(DatasetDbTest, InsertSendsOnlyAssignedColumnsAndTheKeyIsKnownBeforeAndAfterPost)
{
    Dataset t(QStringLiteral("LIG"));
    t.setConnection(&db);
    t.setTableName(QStringLiteral("LIG"));
    t.setKeyGenerator(QStringLiteral("LIG_ID"), QStringLiteral("LIG_GEN"));
    Value keyInNewRecord;
    t.onNewRecord = [&](Dataset &d) { keyInNewRecord = d.fieldByName(QStringLiteral("LIG_ID")).value(); };
    t.open();
    ASSERT_TRUE(t.append());
    EXPECT_EQ(keyInNewRecord, Value(std::int64_t(101)));
    t.fieldByName(QStringLiteral("BON_ID")).setAsInteger(11);
    t.fieldByName(QStringLiteral("ART_ID")).setAsInteger(1);
    ASSERT_TRUE(t.post());
    const struct {
        const char *field;
        Value expected;
    } cases[] = {
        {"LIG_ID", Value(std::int64_t(101))}, {"QTE", Value(Money::fromInt(1))}, // defaults, re-read after the insert
        {"ST", Value(std::int64_t(0))},       {"CALC", Value(std::int64_t(1))},
        {"D", Value(QDate(2024, 1, 31))},     {"TXT", Value()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(t.fieldByName(QString::fromLatin1(c.field)).value(), c.expected) << c.field;
    // The stored 1 shows that the insert left CALC out: a column sent as null would have been
    // stored as null, because a default applies only to a column the statement doesn't name.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CALC FROM LIG WHERE LIG_ID = 101")), Value(std::int64_t(1)));
    // a key left to the database comes back through the insert
    exec(QStringLiteral("CREATE TRIGGER LIG_BI FOR LIG BEFORE INSERT AS BEGIN "
                        "IF (NEW.LIG_ID IS NULL) THEN NEW.LIG_ID = GEN_ID(LIG_GEN, 1); END"));
    t.close();
    // Without a generator the append leaves LIG_ID null, and the trigger fills it on the server.
    // The dataset can learn the key only from the insert itself, as it has nothing to select the
    // new row by.
    t.setKeyGenerator(QString(), QString());
    t.open();
    t.append();
    EXPECT_TRUE(t.fieldByName(QStringLiteral("LIG_ID")).isNull());
    t.post();
    // 102 and not more: the first append drew 101 once, and the trigger drew the next value.
    EXPECT_EQ(t.fieldByName(QStringLiteral("LIG_ID")).value(), Value(std::int64_t(102)));
}

TEST_F(DatasetDbTest, EveryColumnTypeGoesThroughADatasetAndClearedMeansNull)
{
    exec(QStringLiteral("CREATE TABLE ALLT (K INTEGER NOT NULL PRIMARY KEY, SM SMALLINT, BI BIGINT, M NUMERIC(15,2), "
                        "M18 NUMERIC(18,2), DB DOUBLE PRECISION, DT DATE, TM TIME, TS TIMESTAMP, V VARCHAR(500), "
                        "BT BLOB SUB_TYPE TEXT)"));
    // 500 characters, exactly the declared length of V, none of them ASCII: a length counted in
    // encoded bytes instead of characters could cut the text or refuse it.
    const QString longText = QString(250, QChar(0xE9)) + QString(250, QChar(0x0645)); // é and م
    // Values near the limits of their types: -32768 is the smallest SMALLINT, and 9999999999999.99
    // uses all 15 digits of NUMERIC(15,2). -0.01 has a zero whole part, so its sign must not be
    // lost; the time carries milliseconds and the date is a leap day.
    const struct {
        const char *field;
        Value value;
    } cases[] = {
        {"SM", Value(-32768)},
        {"BI", Value(std::int64_t(9000000000000000000))},
        {"M", Value(*Money::parse(u"9999999999999.99"))},
        {"M18", Value(*Money::parse(u"-0.01"))},
        {"DB", Value(0.1)},
        {"DT", Value(QDate(2024, 2, 29))},
        {"TM", Value(QTime(23, 59, 58, 123))},
        {"TS", Value(QDateTime(QDate(2026, 12, 31), QTime(8, 5, 0)))},
        {"V", Value(longText)},
        {"BT", Value(QString(3000, QLatin1Char('x')) + QStringLiteral(" — Crème, زيت"))},
    };
    Dataset t(QStringLiteral("ALLT"));
    t.setConnection(&db);
    t.setTableName(QStringLiteral("ALLT"));
    t.open();
    ASSERT_TRUE(t.append());
    t.fieldByName(QStringLiteral("K")).setAsInteger(1);
    for (const auto &c : cases)
        t.fieldByName(QString::fromLatin1(c.field)).setValue(c.value);
    ASSERT_TRUE(t.post());

    // A second dataset reads the row from the table, so the loop below checks both what the writer
    // holds after its post and what was really stored.
    Dataset back(QStringLiteral("ALLT2"));
    back.setConnection(&db);
    back.setTableName(QStringLiteral("ALLT"));
    back.open();
    ASSERT_EQ(back.recordCount(), 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(t.fieldByName(QString::fromLatin1(c.field)).value(), c.value);
        EXPECT_EQ(back.fieldByName(QString::fromLatin1(c.field)).value(), c.value);
    }

    // K isn't among the cases and keeps its value, so the update can still find its row when the
    // other columns are cleared.
    ASSERT_TRUE(back.edit());
    for (const auto &c : cases)
        back.fieldByName(QString::fromLatin1(c.field)).clear();
    ASSERT_TRUE(back.post());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_TRUE(back.fieldByName(QString::fromLatin1(c.field)).isNull());
        // Asks the engine, not the dataset, whether the column is null: a zero or an empty text
        // written in its place would give a count of 0.
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM ALLT WHERE %1 IS NULL").arg(QLatin1String(c.field))).toInt(),
            1);
    }
}

TEST_F(DatasetDbTest, SqlLinesChangeWhileClosedAndTheQueryReopensWithItsParameters)
{
    Dataset q(QStringLiteral("MVM"));
    q.setConnection(&db);
    EventLog log;
    log.watch(q);
    q.clearSql();
    q.addSql(QStringLiteral("SELECT L.LIG_ID FROM LIG L"));
    q.addSql(QStringLiteral("WHERE L.BON_ID = :BON_ID"));
    q.addSql(QStringLiteral("ORDER BY L.LIG_ID"));
    // The parameter is set as bon_id while the text says :BON_ID, and later :Bon_Id: the names
    // match whatever their case.
    q.setParam(QStringLiteral("bon_id"), Value(10));
    q.open();
    EXPECT_EQ(names(column(q, QStringLiteral("LIG_ID"))), QStringLiteral("1,2"));
    // Drops the events of the opening and of the walk over the rows, so that the first case finds
    // only what its own change fires.
    log.take();

    // Each change closes the query; it reopens on the new text, the parameter kept.
    const struct {
        const char *what;
        std::function<void()> change;
        QStringList lines;
        const char *ids;
    } cases[] = {
        {"last line replaced",
         [&] { q.replaceLastSqlLine(QStringLiteral("ORDER BY L.LIG_ID DESC")); },
         {"SELECT L.LIG_ID FROM LIG L", "WHERE L.BON_ID = :BON_ID", "ORDER BY L.LIG_ID DESC"},
         "2,1"},
        {"condition appended",
         [&] {
             q.replaceLastSqlLine(QStringLiteral("AND L.ST = 0"));
             q.addSql(QStringLiteral("ORDER BY L.LIG_ID"));
         },
         {"SELECT L.LIG_ID FROM LIG L", "WHERE L.BON_ID = :BON_ID", "AND L.ST = 0", "ORDER BY L.LIG_ID"},
         "1"},
        {"whole text replaced",
         [&] { q.setSql(QStringLiteral("SELECT LIG_ID FROM LIG\nWHERE BON_ID <> :Bon_Id\nORDER BY 1")); },
         {"SELECT LIG_ID FROM LIG", "WHERE BON_ID <> :Bon_Id", "ORDER BY 1"},
         "3,4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_FALSE(q.active());
        // One AfterClose even for the case with two changes: the first closes the query, and the
        // second finds it closed already.
        EXPECT_EQ(log.take(), QStringLiteral("AfterClose"));
        EXPECT_EQ(q.sqlLines(), c.lines);
        // Lines and text are two views of one statement: setSql splits at each newline, and sql
        // joins the lines with the same character.
        EXPECT_EQ(q.sql(), c.lines.join(QLatin1Char('\n')));
        q.open();
        EXPECT_EQ(names(column(q, QStringLiteral("LIG_ID"))), QString::fromLatin1(c.ids));
        log.take();
    }

    // The whole text copied into another query.
    Dataset copy(QStringLiteral("MVM1"));
    copy.setConnection(&db);
    copy.setSql(q.sql());
    EXPECT_EQ(copy.sqlLines(), q.sqlLines());
    copy.setParam(QStringLiteral("BON_ID"), Value(12));
    copy.open();
    EXPECT_EQ(names(column(copy, QStringLiteral("LIG_ID"))), QStringLiteral("1,2,3"));
}

// A refresh runs the same query again on its prepared statement, and sees the rows written
// meanwhile; once a column has been added, from this attachment or another one of the program,
// the description is read again, so the new column is never missed.
TEST_F(DatasetDbTest, ARefreshSeesNewRowsAndAColumnAddedSinceTheOpening)
{
    connectOther();
    struct Case {
        const char *what;
        bool fromOther;
        const char *column;
    };
    // Each pass adds another column, since the table keeps the one from the pass before; the
    // second pass must cope with a table already altered once.
    const Case cases[] = {{"same attachment", false, "PRIX"}, {"other attachment", true, "MARGE"}};
    for (const Case &c : cases) {
        Dataset ds(QStringLiteral("ART"));
        ds.setConnection(&db);
        ds.setSql(QStringLiteral("SELECT * FROM ART ORDER BY ART_ID"));
        ds.setUpdatingTable(QStringLiteral("ART"));
        ds.setFetchAll(true);
        ds.open();
        const int before = ds.recordCount();
        // The row count gives a free key: 2 articles make 102 in the first pass, 3 make 103 in the
        // second.
        exec(QStringLiteral("INSERT INTO ART (ART_ID, DESIGN) VALUES (%1, 'Nouveau')").arg(100 + before));
        ds.refresh();
        EXPECT_EQ(ds.recordCount(), before + 1) << c.what;

        const QString alter = QStringLiteral("ALTER TABLE ART ADD %1 NUMERIC(15,2)").arg(QLatin1String(c.column));
        if (c.fromOther) {
            Statement s(other);
            s.setSql(alter);
            s.execute();
            // Firebird makes a definition visible to other attachments only when its transaction
            // commits; without this line the refresh below would still find the old table.
            other.defaultTransaction().commit();
        } else {
            exec(alter);
        }
        EXPECT_THROW(ds.refresh(), UsageError) << c.what; // "the columns changed: close and reopen"
        ds.close();
        ds.open();
        EXPECT_TRUE(ds.findField(QLatin1String(c.column))) << c.what;
        // Still before + 1: adding a column adds no row, and the reopened dataset reads the same
        // articles with one more field.
        EXPECT_EQ(ds.recordCount(), before + 1) << c.what;
    }
}

TEST_F(DatasetDbTest, PostAndRefreshRecordReReadJoinedColumnsWhichAreNeverSent)
{
    Dataset l(QStringLiteral("VEN_LIG"));
    lines(l);
    l.open();
    ASSERT_EQ(l.recordCount(), 4);
    EXPECT_FALSE(l.fieldByName(QStringLiteral("DESIGN")).updatable());
    EXPECT_TRUE(l.fieldByName(QStringLiteral("QTE")).updatable());
    // the article changes behind the dataset's back
    exec(QStringLiteral("UPDATE ART SET DESIGN = 'Sucre roux', STOCK = 9 WHERE ART_ID = 1"));
    l.refreshRecord();
    EXPECT_EQ(l.fieldByName(QStringLiteral("DESIGN")).asString(), QStringLiteral("Sucre roux"));
    EXPECT_EQ(l.fieldByName(QStringLiteral("STOCK")).asMoney(), Money::fromInt(9));
    // a post re-reads the join for the new article; the joined column written locally is not sent
    l.edit();
    // Moves the line from Sucre to Huile, so the re-read after the post must join the new article.
    // If the values typed locally were simply kept, DESIGN would still read local.
    l.fieldByName(QStringLiteral("ART_ID")).setAsInteger(2);
    l.fieldByName(QStringLiteral("DESIGN")).setAsString(QStringLiteral("local"));
    ASSERT_TRUE(l.post());
    EXPECT_EQ(l.fieldByName(QStringLiteral("DESIGN")).asString(), QStringLiteral("Huile"));
    // Article 2 keeps its name in ART, which shows that the local text wasn't sent there either.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESIGN FROM ART WHERE ART_ID = 2")), Value(QStringLiteral("Huile")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ART_ID FROM LIG WHERE LIG_ID = 1")), Value(std::int64_t(2)));
    // a row deleted elsewhere: RefreshRecord raises a catchable error
    exec(QStringLiteral("DELETE FROM LIG WHERE LIG_ID = 1"));
    EXPECT_THROW(l.refreshRecord(), DatabaseError);
}

TEST_F(DatasetDbTest, ACustomUpdateWritesOnlyItsColumns)
{
    Dataset r(QStringLiteral("Rappels"));
    r.setConnection(&db);
    r.setSql(QStringLiteral("SELECT L.LIG_ID, L.ST, L.QTE, A.DESIGN FROM LIG L JOIN ART A ON A.ART_ID = L.ART_ID"));
    // Names only ST and the key, so the 99 given to QTE below has no way to the table and the
    // stored quantity stays 5. The post still succeeds.
    r.setUpdateSql(QStringLiteral("UPDATE LIG SET ST=:ST WHERE LIG_ID=:LIG_ID"));
    r.open();
    r.edit();
    r.fieldByName(QStringLiteral("ST")).setAsInteger(6);
    r.fieldByName(QStringLiteral("QTE")).setAsInteger(99);
    ASSERT_TRUE(r.post());
    EXPECT_EQ(scalar(QStringLiteral("SELECT ST FROM LIG WHERE LIG_ID = 1")), Value(std::int64_t(6)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT QTE FROM LIG WHERE LIG_ID = 1")), Value(Money::fromInt(5)));
    EXPECT_THROW(r.append(), UsageError) << "no updating table: no insert";
}

// The server filter changes the query and fetches again; the client filter only hides rows already
// fetched. Each can be set or dropped without disturbing the other.
TEST_F(DatasetDbTest, TheSqlFilterGoesIntoTheWhereWithBoundValuesAndIsKeptApartFromTheClientFilter)
{
    Dataset l(QStringLiteral("LIG"));
    lines(l, QStringLiteral("SELECT L.* FROM LIG L WHERE L.ST = 0 OR L.ST = -1 ORDER BY L.LIG_ID DESC"));
    // Given before any text contains :B; the value is kept until the filter brings the parameter
    // into the query.
    l.setParam(QStringLiteral("b"), Value(10));
    l.open();
    EXPECT_EQ(l.recordCount(), 4);
    l.setSqlFilter(QStringLiteral("L.BON_ID = :B"));
    EXPECT_EQ(names(column(l, QStringLiteral("LIG_ID"))), QStringLiteral("2,1"));
    l.setFilter(QStringLiteral("ST=0"));
    l.setFiltered(true);
    EXPECT_EQ(names(column(l, QStringLiteral("LIG_ID"))), QStringLiteral("1"));
    l.setFiltered(false);
    EXPECT_EQ(l.sqlFilter(), QStringLiteral("L.BON_ID = :B"));
    EXPECT_EQ(l.recordCount(), 2);
    l.setSqlFilter(QString());
    EXPECT_EQ(l.recordCount(), 4);
    // a value with a quote only ever travels as a parameter
    l.setSqlFilter(QStringLiteral("L.TXT = :T"));
    l.setParam(QStringLiteral("T"), Value(QStringLiteral("x' OR 1=1 --")));
    l.refresh();
    // Pasted into the statement, the quote would end the literal and 1=1 would match each row. As
    // a bound value it is one string that no TXT equals, so nothing comes back.
    EXPECT_TRUE(l.isEmpty());
}

TEST_F(DatasetDbTest, RefreshKeepsTheRowByKeyAndSeesOtherWork)
{
    Dataset l(QStringLiteral("LIG"));
    lines(l);
    l.open();
    l.locate(QStringLiteral("LIG_ID"), Value(3));
    const Bookmark b = l.bookmark();
    exec(QStringLiteral("INSERT INTO LIG (LIG_ID, BON_ID, ART_ID) VALUES (0, 10, 1)"));
    l.refresh();
    EXPECT_EQ(l.recordCount(), 5);
    EXPECT_EQ(l.fieldByName(QStringLiteral("LIG_ID")).asInteger(), 3);
    l.first();
    EXPECT_TRUE(l.gotoBookmark(b));
    EXPECT_EQ(l.fieldByName(QStringLiteral("LIG_ID")).asInteger(), 3);
}

// A post reaches other attachments at once only when both the dataset and the connection commit
// automatically. With either switch off the row waits in the transaction for an explicit commit or
// rollback.
TEST_F(DatasetDbTest, CommitsFollowTheDatasetAndConnectionSwitches)
{
    connectOther();
    const struct {
        const char *what;
        bool datasetAuto, connectionAuto;
        int end; // 0 nothing, 1 commit retaining, 2 rollback retaining
        // seenOutside is what the second attachment counts, kept is what the writer itself finds
        // after a refresh. They differ for pending work: with the dataset switch off and no
        // ending, the row is there for its own transaction and nobody else.
        bool seenOutside, kept;
    } cases[] = {
        {"auto-commit", true, true, 0, true, true},
        {"dataset off", false, true, 0, false, true},
        {"dataset off, commit retaining", false, true, 1, true, true},
        {"dataset off, rollback retaining", false, true, 2, false, false},
        {"connection off", true, false, 0, false, true},
        {"connection off, rollback retaining", true, false, 2, false, false},
    };
    // Each case writes its own key, 501 to 506, so a row committed by an earlier case can't be
    // counted in a later one.
    int key = 500;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.setAutoCommit(c.connectionAuto);
        Dataset b(QStringLiteral("BON"));
        b.setConnection(&db);
        b.setTableName(QStringLiteral("BON"));
        b.setAutoCommit(c.datasetAuto);
        b.open();
        b.append();
        b.fieldByName(QStringLiteral("BON_ID")).setAsInteger(++key);
        b.post();
        if (c.end == 1)
            db.defaultTransaction().commitRetaining();
        if (c.end == 2)
            db.defaultTransaction().rollbackRetaining();
        const QString count = QStringLiteral("SELECT COUNT(*) FROM BON WHERE BON_ID = %1").arg(key);
        EXPECT_EQ(otherScalar(count).toInt(), c.seenOutside ? 1 : 0);
        b.refresh();
        EXPECT_EQ(b.locate(QStringLiteral("BON_ID"), Value(key)), c.kept);
        // Ends what the case left pending, so that the next one starts with no open work and its
        // rollback takes back its own row only.
        db.defaultTransaction().commitRetaining();
        db.setAutoCommit(true);
    }
}

TEST_F(DatasetDbTest, ADedicatedTransactionHidesItsRowsUntilItEnds)
{
    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        // Counted afresh in each pass: the committed row 900 stays, so the count is 3 in the first
        // pass and 4 in the second.
        const int before = int(scalar(QStringLiteral("SELECT COUNT(*) FROM BON")).toInt());
        // Declared before the dataset that points to it, so it is destroyed after that dataset.
        Transaction own(db);
        Dataset bcm(QStringLiteral("BCM"));
        bcm.setConnection(&db);
        bcm.setTransaction(&own);
        bcm.setTableName(QStringLiteral("BON"));
        bcm.open();
        bcm.append();
        bcm.fieldByName(QStringLiteral("BON_ID")).setAsInteger(commit ? 900 : 901);
        bcm.post();
        Dataset shared(QStringLiteral("VENTES"));
        shared.setConnection(&db);
        shared.setTableName(QStringLiteral("BON"));
        shared.open();
        EXPECT_EQ(shared.recordCount(), before) << "the default transaction does not see it";
        // The writing dataset finds its own row before the transaction ends, which shows that the
        // row exists and is only hidden from the default transaction.
        EXPECT_TRUE(bcm.locate(QStringLiteral("BON_ID"), Value(commit ? 900 : 901)));
        commit ? own.commit() : own.rollback();
        // The shared dataset holds the rows of its last read, so it has to ask again before the
        // outcome of the other transaction can show.
        shared.refresh();
        EXPECT_EQ(shared.recordCount(), commit ? before + 1 : before);
    }
}

TEST_F(DatasetDbTest, MasterDetailByParametersFollowsTheMasterAcrossConnections)
{
    connectOther();
    Dataset bons(QStringLiteral("VENTES"));
    bons.setConnection(&db);
    bons.setSql(QStringLiteral("SELECT B.*, 0 AS ST FROM BON B ORDER BY B.BON_ID"));
    bons.setUpdatingTable(QStringLiteral("BON"));
    DataSource s(&bons);

    const struct {
        const char *what;
        Connection *connection;
        const char *sql;
        // Bars separate the masters. In 1,2||4 the middle part is empty because the only line of
        // document 11 has QTE 1, below the MINQ of 2.
        const char *perMaster; // detail keys for masters 10, 11, 12
    } cases[] = {
        {"key parameter", &db, "SELECT * FROM LIG WHERE BON_ID = :BON_ID ORDER BY LIG_ID", "1,2|3|4"},
        {"non-key parameter", &db, "SELECT * FROM BON WHERE TIERE_ID = :tiere_id ORDER BY BON_ID", "10,11|10,11|12"},
        {"several parameters", &db, "SELECT * FROM LIG WHERE BON_ID = :BON_ID AND ST = :ST ORDER BY LIG_ID", "1|3|4"},
        {"other connection", &other, "SELECT * FROM LIG WHERE BON_ID = :Bon_Id ORDER BY LIG_ID", "1,2|3|4"},
        // MINQ is not a field of the master: the detail keeps the value it was given
        {"detail's own parameter", &db, "SELECT * FROM LIG WHERE BON_ID = :BON_ID AND QTE >= :MINQ ORDER BY LIG_ID",
         "1,2||4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Dataset detail(QStringLiteral("DETAIL"));
        detail.setConnection(c.connection);
        detail.setSql(QString::fromLatin1(c.sql));
        detail.setMasterSource(&s);
        // Set in each case, also where the text has no such parameter; a name the query doesn't
        // use must do no harm.
        detail.setParam(QStringLiteral("minq"), Value(2));
        bons.open();
        detail.open();
        QStringList seen;
        // Only the master is moved. The detail has to query again on each scroll by itself,
        // otherwise the keys of one document would repeat in all three parts.
        for (bons.first(); !bons.eof(); bons.next())
            seen << names(column(detail, detail.fields().front()->fieldName()));
        EXPECT_EQ(seen.join(QLatin1Char('|')), QString::fromLatin1(c.perMaster));
        bons.close();
    }
}

TEST_F(DatasetDbTest, TheDetailReQueriesWhenTheMasterPostsOrRefreshesAndTakesTheLinkOnInsert)
{
    Dataset bons(QStringLiteral("VENTES"));
    bons.setConnection(&db);
    bons.setTableName(QStringLiteral("BON"));
    DataSource s(&bons);
    Dataset l(QStringLiteral("VEN_LIG"));
    lines(l, QStringLiteral(
                 "SELECT L.*, A.DESIGN FROM LIG L LEFT JOIN ART A ON A.ART_ID = L.ART_ID WHERE L.BON_ID = :BON_ID"));
    l.setMasterSource(&s);
    bons.open();
    l.open();
    EventLog log;
    log.watch(l);
    l.append();
    // Nothing assigned BON_ID: the new line takes it from the master's current row through the
    // parameter of the same name. Without that it would belong to no document and vanish at the
    // next query.
    EXPECT_EQ(l.fieldByName(QStringLiteral("BON_ID")).asInteger(), 10);
    l.fieldByName(QStringLiteral("ART_ID")).setAsInteger(2);
    l.post();
    EXPECT_EQ(l.fieldByName(QStringLiteral("DESIGN")).asString(), QStringLiteral("Huile"));
    // Clears the events of the insert, so that the next take holds only what the master's post
    // causes in the detail.
    log.take();
    bons.edit();
    bons.fieldByName(QStringLiteral("TP")).setAsInteger(3);
    bons.post();
    EXPECT_EQ(log.take(), QStringLiteral("BeforeRefresh AfterRefresh AfterScroll"));
    EXPECT_EQ(l.recordCount(), 3);
    EXPECT_EQ(l.fieldByName(QStringLiteral("LIG_ID")).asInteger(), 101) << "the detail keeps its row";
    // A refresh of the master must reach the detail too, even though the master stays on the same
    // document.
    bons.refresh();
    EXPECT_EQ(log.take(), QStringLiteral("BeforeRefresh AfterRefresh AfterScroll"));
}

TEST_F(DatasetDbTest, LookupFieldsReadADatasetOfAnotherConnection)
{
    connectOther();
    Dataset articles(QStringLiteral("ARTICLES0"));
    articles.setConnection(&other);
    articles.setTableName(QStringLiteral("ART"));
    articles.open();
    Dataset l(QStringLiteral("LIG"));
    l.setConnection(&db);
    l.setTableName(QStringLiteral("LIG"));
    // The ART_ID of each line is looked up among the ART_ID values of the other dataset, and the
    // DESIGN found there becomes NOM. No join is involved, which is why the two datasets may sit
    // on different connections.
    l.addField(QStringLiteral("NOM"), FieldKind::Lookup, ValueType::String)
        .setLookup(&articles, QStringLiteral("ART_ID"), QStringLiteral("ART_ID"), QStringLiteral("DESIGN"));
    l.setIndexFieldNames(QStringLiteral("LIG_ID"));
    l.open();
    EXPECT_EQ(names(column(l, QStringLiteral("NOM"))), QStringLiteral("Sucre,Huile,Huile,Sucre"));
    EXPECT_TRUE(l.locate(QStringLiteral("NOM"), Value(QStringLiteral("huile")), CaseInsensitive));
    EXPECT_EQ(l.fieldByName(QStringLiteral("LIG_ID")).asInteger(), 2);
}

// The character set of the database holds French and Arabic letters but no Cyrillic ones. Such
// text must fail with an error, not be stored with substitutes, and the user's row must survive
// the failure.
TEST_F(DatasetDbTest, TextOutsideTheDatabaseCharacterSetFailsAtPostAndKeepsTheRow)
{
    Dataset l(QStringLiteral("LIG"));
    l.setConnection(&db);
    l.setTableName(QStringLiteral("LIG"));
    l.open();
    l.append();
    l.fieldByName(QStringLiteral("LIG_ID")).setAsInteger(50);
    l.fieldByName(QStringLiteral("TXT")).setAsString(QStringLiteral("Пример"));
    try {
        l.post();
        ADD_FAILURE() << "posted";
    } catch (const DatabaseError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    // Still in Insert with the typed text in place, so the same row can be corrected and posted
    // again without another append.
    EXPECT_EQ(l.state(), DatasetState::Insert);
    EXPECT_EQ(l.fieldByName(QStringLiteral("TXT")).asString(), QStringLiteral("Пример"));
    const QString fine = QStringLiteral("Crème brûlée – زيت الزيتون");
    l.fieldByName(QStringLiteral("TXT")).setAsString(fine);
    ASSERT_TRUE(l.post());
    EXPECT_EQ(scalar(QStringLiteral("SELECT TXT FROM LIG WHERE LIG_ID = 50")), Value(fine));
    // The four lines of the fixture and the corrected one; the failed post left nothing behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LIG")).toInt(), 5) << "nothing half-written";
}

TEST_F(DatasetDbTest, ClosingTheConnectionClosesItsDatasetsAndReadOnlyQueriesRefuseEdits)
{
    Dataset q(QStringLiteral("Q"));
    q.setConnection(&db);
    // No updating table and no update statement is given, so there is nowhere to write and edit
    // refuses.
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM LIG"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 4);
    EXPECT_THROW(q.edit(), UsageError);
    EventLog log;
    // Attached after the opening, so the log starts empty and shows only what closing the
    // connection does to the dataset.
    log.watch(q);
    db.close();
    EXPECT_FALSE(q.active());
    EXPECT_EQ(log.take(), QStringLiteral("AfterClose"));
    q.open(); // a statement on a closed connection connects first
    EXPECT_TRUE(db.connected());
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 4);
}

TEST_F(DatasetDbTest, AFailedOpenRaisesTheEngineText)
{
    Dataset q(QStringLiteral("Q"));
    q.setConnection(&db);
    q.setSql(QStringLiteral("SELECT NOPE FROM LIG"));
    try {
        q.open();
        ADD_FAILURE();
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NOPE"))) << e.message().toStdString();
    }
    // A failed open must leave the dataset closed, not half open, so that it can be tried again.
    EXPECT_FALSE(q.active());
    // Makes the same text valid. The dataset opens without a new setSql, so the earlier failure
    // must not have been remembered with the statement.
    exec(QStringLiteral("ALTER TABLE LIG ADD NOPE INTEGER"));
    q.open();
    EXPECT_EQ(q.recordCount(), 4);
}

// A dataset writing row after row with the same columns prepares its write once: through a
// server each prepare is a round trip. Each row still gets its own values, and a definition
// statement makes the next write prepare again against the changed table.
TEST_F(DatasetDbTest, RowsWrittenWithTheSameColumnsPrepareTheirWriteOnceAndEachKeepsItsValues)
{
    Dataset l(QStringLiteral("LIG"));
    lines(l);
    l.open();
    // The cases run in order on one open dataset, and each starts from the rows and the prepared
    // statements left by the one before; moving a case changes its expected count.
    const struct {
        const char *what;
        std::function<void()> write;
        std::uint64_t prepares; // of the writes; the re-reads are prepared once with the select
        const char *stored;     // LIG_ID:QTE:ST of the rows, in order
    } cases[] = {
        {"each row's quantity",
         [&] {
             int n = 0;
             for (l.first(); !l.eof(); l.next()) {
                 l.edit();
                 // The quantities become 11 to 14, one per row, so a statement reused with the
                 // values of the row before would show up in the stored string.
                 l.fieldByName(QStringLiteral("QTE")).setAsInteger(10 + ++n);
                 // A fatal assertion inside a lambda leaves only the lambda; the checks after the
                 // write still run.
                 ASSERT_TRUE(l.post());
             }
         },
         1, "1:11:0,2:12:-1,3:13:0,4:14:0"},
        {"another column: a statement of its own",
         [&] {
             for (l.first(); !l.eof(); l.next()) {
                 l.edit();
                 l.fieldByName(QStringLiteral("ST"))
                     .setAsInteger(int(l.fieldByName(QStringLiteral("LIG_ID")).asInteger()));
                 ASSERT_TRUE(l.post());
             }
         },
         1, "1:11:1,2:12:2,3:13:3,4:14:4"},
        {"the quantity again: its statement kept",
         [&] {
             // No prepare at all: the statement of the first case survived the one for ST in
             // between, so statements are kept per set of columns and not just the latest one.
             for (l.first(); !l.eof(); l.next()) {
                 l.edit();
                 l.fieldByName(QStringLiteral("QTE")).setAsInteger(20);
                 ASSERT_TRUE(l.post());
             }
         },
         0, "1:20:1,2:20:2,3:20:3,4:20:4"},
        {"after a definition, prepared again",
         [&] {
             // Changes the table under the kept statement. The first post prepares the update
             // again and the other three reuse it, hence 1.
             exec(QStringLiteral("ALTER TABLE LIG ADD EXTRA INTEGER"));
             for (l.first(); !l.eof(); l.next()) {
                 l.edit();
                 l.fieldByName(QStringLiteral("QTE")).setAsInteger(30);
                 ASSERT_TRUE(l.post());
             }
         },
         1, "1:30:1,2:30:2,3:30:3,4:30:4"},
        {"two new rows",
         [&] {
             // Both rows assign the same columns, so one insert statement serves the two. They
             // take the keys 101 and 102 from the generator and the defaults 1 and 0 for QTE and
             // ST.
             for (int a : {1, 2}) {
                 ASSERT_TRUE(l.append());
                 l.fieldByName(QStringLiteral("BON_ID")).setAsInteger(12);
                 l.fieldByName(QStringLiteral("ART_ID")).setAsInteger(a);
                 ASSERT_TRUE(l.post());
             }
         },
         1, "1:30:1,2:30:2,3:30:3,4:30:4,101:1:0,102:1:0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const EngineTraffic before = traffic(db);
        std::uint64_t writes = 0;
        // Counts only the prepares of updates and inserts; the selects that read rows again after
        // a post, and the ALTER TABLE, pass uncounted.
        setTrafficObserver(db, [&writes](EngineRequest r, const QString &sql) {
            if (r == EngineRequest::Prepare
                && (sql.startsWith(QLatin1String("UPDATE")) || sql.startsWith(QLatin1String("INSERT"))))
                ++writes;
        });
        c.write();
        // The observer refers to writes, a local of this pass, so it has to go before the pass
        // ends.
        setTrafficObserver(db, nullptr);
        EXPECT_EQ(writes, c.prepares);
        // Guards against a low prepare count that only means nothing was written: the smallest
        // case posts two rows, so at least two executions must have gone out.
        EXPECT_GE((traffic(db) - before).executes, 2u);
        QStringList stored;
        // Reads the table with a statement of its own, so the comparison rests on what was stored
        // and not on the rows the dataset holds.
        Statement s(db);
        s.setSql(QStringLiteral("SELECT LIG_ID, QTE, ST FROM LIG ORDER BY LIG_ID"));
        s.open();
        while (s.fetch())
            stored
                << QStringLiteral("%1:%2:%3").arg(s.value(0).toString(), s.value(1).toString(), s.value(2).toString());
        EXPECT_EQ(stored.join(QLatin1Char(',')), QLatin1String(c.stored));
    }
}

} // namespace
} // namespace gc::db::testing
