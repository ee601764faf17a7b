// Values in and out of the engine: exact NUMERIC as Money, every column type decoded,
// column descriptions.
#include "test_db_fixture.h"

namespace gc::db::testing {
namespace {

// Raw amounts in these tests count ten-thousandths: 0.01 is 100 and 12.5 is 125000.
class Values : public DbTest { };

// Sends each amount through columns of different scales and expects the identical Money back, with
// no detour through floating point that could lose the last digits.
TEST_F(Values, NumericRoundTripsExactly)
{
    exec("CREATE TABLE N (ID INTEGER, M2 NUMERIC(15,2), M4 NUMERIC(18,4), M12 NUMERIC(12,2))");
    struct Case {
        const char *text;
        std::int64_t raw;
    };
    // 9999999999999.99 uses all 15 digits of NUMERIC(15,2). It has more digits than a double can
    // be relied on to keep at four decimals, so an inexact conversion would show here.
    const Case cases[] = {
        {"0.01", 100}, {"-0.01", -100},      {"9999999999999.99", 99999999999999900},
        {"0", 0},      {"1234.5", 12345000}, {"-9999999999.99", -99999999999900},
    };
    Statement ins(db);
    // The name :M stands twice, so one setParam feeds both M2 and M4.
    ins.setSql("INSERT INTO N (ID, M2, M4, M12) VALUES (:ID, :M, :M, :M12)");
    Statement sel(db);
    sel.setSql("SELECT M2, M4, M12 FROM N WHERE ID = :ID");
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Dereferenced without a test because every text in the table is a valid amount; a new
        // case must be one too. The raw value is checked first, so that a parsing error is not
        // taken for a database one.
        const Money m = *Money::parse(QString::fromLatin1(c.text));
        ASSERT_EQ(m.raw(), c.raw);
        ins.setParam("ID", ++id);
        ins.setParam("M", m);
        ins.setParam("M12", std::abs(c.raw) < 10000000000000 ? Value(m) : Value());
        ins.execute();
        sel.setParam("ID", id);
        sel.open();
        ASSERT_TRUE(sel.fetch());
        EXPECT_EQ(sel.value(0), Value(m));
        EXPECT_EQ(sel.value(1), Value(m));
        if (!sel.value(2).isNull()) {
            EXPECT_EQ(sel.value(2), Value(m));
        }
        // Closed at the end of each round because the same statement is opened again with the next
        // ID.
        sel.close();
    }
}

// A 4-decimal value bound into NUMERIC(15,2) is rounded by the server. Pinned here:
// Firebird rounds half away from zero when it lowers the scale.
TEST_F(Values, FourDecimalsIntoTwoArePinned)
{
    exec("CREATE TABLE N (ID INTEGER, M2 NUMERIC(15,2))");
    struct Case {
        std::int64_t raw;
        std::int64_t stored;
    };
    const Case cases[] = {
        {12345, 12300},   // 1.2345 -> 1.23
        {12350, 12400},   // 1.2350 -> 1.24 (half away)
        {12250, 12300},   // 1.2250 -> 1.23 (half away, not to even)
        {12349, 12300},   // 1.2349 -> 1.23
        {-12350, -12400}, // -1.2350 -> -1.24
        {5, 0},           // 0.0005 -> 0.00
        {50, 100},        // 0.0050 -> 0.01
    };
    Statement ins(db);
    // RETURNING hands back the value as stored, after the server's rounding, so no second query is
    // needed. It arrives in outputs() once execute() is done.
    ins.setSql("INSERT INTO N VALUES (:ID, :M) RETURNING M2");
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw);
        ins.setParam("ID", ++id);
        ins.setParam("M", Money::fromRaw(c.raw));
        ins.execute();
        EXPECT_EQ(ins.outputs().at(0), Value(Money::fromRaw(c.stored)));
    }
}

