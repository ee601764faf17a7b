// Reading the built-in schema scripts: statements with their directives, and the catalogue
// of creation statements the update run and the column repair draw from.
#include "core/database/schema.h"
#include "tests/support/printers.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using gc::core::parseScript;
using gc::core::SchemaCatalogue;
using gc::core::SchemaDb;

namespace {

// Each expected item pairs the directives with the statement they precede. An empty statement
// stands for directives left over at the end of the script.
struct ParseCase {
    const char *name;
    const char *text;
    std::vector<std::pair<QStringList, QString>> items;
};

class ParseScript : public ::testing::TestWithParam<ParseCase> { };

TEST_P(ParseScript, KeepsDirectivesWithTheirStatement)
{
    const ParseCase &c = GetParam();
    const auto items = parseScript(QString::fromUtf8(c.text));
    // Both lists are indexed together below, so a difference in length has to stop the test first.
    ASSERT_EQ(items.size(), c.items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].directives, c.items[i].first) << i;
        EXPECT_EQ(items[i].sql, c.items[i].second) << i;
    }
}

// Expected statements come without their terminator, and SET TERM lines give no item of their own.
// In the first case "-- @step 21" stands before SET TERM and "-- strict" after it, yet both reach
// the block, and the script yields two items. A plain line comment such as "-- strict" is kept
// like an @ directive, while a block comment is dropped. The procedure case has semicolons inside
// its body without any SET TERM and must still stay one statement.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseScript,
    ::testing::Values(
        ParseCase {"DirectivesBeforeSetTermReachTheBlock",
                   "-- @step 21\nSET TERM ^ ;\n\n-- strict\nEXECUTE BLOCK AS BEGIN END^\n\nSET TERM ; ^\n\n"
                   "-- @install X\nDROP TABLE T;\n",
                   {{{"-- @step 21", "-- strict"}, "EXECUTE BLOCK AS BEGIN END"}, {{"-- @install X"}, "DROP TABLE T"}}},
        ParseCase {"TrailingDirectivesAfterTheLastStatement",
                   "DROP TABLE T;\n-- @install-all\n\n-- @step 27\n-- @action notice-done\n",
                   {{{}, "DROP TABLE T"}, {{"-- @install-all", "-- @step 27", "-- @action notice-done"}, ""}}},
        ParseCase {"CommentInsideABodyIsNotADirective",
                   "CREATE OR ALTER PROCEDURE P AS\nBEGIN\n  -- @install X\n  EXIT;\nEND;\n",
                   {{{}, "CREATE OR ALTER PROCEDURE P AS\nBEGIN\n  -- @install X\n  EXIT;\nEND"}}},
        ParseCase {"SameStatementTwiceKeepsEachItsOwnDirectives",
                   "-- @step 19\nALTER TABLE A DROP CONSTRAINT F;\n\n-- @step 25\nALTER TABLE A DROP CONSTRAINT F;\n",
                   {{{"-- @step 19"}, "ALTER TABLE A DROP CONSTRAINT F"},
                    {{"-- @step 25"}, "ALTER TABLE A DROP CONSTRAINT F"}}},
        ParseCase {"BlockCommentBeforeAStatementIsDropped",
                   "/* heading */\nCREATE TABLE T (\n    A INTEGER\n);\n",
                   {{{}, "CREATE TABLE T (\n    A INTEGER\n)"}}}),
    [](const auto &info) { return std::string(info.param.name); });

