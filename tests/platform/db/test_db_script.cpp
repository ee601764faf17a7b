// Scripts: splitting (quotes, comments, PSQL bodies, SET TERM, several lines) and the three
// ways of running them.
#include "test_db_fixture.h"

#include "platform/db/script.h"

namespace gc::db::testing {
namespace {

// One script and the pieces expected from it, trimmed and without their terminators. The name
// becomes part of the test's name, so it may hold only letters and digits.
struct SplitCase {
    const char *name;
    const char *text;
    QStringList statements;
};

void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }

class ScriptSplit : public ::testing::TestWithParam<SplitCase> { };

TEST_P(ScriptSplit, CutsOnlyBetweenStatements)
{
    EXPECT_EQ(Script::split(QString::fromUtf8(GetParam().text)), GetParam().statements);
}

// A comment stays with the statement it precedes, and empty pieces vanish. In Procedure, the END
// that closes CASE must be paired with CASE: taken for the end of the body, it would cut the text
// at the semicolon after it. In ExecuteBlock, the semicolon after "I INT = 0" comes before any
// BEGIN, so the declarations already have to count as part of the body. SET TERM lines change the
// terminator and are not returned as statements.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScriptSplit,
    ::testing::Values(
        SplitCase {"Plain", "DELETE FROM A; DELETE FROM B;", {"DELETE FROM A", "DELETE FROM B"}},
        SplitCase {"NoFinalTerminator", "DELETE FROM A;\nDELETE FROM B", {"DELETE FROM A", "DELETE FROM B"}},
        SplitCase {"EmptyStatements", " ; ;DELETE FROM A;;", {"DELETE FROM A"}},
        SplitCase {"QuotedSemicolon",
                   "INSERT INTO T VALUES ('a;b', 'l''x;y'); DELETE FROM T",
                   {"INSERT INTO T VALUES ('a;b', 'l''x;y')", "DELETE FROM T"}},
        SplitCase {"QuotedIdentifier", "SELECT \"A;B\" FROM T; X", {"SELECT \"A;B\" FROM T", "X"}},
        SplitCase {"Comments",
                   "-- one; two\nDELETE FROM A /* ; */; DELETE FROM B",
                   {"-- one; two\nDELETE FROM A /* ; */", "DELETE FROM B"}},
        SplitCase {"SeveralLines",
                   "UPDATE T\nSET A = 1,\n  B = 'x;'\nWHERE C = 2;\nCOMMIT;",
                   {"UPDATE T\nSET A = 1,\n  B = 'x;'\nWHERE C = 2", "COMMIT"}},
        SplitCase {"Procedure",
                   "CREATE OR ALTER PROCEDURE P (X INT) RETURNS (Y INT) AS\n"
                   "DECLARE VARIABLE V INT;\nBEGIN\n  V = X;\n  IF (V > 0) THEN BEGIN Y = V; END\n"
                   "  Y = CASE WHEN V > 1 THEN 1 ELSE 0 END;\n  SUSPEND;\nEND;\nDELETE FROM A;",
                   {"CREATE OR ALTER PROCEDURE P (X INT) RETURNS (Y INT) AS\n"
                    "DECLARE VARIABLE V INT;\nBEGIN\n  V = X;\n  IF (V > 0) THEN BEGIN Y = V; END\n"
                    "  Y = CASE WHEN V > 1 THEN 1 ELSE 0 END;\n  SUSPEND;\nEND",
                    "DELETE FROM A"}},
        SplitCase {"Trigger",
                   "CREATE TRIGGER T_BI FOR T ACTIVE BEFORE INSERT POSITION 0 AS\n"
                   "BEGIN NEW.A = 'end;'; END; ALTER TRIGGER T_BI INACTIVE;",
                   {"CREATE TRIGGER T_BI FOR T ACTIVE BEFORE INSERT POSITION 0 AS\nBEGIN NEW.A = 'end;'; END",
                    "ALTER TRIGGER T_BI INACTIVE"}},
        SplitCase {"ExecuteBlock",
                   "EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN WHILE (I < 3) DO BEGIN I = I + 1; END END;"
                   "SELECT 1 FROM RDB$DATABASE",
                   {"EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN WHILE (I < 3) DO BEGIN I = I + 1; END END",
                    "SELECT 1 FROM RDB$DATABASE"}},
        SplitCase {"SetTerm",
                   "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END^\nSET TERM ; ^\nDELETE FROM A;",
                   {"CREATE PROCEDURE P AS BEGIN EXIT; END", "DELETE FROM A"}}),
    [](const ::testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

TEST(ScriptQuote, DoublesQuotes)
{
    EXPECT_EQ(quoteSqlString(QStringLiteral("l'été")), QStringLiteral("'l''été'"));
    // A null string gives an empty literal, not the word NULL.
    EXPECT_EQ(quoteSqlString(QString()), QStringLiteral("''"));
    // The apostrophe in the input is doubled, so it cannot end the literal: the first quote opens
    // it, the next two stand for one character, and the last one closes it.
    EXPECT_EQ(quoteSqlString(QStringLiteral("';DROP TABLE T;--")), QStringLiteral("''';DROP TABLE T;--'"));
}

// The primary key on ID gives the tests a failure on demand: inserting an ID a second time.
class ScriptRun : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(40))");
    }
    // Reads in the default transaction of db, so rows that another transaction has not committed
    // are not counted.
    std::int64_t count() { return scalar("SELECT COUNT(*) FROM T").toInt(); }

    // Two good inserts around a failing one (duplicate key), with quoted ";" and a PSQL body.
    void fill(Script &s)
    {
        s.clear();
        // The nine added lines, less two continuations of the block and one of the last insert,
        // would mislead as a count: the script holds four statements, at index 0 the insert of row
        // 1, at 1 the whole block, at 2 the duplicate and at 3 the insert of row 3.
        s.add("INSERT INTO T VALUES (1, 'un; deux');");
        s.add("EXECUTE BLOCK AS BEGIN");
        s.add("  INSERT INTO T VALUES (2, 'l''été;');");
        s.add("END;");
        s.add("INSERT INTO T VALUES (1, 'doublon');");
        s.add("INSERT INTO T");
        s.add("  VALUES (3, 'trois');");
    }
};