// Scales above four are rounded half-to-even to the fourth decimal on the way in.
TEST_F(Values, ScaleAboveFourRoundsHalfToEven)
{
    struct Case {
        const char *expr;
        std::int64_t raw;
    };
    // 1.00005 lies halfway between 1.0000 and 1.0001 and goes to the even 10000; 1.00015 goes up
    // to the even 10002. 1.000151 is past the half and simply rounds up. -1.00025 goes to -10002,
    // where rounding away from zero would give -10003.
    const Case cases[] = {
        {"CAST(1.00005 AS NUMERIC(18,5))", 10000},
        {"CAST(1.00015 AS NUMERIC(18,5))", 10002},
        {"CAST(1.000151 AS NUMERIC(18,6))", 10002},
        {"CAST(-1.00025 AS NUMERIC(18,5))", -10002},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expr);
        // RDB$DATABASE is the engine's one-row table, so the query yields exactly one value. The
        // cast keeps five or six decimals; the reduction to four happens when the result is
        // decoded into Money.
        EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(QLatin1String(c.expr))),
                  Value(Money::fromRaw(c.raw)));
    }
}

// One row holds a value of each column type, and the expected list follows the order of the
// SELECT. A column added to the table needs its parameter, its place in the SELECT and its
// expected value.
TEST_F(Values, EveryColumnTypeDecodes)
{
    exec("CREATE TABLE A (SM SMALLINT, I INTEGER, BI BIGINT, M NUMERIC(15,2), D DOUBLE PRECISION, "
         "F FLOAT, DT DATE, TM TIME, TS TIMESTAMP, C CHAR(5), V VARCHAR(500), BT BLOB SUB_TYPE TEXT, "
         "BB BLOB SUB_TYPE 0, B BOOLEAN)");
    Statement ins(db);
    ins.setSql("INSERT INTO A VALUES (:SM, :I, :BI, :M, :D, :F, :DT, :TM, :TS, :C, :V, :BT, :BB, :B)");
    // The length is given because the data begins with a zero byte; read as a C string it would be
    // empty.
    const QByteArray binary("\x00\x01\xff", 3);
    // Far longer than the VARCHAR column would take, with an accented letter at the very end, so a
    // text cut short or decoded in the wrong character set is noticed.
    const QString longText = QString(3000, QLatin1Char('x')) + QStringLiteral("é");
    ins.setParam("SM", -32768);
    ins.setParam("I", 2147483647);
    ins.setParam("BI", std::int64_t(-9000000000000000000));
    ins.setParam("M", Money::fromRaw(-12345600));
    ins.setParam("D", 0.1);
    // 1.5 is exact in single precision. A value such as 0.1 would come back from a FLOAT column
    // slightly different and fail the comparison.
    ins.setParam("F", 1.5);
    // Day zero of the engine's date count, where an offset error in the conversion would show.
    ins.setParam("DT", QDate(1858, 11, 17));
    ins.setParam("TM", QTime(23, 59, 58, 123));
    ins.setParam("TS", QDateTime(QDate(2024, 2, 29), QTime(12, 0, 1)));
    // CHAR(5) is padded with spaces by the engine; the expected value is "ab" without them.
    ins.setParam("C", QStringLiteral("ab"));
    ins.setParam("V", QStringLiteral("texte"));
    ins.setParam("BT", longText);
    ins.setParam("BB", binary);
    ins.setParam("B", 1);
    ins.execute();

    Statement s(db);
    s.setSql("SELECT SM, I, BI, M, D, F, DT, TM, TS, C, V, BT, BB, B, I * 2 AS TWICE FROM A");
    s.open();
    ASSERT_TRUE(s.fetch());
    // All integer widths come back as 64-bit integers, FLOAT as a double, and BOOLEAN as the
    // integer 1. TWICE is 2 × 2147483647 = 4294967294, which no longer fits in 32 bits.
    const std::vector<Value> expected = {std::int64_t(-32768),
                                         std::int64_t(2147483647),
                                         std::int64_t(-9000000000000000000),
                                         Money::fromRaw(-12345600),
                                         0.1,
                                         1.5,
                                         QDate(1858, 11, 17),
                                         QTime(23, 59, 58, 123),
                                         QDateTime(QDate(2024, 2, 29), QTime(12, 0, 1)),
                                         QStringLiteral("ab"),
                                         QStringLiteral("texte"),
                                         longText,
                                         binary,
                                         std::int64_t(1),
                                         std::int64_t(4294967294)};
    // Stops the test on a different count, as the loop indexes both lists with the same i.
    ASSERT_EQ(s.row().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(s.columns()[i].name.toStdString());
        EXPECT_EQ(s.row()[i], expected[i]);
    }
    EXPECT_FALSE(s.fetch());
}