// The name comes back in upper case (num_lock gives NUM_LOCK) and a leading block comment is
// skipped. ALTER TABLE counts as creating an object only when it adds a constraint, and then the
// name is the constraint's, not the table's. Adding a column or granting a right gives an empty
// name.
TEST(SchemaCatalogue, FindsObjectsByTheHeadOfTheirStatement)
{
    const struct {
        const char *sql;
        const char *name;
    } cases[] = {
        {"CREATE GENERATOR BONS_BON_ID_GEN", "BONS_BON_ID_GEN"},
        {"CREATE DOMAIN MONY AS NUMERIC(15,2)", "MONY"},
        {"CREATE TABLE num_lock (\n A INTEGER\n)", "NUM_LOCK"},
        {"CREATE UNIQUE INDEX IDX_A ON T (A)", "IDX_A"},
        {"CREATE INDEX IDX_B ON T (B)", "IDX_B"},
        {"ALTER TABLE BONS ADD CONSTRAINT UQ_BONS UNIQUE (BON_ID, TP, AV)", "UQ_BONS"},
        {"/* keys */\nCREATE OR ALTER TRIGGER BI_X FOR X ACTIVE BEFORE INSERT POSITION 0 AS BEGIN END", "BI_X"},
        {"CREATE OR ALTER PROCEDURE MAJ_SLD (V INTEGER) AS BEGIN END", "MAJ_SLD"},
        {"ALTER TABLE BONS ADD ESCTTC MONY", ""},
        {"GRANT ALL ON WEB_USERS TO PUBLIC", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SchemaCatalogue::objectName(QString::fromUtf8(c.sql)), QString::fromUtf8(c.name)) << c.sql;
}

TEST(SchemaCatalogue, TakesAColumnDefinitionFromItsTableLine)
{
    const SchemaCatalogue &g = SchemaCatalogue::of(SchemaDb::Gestion);
    // simplified() folds runs of spaces and line breaks, so the alignment of columns in the script
    // does not matter to the comparison.
    EXPECT_EQ(g.addColumnStatement(QStringLiteral("BONS"), QStringLiteral("ESCTTC")).simplified(),
              QStringLiteral("ALTER TABLE BONS ADD ESCTTC MONY DEFAULT 0 NOT NULL"));
    // Table and column are looked up whatever their case, and the statement is built in upper
    // case.
    EXPECT_EQ(g.addColumnStatement(QStringLiteral("tiers"), QStringLiteral("user_id2")).simplified(),
              QStringLiteral("ALTER TABLE TIERS ADD USER_ID2 SMALLINT"));
    // A name that is no column of the table, or a table that is not known, gives an empty
    // statement. The script test below relies on this to detect a wrong name.
    EXPECT_TRUE(g.addColumnStatement(QStringLiteral("BONS"), QStringLiteral("PK_BONS")).isEmpty());
    EXPECT_TRUE(g.addColumnStatement(QStringLiteral("NOPE"), QStringLiteral("A")).isEmpty());
    // The seed is apart: the update run's "install everything" never adds rows.
    ASSERT_FALSE(g.seedStatements().isEmpty());
    // Whole statement texts are compared. The assertion before the loop keeps it from passing on
    // an empty seed.
    for (const QString &seed : g.seedStatements())
        EXPECT_FALSE(g.creationStatements().contains(seed)) << qPrintable(seed.left(80));
}

// Every object and column that the update run, the recomputations and the column repair name
// exists in the creation scripts of the database they name it on.
TEST(SchemaCatalogue, EveryNameInTheUpdateScriptsIsDefined)
{
    static const QRegularExpression onDb(QStringLiteral(R"(^--\s*@on\s+(\w+))"));
    // White space is required after the keyword, so "-- @install-all", which names no object, does
    // not match. The name must also end the line.
    static const QRegularExpression install(QStringLiteral(R"(^--\s*@(?:install|replace)\s+(\w+)$)"));
    static const QRegularExpression addColumn(QStringLiteral(R"(^--\s*@add-column\s+(\w+)\.(\w+)$)"));
    for (const char *file :
         {"gestion/update/update_run.sql", "gestion/update/recompute.sql", "gestion/update/column_repair.sql"}) {
        // An @on directive holds for the lines that follow it, across statements, until the next
        // one. Each file starts again on Gestion.
        SchemaDb db = SchemaDb::Gestion;
        int names = 0;
        // Directives after the last statement come back as an item with empty SQL, so the names in
        // them are checked too.
        for (const auto &item : parseScript(gc::core::schemaScript(QString::fromUtf8(file)))) {
            for (const QString &line : item.directives) {
                if (const auto m = onDb.match(line); m.hasMatch()) {
                    // An unknown database name ends the test, since later names would be looked up
                    // in the wrong catalogue.
                    ASSERT_TRUE(gc::core::schemaDbFromName(m.captured(1), &db)) << qPrintable(line);
                } else if (const auto m = install.match(line); m.hasMatch()) {
                    EXPECT_TRUE(SchemaCatalogue::of(db).hasObject(m.captured(1))) << file << ": " << qPrintable(line);
                    ++names;
                } else if (const auto m = addColumn.match(line); m.hasMatch()) {
                    EXPECT_FALSE(SchemaCatalogue::of(db).addColumnStatement(m.captured(1), m.captured(2)).isEmpty())
                        << file << ": " << qPrintable(line);
                    ++names;
                }
            }
        }
        // If the patterns stopped matching the directives, the loops above would check nothing and
        // still pass. These two files must therefore yield more than 10 names each; recompute.sql
        // is held to no minimum.
        if (QByteArray(file).contains("update_run") || QByteArray(file).contains("column_repair")) {
            EXPECT_GT(names, 10) << file;
        }
    }
}

} // namespace
