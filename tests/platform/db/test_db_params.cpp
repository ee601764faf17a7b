// Named parameters: ":NAME" found outside quotes and comments, matched in any letter case,
// bound with their type, NULL-able, and keeping their last value.
#include "test_db_fixture.h"

namespace gc::db::testing {
namespace {

// One SQL text and the names expected from it: upper case, without the colon, in order of first
// appearance, a repeated name listed once.
struct ParamCase {
    const char *sql;
    QStringList names;
};

// GoogleTest finds this overload by argument type and shows the SQL text of a failing case instead
// of the bytes of the struct.
void PrintTo(const ParamCase &c, std::ostream *os) { *os << c.sql; }

class ParamNames : public ::testing::TestWithParam<ParamCase> { };

TEST_P(ParamNames, AreFoundOutsideQuotesAndComments)
{
    Connection c; // parsing needs no attachment
    Statement s(c);
    s.setSql(QString::fromUtf8(GetParam().sql));
    EXPECT_EQ(s.paramNames(), GetParam().names);
}

// In 'it''s :X' the doubled quote does not end the literal, so :X is still quoted text; the colons
// of '12:30:00' are skipped for the same reason. In CREATE PROCEDURE, :V is a variable of the
// body, so no name is expected. EXECUTE BLOCK does take parameters, in its header: (X INT = :X)
// gives X.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParamNames,
    ::testing::Values(ParamCase {"SELECT * FROM T WHERE A = :Dt1 AND B = :dt2", {"DT1", "DT2"}},
                      ParamCase {"SELECT * FROM T WHERE A >= :dt1 AND A <= :DT1", {"DT1"}},
                      ParamCase {"SELECT ':X', \":Y\" FROM T WHERE A = :Z", {"Z"}},
                      ParamCase {"SELECT 'it''s :X' FROM T WHERE A = :Z", {"Z"}},
                      ParamCase {"SELECT 1 FROM T -- :X\nWHERE A = :Z /* :Y */", {"Z"}},
                      ParamCase {"SELECT CAST('12:30:00' AS TIME) FROM T WHERE A=:a_1", {"A_1"}},
                      ParamCase {"CREATE PROCEDURE P AS DECLARE V INT; BEGIN SELECT 1 FROM T INTO :V; END", {}},
                      ParamCase {"EXECUTE BLOCK (X INT = :X) AS DECLARE V INT; BEGIN V = :X; END", {"X"}}),
    [](const ::testing::TestParamInfo<ParamCase> &info) { return "Text" + std::to_string(info.index); });

// Three dated rows with gaps placed for the NULL tests: row 2 has no M and row 3 has no TXT.
class Params : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("CREATE TABLE P (ID INTEGER, DT DATE, TXT VARCHAR(20), M NUMERIC(15,2))");
        exec("INSERT INTO P VALUES (1, '2026-02-01', 'un', 1.50)");
        exec("INSERT INTO P VALUES (2, '2026-02-15', 'deux', NULL)");
        exec("INSERT INTO P VALUES (3, '2026-03-01', NULL, 3)");
    }
    // Runs s with the parameters it holds now and collects its first column. The cursor is closed
    // at the end so that a test can change a value and run the same statement again.
    std::vector<std::int64_t> ids(Statement &s)
    {
        std::vector<std::int64_t> out;
        s.open();
        while (s.fetch())
            out.push_back(s.value(0).toInt());
        s.close();
        return out;
    }
};

TEST_F(Params, MatchInAnyCaseAndKeepTheirLastValue)
{
    Statement s(db);
    s.setSql("SELECT ID FROM P WHERE DT >= :Dt1 AND DT <= :dt2 ORDER BY ID");
    s.setParam("DT1", QDate(2026, 2, 1));
    s.setParam("Dt2", QDate(2026, 2, 28));
    // Both bounds are inclusive: 1 and 15 February are rows 1 and 2, while row 3 falls on 1 March.
    EXPECT_EQ(ids(s), (std::vector<std::int64_t> {1, 2}));

    s.setParam("dt2", QDate(2026, 12, 31)); // DT1 not set again: keeps 01/02/2026
    EXPECT_EQ(ids(s), (std::vector<std::int64_t> {1, 2, 3}));
    EXPECT_EQ(s.param("dT1"), Value(QDate(2026, 2, 1)));

    // Changing the text keeps the values of names that remain.
    s.setSql("SELECT ID FROM P WHERE DT <= :DT2 AND ID > :MINID ORDER BY ID");
    EXPECT_EQ(s.param("DT2"), Value(QDate(2026, 12, 31)));
    s.setParam("minid", 1);
    // DT2 still reaches to the end of 2026, so only ID > 1 removes a row, the first.
    EXPECT_EQ(ids(s), (std::vector<std::int64_t> {2, 3}));
}

TEST_F(Params, RepeatedNameBindsEveryOccurrence)
{
    Statement s(db);
    // With K = 1 this reads ID = 1 OR ID = 1 + 1. If only the first occurrence were bound, the
    // second test would compare with NULL and row 2 would be missing.
    s.setSql("SELECT ID FROM P WHERE ID = :K OR ID = :k + 1 ORDER BY ID");
    s.setParam("K", 1);
    EXPECT_EQ(ids(s), (std::vector<std::int64_t> {1, 2}));
}