TEST_F(ScriptRun, WholeStopsAtTheFirstFailure)
{
    Script s;
    fill(s);
    bool after = false;
    s.afterExecute = [&] { after = true; };
    try {
        s.execute(db, Script::Mode::Whole);
        // Reached only if execute() returns; without it, a run that raises no error would pass the
        // test unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError &e) {
        // Either wording will do, so the test does not hang on the exact text of the engine's
        // message.
        EXPECT_TRUE(e.message().contains(QLatin1String("PRIMARY"), Qt::CaseInsensitive)
                    || e.message().contains(QLatin1String("unique"), Qt::CaseInsensitive))
            << e.message().toStdString();
    }
    // In this mode the error leaves execute() before the hook's turn, so the hook can be taken as
    // the sign of a run that reached its end.
    EXPECT_FALSE(after);
    EXPECT_EQ(count(), 2); // auto-commit kept the statements before the failure
    // The doubled quote is stored as one and the semicolon is still there, so the block reached
    // the engine in one piece.
    EXPECT_EQ(scalar("SELECT TXT FROM T WHERE ID = 2").toString(), QStringLiteral("l'été;"));
}

TEST_F(ScriptRun, IgnoreErrorsRunsEverythingAndReportsFailures)
{
    Script s;
    fill(s);
    bool after = false;
    s.afterExecute = [&] { after = true; };
    const Script::Result r = s.execute(db, Script::Mode::IgnoreErrors);
    EXPECT_TRUE(after);
    // Four statements less the duplicate make 3. The failure's index counts from 0, so the third
    // statement is reported as 2.
    EXPECT_EQ(r.executed, 3);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].index, 2);
    EXPECT_EQ(r.failures[0].statement, QStringLiteral("INSERT INTO T VALUES (1, 'doublon')"));
    EXPECT_FALSE(r.failures[0].message.isEmpty());
    EXPECT_EQ(count(), 3);
}

