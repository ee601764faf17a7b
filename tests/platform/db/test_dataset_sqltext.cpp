// Where a server-side condition and a refresh key go in a select's text; switching a field's kind.

#include "test_dataset_fixture.h"

namespace gc::db::testing {
namespace {

// A condition already there is put in parentheses before the new one is added. Without them, A=1
// OR B=2 AND X=1 would bind the AND first and let through rows with A=1 whatever X is.
TEST(SqlCondition, GoesIntoTheWhereBeforeTheClausesThatFollowIt)
{
    // The expected texts also fix the details: a WHERE or ORDER BY inside a sub-select, a quoted
    // string or a comment is passed over, a line break before Group By becomes one space, and a
    // closing semicolon stays last.
    const struct {
        const char *select, *expected;
    } cases[] = {
        {"SELECT * FROM T", "SELECT * FROM T WHERE (X=1)"},
        {"SELECT * FROM T ORDER BY A", "SELECT * FROM T WHERE (X=1) ORDER BY A"},
        {"SELECT * FROM T WHERE A=1 OR B=2 ORDER BY A", "SELECT * FROM T WHERE (A=1 OR B=2) AND (X=1) ORDER BY A"},
        {"SELECT M.REG_ID, SUM(M.V) FROM M WHERE M.D > :D1\nGroup By M.REG_ID ORDER BY SUM(M.V) DESC",
         "SELECT M.REG_ID, SUM(M.V) FROM M WHERE (M.D > :D1) AND (X=1) Group By M.REG_ID ORDER BY SUM(M.V) DESC"},
        {"SELECT A, (SELECT MAX(B) FROM U WHERE U.K = T.K ORDER BY 1) FROM T",
         "SELECT A, (SELECT MAX(B) FROM U WHERE U.K = T.K ORDER BY 1) FROM T WHERE (X=1)"},
        {"SELECT * FROM T WHERE S = 'a ORDER BY b' -- WHERE\n",
         "SELECT * FROM T WHERE (S = 'a ORDER BY b') AND (X=1) -- WHERE\n"},
        {"SELECT * FROM T;", "SELECT * FROM T WHERE (X=1) ;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.select);
        EXPECT_EQ(SqlRowSource::addCondition(QString::fromLatin1(c.select), QStringLiteral("X=1")),
                  QString::fromLatin1(c.expected));
    }
    // A condition of blanks counts as none; adding it would give an empty pair of parentheses,
    // which is not valid SQL.
    EXPECT_EQ(SqlRowSource::addCondition(QStringLiteral("SELECT * FROM T"), QStringLiteral("  ")),
              QStringLiteral("SELECT * FROM T"));
}

// A row re-read by its key: the order goes, unless the rows it gives depend on it.
TEST(SqlCondition, ARowReadByItsKeyDropsTheOrderOnlyWhenNothingDependsOnIt)
{
    // With ROWS 2 the order decides which rows come back, so it stays, and so do the orders before
    // FOR UPDATE and after a UNION. An ORDER BY in a sub-select or a quoted string is not the
    // query's own. Where the order goes, the white space around it goes too.
    const struct {
        const char *select, *expected;
    } cases[] = {
        {"SELECT * FROM T WHERE (A=1) AND (K=:GC_KEY0) ORDER BY B.BON_NUM",
         "SELECT * FROM T WHERE (A=1) AND (K=:GC_KEY0)"},
        {"SELECT * FROM T\nWHERE K=1\norder by A, B DESC\n", "SELECT * FROM T\nWHERE K=1"},
        {"SELECT * FROM T WHERE K=1", "SELECT * FROM T WHERE K=1"},
        {"SELECT A, (SELECT FIRST 1 B FROM U ORDER BY B) FROM T WHERE K=1",
         "SELECT A, (SELECT FIRST 1 B FROM U ORDER BY B) FROM T WHERE K=1"},
        {"SELECT * FROM T WHERE S = 'x ORDER BY y' AND K=1", "SELECT * FROM T WHERE S = 'x ORDER BY y' AND K=1"},
        {"SELECT * FROM T WHERE K=1 ORDER BY A ROWS 2", "SELECT * FROM T WHERE K=1 ORDER BY A ROWS 2"},
        {"SELECT * FROM T WHERE K=1 ORDER BY A FOR UPDATE", "SELECT * FROM T WHERE K=1 ORDER BY A FOR UPDATE"},
        {"SELECT A FROM T WHERE K=1 UNION ALL SELECT A FROM U ORDER BY 1",
         "SELECT A FROM T WHERE K=1 UNION ALL SELECT A FROM U ORDER BY 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.select);
        EXPECT_EQ(SqlRowSource::withoutOrder(QString::fromLatin1(c.select)), QString::fromLatin1(c.expected));
    }
}

// The answer is the name that can stand before a column in this select: the alias, else the
// table's own name, else an empty text when the table is not read. Letter case does not matter in
// the search, so "articles" finds ARTICLES and gives A. In "BONS WHERE", the keyword is not taken
// for an alias.
TEST(SqlCondition, TheUpdatingTableIsFoundByItsAlias)
{
    const struct {
        const char *select, *table, *expected;
    } cases[] = {
        {"SELECT * FROM BONS_LIG", "BONS_LIG", "BONS_LIG"},
        {"SELECT F.*, A.DESIGN FROM BONS_LIG F JOIN ARTICLES A ON A.ART_ID = F.ART_ID", "BONS_LIG", "F"},
        {"SELECT F.*, A.DESIGN FROM BONS_LIG F JOIN ARTICLES A ON A.ART_ID = F.ART_ID", "articles", "A"},
        {"SELECT * FROM BONS AS B WHERE B.TP = 1", "BONS", "B"},
        {"SELECT * FROM BONS WHERE TP = 1", "BONS", "BONS"},
        {"SELECT * FROM X, BONS B LEFT JOIN T ON 1=1", "BONS", "B"},
        {"SELECT * FROM BONS", "TIERS", ""},
        // a sub-select of a column reads the same table under another alias
        {"SELECT B.*, (SELECT SUM(F.MONT_P) FROM BONS F WHERE F.TIERE_ID=B.TIERE_ID) AS P FROM BONS B", "BONS", "B"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlRowSource::tableQualifier(QString::fromLatin1(c.select), QString::fromLatin1(c.table)),
                  QString::fromLatin1(c.expected))
            << c.select;
}

// The source has a stored PRIX1 of 40 and the handler writes 99, so the value read tells which
// kind is in force.
TEST(FieldKind, SwitchesBetweenStoredAndCalculatedBeforeEachOpen)
{
    Dataset ds(QStringLiteral("ARTICLES"));
    ds.setRowSource(memoryRows({{"ART_ID", ValueType::Integer}, {"PRIX1", ValueType::Money}}, {{1, 40}}));
    Field &prix = ds.addField(QStringLiteral("PRIX1"), FieldKind::Calculated, ValueType::Money);
    ds.onCalcFields = [](Dataset &d) { d.fieldByName(QStringLiteral("PRIX1")).setAsInteger(99); };
    // Calculated comes twice so that the change is tried in both directions on the same field
    // object.
    for (FieldKind k : {FieldKind::Calculated, FieldKind::Data, FieldKind::Calculated}) {
        // In the first round the dataset has not been opened yet, so close() has to accept that.
        ds.close();
        prix.setKind(k);
        ds.open();
        EXPECT_EQ(prix.asInteger(), k == FieldKind::Data ? 40 : 99);
        // Refused while open even in the round where the field already is of kind Data.
        EXPECT_THROW(prix.setKind(FieldKind::Data), UsageError) << "not while open";
    }
}

} // namespace
} // namespace gc::db::testing