// The table has no rows and the statement is never opened: the descriptions come from the SQL text
// alone.
TEST_F(Values, ColumnsAreDescribed)
{
    exec("CREATE TABLE T (ID INTEGER NOT NULL, NOM VARCHAR(40), M NUMERIC(15,2), DT DATE, C CHAR(3))");
    Statement s(db);
    s.setSql("SELECT t.ID, t.NOM AS LIBELLE, M, DT, C, ID + 1 AS NEXT_ID FROM T t");
    struct Expect {
        const char *name, *field, *relation;
        ValueType type;
        int size, scale;
        bool nullable;
    };
    // `name` is the label in the result and `field` the table's own column, so the alias gives
    // LIBELLE and NOM. Text columns carry their declared length, and amounts their scale. NEXT_ID
    // belongs to no table, and it is not nullable because ID is NOT NULL.
    const Expect expected[] = {
        {"ID", "ID", "T", ValueType::Integer, 0, 0, false},
        {"LIBELLE", "NOM", "T", ValueType::String, 40, 0, true},
        {"M", "M", "T", ValueType::Money, 0, 2, true},
        {"DT", "DT", "T", ValueType::Date, 0, 0, true},
        {"C", "C", "T", ValueType::String, 3, 0, true},
        {"NEXT_ID", nullptr, "", ValueType::Integer, 0, 0, false}, // the engine names expressions itself
    };
    const auto &cols = s.columns();
    ASSERT_EQ(cols.size(), std::size(expected));
    for (std::size_t i = 0; i < cols.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(cols[i].name, QLatin1String(expected[i].name));
        if (expected[i].field) {
            EXPECT_EQ(cols[i].field, QLatin1String(expected[i].field));
        }
        EXPECT_EQ(cols[i].relation, QLatin1String(expected[i].relation));
        EXPECT_EQ(cols[i].type, expected[i].type);
        EXPECT_EQ(cols[i].size, expected[i].size);
        EXPECT_EQ(cols[i].scale, expected[i].scale);
        EXPECT_EQ(cols[i].nullable, expected[i].nullable);
    }
    // Lookup goes by result label, whatever its case. NOM was renamed by the alias, so it is not
    // found and gives -1.
    EXPECT_EQ(s.columnIndex("libelle"), 1);
    EXPECT_EQ(s.columnIndex("NOM"), -1);
}

TEST_F(Values, TextConversionsOfValues)
{
    struct Case {
        Value v;
        const char *text;
    };
    // A null becomes an empty text, amounts lose their trailing zeros (125000 gives "12.5"), and
    // dates are written day first.
    const Case cases[] = {
        {Value(), ""},
        {std::int64_t(-12), "-12"},
        {Money::fromRaw(125000), "12.5"},
        {QDate(2026, 2, 1), "01/02/2026"},
        {QDateTime(QDate(2026, 2, 1), QTime(8, 5, 0)), "01/02/2026 08:05:00"},
        {QTime(8, 5, 9), "08:05:09"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.v.toString(), QLatin1String(c.text));
    EXPECT_EQ(Value(QStringLiteral("01/02/2026")).toDate(), QDate(2026, 2, 1));
    EXPECT_EQ(Value(QStringLiteral("12.5")).toMoney(), Money::fromRaw(125000));
    EXPECT_EQ(Value(QStringLiteral(" 42 ")).toInt(), 42);
    // Text that does not convert throws instead of giving zero or a null: a decimal comma, a day
    // that does not exist, letters for a number.
    EXPECT_THROW(Value(QStringLiteral("12,5")).toMoney(), ConversionError);
    EXPECT_THROW(Value(QStringLiteral("31/02/2026")).toDate(), ConversionError);
    EXPECT_THROW(Value(QStringLiteral("abc")).toInt(), ConversionError);
}

} // namespace
} // namespace gc::db::testing