TEST_F(ScriptRun, AtomicIsAllOrNothingAndRestoresAutoCommit)
{
    Script s;
    fill(s);
    EXPECT_THROW(s.execute(db, Script::Mode::Atomic), DatabaseError);
    EXPECT_TRUE(db.autoCommit());
    // Row 1 and row 2 went in before the duplicate failed, so a count of 0 shows that they were
    // rolled back.
    EXPECT_EQ(count(), 0);

    // The first run began with auto-commit on, so it could not tell "put back as it was" from
    // "switched on at the end"; starting with it off can.
    db.setAutoCommit(false);
    EXPECT_THROW(s.execute(db, Script::Mode::Atomic), DatabaseError);
    EXPECT_FALSE(db.autoCommit()); // restored to what it was
    db.setAutoCommit(true);

    // Replaces the earlier text; had it been added to it, the duplicate would still make the run
    // fail.
    s.setText("INSERT INTO T VALUES (1, 'a');\nINSERT INTO T VALUES (2, 'b;c');");
    s.execute(db, Script::Mode::Atomic);
    EXPECT_TRUE(db.autoCommit());
    // Committed: a second attachment sees the rows.
    Connection other;
    other.setParams(embedded(path));
    // No connect() is called on other: the statement's first use has to attach it.
    Statement c(other);
    c.setSql("SELECT COUNT(*) FROM T");
    EXPECT_EQ(c.scalar().toInt(), 2);
}

TEST_F(ScriptRun, BoundStatementsCarryDataOutsideTheText)
{
    Script s;
    // Plain text and bound statements run in the order they were added; were this DELETE run last,
    // the count below would be 0.
    s.add("DELETE FROM T;");
    // The value is written like SQL: pasted into the text, it would close the literal and start a
    // DELETE. Bound as a parameter, it is stored letter for letter.
    s.addStatement("INSERT INTO T VALUES (:ID, :TXT)", {{"ID", 7}, {"TXT", QStringLiteral("'); DELETE FROM T; --")}});
    // Lower-case names have to find :ID and :TXT, and the empty Value has to be stored as NULL.
    s.addStatement("INSERT INTO T VALUES (:ID, :TXT)", {{"id", 8}, {"txt", Value()}});
    s.execute(db, Script::Mode::Atomic);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(scalar("SELECT TXT FROM T WHERE ID = 7").toString(), QStringLiteral("'); DELETE FROM T; --"));
    EXPECT_TRUE(scalar("SELECT TXT FROM T WHERE ID = 8").isNull());
}

TEST_F(ScriptRun, ProcedureCreatedByScriptRuns)
{
    Script s;
    // The :N and :X of the body are the procedure's own variables, so the script must pass them on
    // untouched and not look for values to bind. The count is taken before the insert, on an empty
    // table, which gives "n=0".
    s.setText("SET TERM ^ ;\n"
              "CREATE PROCEDURE ADD_ROW (X INTEGER) AS\n"
              "DECLARE VARIABLE N INTEGER;\n"
              "BEGIN\n"
              "  SELECT COUNT(*) FROM T INTO :N;\n"
              "  INSERT INTO T VALUES (:X, 'n=' || :N);\n"
              "END^\n"
              "SET TERM ; ^\n"
              "EXECUTE PROCEDURE ADD_ROW(5);\n");
    s.execute(db);
    // The engine keeps an unquoted name in upper case, so finding "add_row" shows that the lookup
    // does not depend on letter case.
    EXPECT_TRUE(db.procedureExists("add_row"));
    EXPECT_EQ(scalar("SELECT TXT FROM T WHERE ID = 5").toString(), QStringLiteral("n=0"));
}

TEST_F(ScriptRun, RunsOnADedicatedTransaction)
{
    Transaction t(db);
    Script s;
    s.setText("INSERT INTO T VALUES (1, 'x');");
    // The script works in t and leaves the ending to the caller: the connection's auto-commit does
    // not reach it, so the row waits for t.commit().
    s.execute(db, Script::Mode::Whole, &t);
    EXPECT_EQ(count(), 0); // not committed: the default transaction does not see it
    t.commit();
    EXPECT_EQ(count(), 1);
}

} // namespace
} // namespace gc::db::testing