TEST_F(Params, NullAndUnsetAreNull)
{
    Statement s(db);
    // IS NOT DISTINCT FROM treats two NULLs as equal, where "=" would count nothing. Unset, :T
    // finds row 3; "un" finds row 1; an empty Value finds row 3 again.
    s.setSql("SELECT COUNT(*) FROM P WHERE TXT IS NOT DISTINCT FROM :T");
    EXPECT_EQ(s.scalar().toInt(), 1); // never set: NULL
    s.setParam("T", QStringLiteral("un"));
    EXPECT_EQ(s.scalar().toInt(), 1);
    s.setParam("T", Value());
    EXPECT_EQ(s.scalar().toInt(), 1);

    Statement u(db);
    u.setSql("UPDATE P SET M = :M WHERE ID = :ID");
    u.setParam("M", Value());
    u.setParam("ID", 1);
    u.execute();
    EXPECT_EQ(u.rowsAffected(), 1);
    // Row 1 started with M = 1.50, so a NULL here can only come from the update.
    EXPECT_TRUE(scalar("SELECT M FROM P WHERE ID = 1").isNull());
}

TEST_F(Params, TextIsConvertedToTheParameterType)
{
    struct Case {
        const char *sql;
        Value value;
        std::int64_t count;
    };
    // Read as mm/dd, 01/02/2026 would be 2 January and count 0 rows; as dd/mm it is row 1.
    // Money::fromRaw(15000) has to match the same row's 1.50, which makes the raw unit a
    // ten-thousandth: 15000 / 10000 = 1.5.
    const Case cases[] = {
        {"SELECT COUNT(*) FROM P WHERE DT = :V", QStringLiteral("01/02/2026"), 1}, // dd/mm/yyyy, never mm/dd
        {"SELECT COUNT(*) FROM P WHERE DT = :V", QStringLiteral("15/02/2026"), 1},
        {"SELECT COUNT(*) FROM P WHERE M = :V", QStringLiteral("1.5"), 1},
        {"SELECT COUNT(*) FROM P WHERE ID = :V", QStringLiteral("3"), 1},
        {"SELECT COUNT(*) FROM P WHERE M = :V", Money::fromRaw(15000), 1},
        {"SELECT COUNT(*) FROM P WHERE ID = :V", std::int64_t(2), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        Statement s(db);
        s.setSql(c.sql);
        s.setParam("V", c.value);
        EXPECT_EQ(s.scalar().toInt(), c.count);
    }
    Statement bad(db);
    bad.setSql("SELECT COUNT(*) FROM P WHERE DT = :V");
    // Setting the text must succeed; the conversion fails only when the statement runs and the
    // value has to become a DATE.
    bad.setParam("V", QStringLiteral("pas une date"));
    EXPECT_THROW(bad.scalar(), ConversionError);

    // Past what a VARCHAR can carry: refused before the engine, never cut.
    Statement big(db);
    big.setSql("SELECT COUNT(*) FROM P WHERE TXT = :V");
    // 40000 one-byte letters, against the 32765 bytes a Firebird VARCHAR can hold.
    big.setParam("V", QString(40000, QLatin1Char('a')));
    EXPECT_THROW(big.scalar(), ConversionError);
}

TEST_F(Params, UnknownNameIsAUsageError)
{
    Statement s(db);
    s.setSql("SELECT ID FROM P WHERE ID = :ID");
    // A name that is not in the text throws instead of being ignored; hasParam() asks the same
    // question without throwing, in any letter case.
    EXPECT_THROW(s.setParam("NOPE", 1), UsageError);
    EXPECT_FALSE(s.hasParam("NOPE"));
    EXPECT_TRUE(s.hasParam("id"));
}

TEST_F(Params, ProcedureOutputsAndReturning)
{
    exec("CREATE PROCEDURE TWICE (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = X * 2; END");
    Statement p(db);
    p.setSql("EXECUTE PROCEDURE TWICE(:X)");
    p.setParam("x", 21);
    p.execute();
    // The single row of EXECUTE PROCEDURE is read from outputs() after execute(), with no open()
    // or fetch().
    ASSERT_EQ(p.outputs().size(), 1u);
    EXPECT_EQ(p.outputs()[0], Value(std::int64_t(42)));

    Statement r(db);
    r.setSql("UPDATE P SET TXT = :T WHERE ID = :ID RETURNING ID, TXT");
    r.setParam("T", QStringLiteral("trois"));
    r.setParam("ID", 3);
    r.execute();
    ASSERT_EQ(r.outputs().size(), 2u);
    // Outputs follow the RETURNING list, so index 1 is TXT. It was NULL in row 3, so "trois" is
    // the value after the update.
    EXPECT_EQ(r.outputs()[1], Value(QStringLiteral("trois")));
}

} // namespace
} // namespace gc::db::testing
