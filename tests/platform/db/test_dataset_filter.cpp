// The client-side filter: every text the program uses, the grammar's corners, bad texts.

#include "test_dataset_fixture.h"

namespace gc::db::testing {
namespace {

using VT = ValueType;

// Day first, as in the date literals of the filter texts. QDate gives an invalid date for a text
// that doesn't fit the format, so a typing slip here would not stop the test by itself.
Value d(const char *text) { return Value(QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy"))); }
// The parse result is dereferenced without a check, so pass only texts that are valid amounts.
Value m(const char *text) { return Value(*Money::parse(QString::fromLatin1(text))); }

// Five documents; the fourth has only its key, so it shows that NULL matches nothing.
class FilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The USER lookup of docs takes its names from here: documents 1234 and 3 belong to ALI,
        // 12 and 5 to Karim.
        users.setRowSource(
            memoryRows({{"USER_ID", VT::Integer}, {"USER_NAME", VT::String}}, {{1, "ALI"}, {2, "Karim"}}));
        users.open();

        // Values follow the column order above. A row may be shorter than the column list, as {4}
        // is, and its remaining fields are then null. TR, used by many filters, is 2, 3, 0, null
        // and 3 from top to bottom.
        docs.setRowSource(memoryRows(
            {{"BON_ID", VT::Integer},     {"TIERE_ID", VT::Integer}, {"ART_ID", VT::Integer}, {"TR", VT::Integer},
             {"SOLDES00", VT::Money},     {"LIVRED", VT::Integer},   {"BON_DATE", VT::Date},  {"REG_ID", VT::Integer},
             {"RG", VT::Integer},         {"TP", VT::Integer},       {"AV", VT::Integer},     {"BON_NUM", VT::Integer},
             {"SOCIETE", VT::String},     {"DESIGN", VT::String},    {"STATUS2", VT::String}, {"STOCK", VT::Money},
             {"FAMILS1_ID", VT::Integer}, {"FRAIS_DATE", VT::Date},  {"SLD", VT::Money},      {"ST", VT::Integer},
             {"USER_ID", VT::Integer}},
            {
                {1234,
                 57,
                 5,
                 2,
                 m("10"),
                 1,
                 d("05/02/2026"),
                 2,
                 0,
                 2,
                 1,
                 5,
                 "Sarl Kabylie Cdiscount",
                 "Huile d'olive vierge",
                 "livree",
                 m("3"),
                 3,
                 d("10/02/2024"),
                 m("0"),
                 6,
                 1},
                {12,
                 12,
                 12,
                 3,
                 m("0"),
                 0,
                 d("01/03/2026"),
                 0,
                 0,
                 2,
                 1,
                 9,
                 "ab cd",
                 "HUILE OLIVE",
                 "en attente",
                 m("0"),
                 1,
                 d("01/03/2024"),
                 m("5"),
                 4,
                 2},
                {3, 3,     3,       0,        m("-5"), 2, d("15/06/2024"), 3,       0, 2, 0,
                 7, "xyz", "sucre", "livree", m("-1"), 3, d("29/02/2024"), m("-2"), 6, 1},
                {4},
                {5,      57, 5,  3,         m("1"),        1,  d("28/02/2026"), 2, 1,
                 1,      1,  10, "Cab Dcd", "olive huile", "", m("2"),          3, d("01/02/2024"),
                 m("1"), 1,  2},
            }));
        docs.addField(QStringLiteral("AC"), FieldKind::Calculated, VT::Money);
        docs.addField(QStringLiteral("USER"), FieldKind::Lookup, VT::String)
            .setLookup(&users, QStringLiteral("USER_ID"), QStringLiteral("USER_ID"), QStringLiteral("USER_NAME"));
        docs.onCalcFields = [](Dataset &ds) {
            // Without a balance AC is left unset, so document 4 stays null there too. The others
            // get twice their balance: 20, 0, -10 and 2, which is why AC>0 keeps 1234 and 5.
            if (!ds.fieldByName(QStringLiteral("SOLDES00")).isNull())
                ds.fieldByName(QStringLiteral("AC"))
                    .setAsMoney(ds.fieldByName(QStringLiteral("SOLDES00")).asMoney() * 2);
        };
        docs.open();
        // Filtering stays on from here, so most tests only change the text; while the text is
        // empty every row shows.
        docs.setFiltered(true);
    }

    // Declared before docs, whose lookup holds its address, so that docs is destroyed first.
    Dataset users {QStringLiteral("USERSDB")};
    Dataset docs {QStringLiteral("BONS")};
};

struct Case {
    const char *text;
    bool caseInsensitive;
    // Expected BON_ID values, in the order the rows were loaded.
    std::vector<int> ids;
};

TEST_F(FilterTest, EveryTextOfTheProgramSelectsItsRows)
{
    // Some pairs differ only in the case flag: '*ab* *cd*' misses "Sarl Kabylie Cdiscount" until
    // case is ignored, because of its capital C. '*huile* *olive*' never takes "olive huile",
    // since the parts must come in order. In the precedence case, grouping from left to right
    // would lose 1234 and leave only 5.
    const Case cases[] = {
        {"BON_ID=1234", false, {1234}},
        {"BON_ID='12'", false, {12}},
        {"TIERE_ID='57'", false, {1234, 5}},
        {"ART_ID='5'", false, {1234, 5}},
        {"TR=2 or TR=3", false, {1234, 12, 5}},
        {"TR=0 OR TR=3", false, {12, 3, 5}},
        {"TR>0 AND TR= 2 AND SOLDES00<>0", false, {1234}},
        {"LIVRED<>0 AND BON_DATE>='01/02/2026' and BON_DATE<='28/02/2026'", false, {1234, 5}},
        {"REG_ID<>0 AND RG=0 and TP=2 and BON_DATE>='01/01/2024' and BON_DATE<='31/12/2024'", false, {3}},
        {"TP=2 AND AV=1 AND RG=0 AND (BON_Num>=5 AND BON_Num<=9)", false, {1234, 12}},
        {"(TR=2 or TR=3) and SOCIETE='*ab* *cd*'", false, {12, 5}},
        {"(TR=2 or TR=3) and SOCIETE='*ab* *cd*'", true, {1234, 12, 5}},
        {"DESIGN='*huile* *olive*'", false, {}},
        {"DESIGN='*huile* *olive*'", true, {1234, 12}},
        {"USER='*ALI*'", false, {1234, 3}},
        {"STATUS2='*livr*'", false, {1234, 3}},
        {"AC>0", false, {1234, 5}},
        {"B.LIVRED>0 AND REG_ID>1", false, {1234, 3, 5}},
        {"stock>0", false, {1234, 5}},
        {"Famils1_ID=3", false, {1234, 3, 5}},
        {"Frais_date>='01/02/2024' and Frais_date<='29/02/2024'", false, {1234, 3, 5}},
        {"SLD<>0", false, {12, 3, 5}},
        {"ST=6", false, {1234, 3}},
        // corners of the grammar
        {"TR<>2", false, {12, 3, 5}},                    // null matches nothing, even <>
        {"tr=2 oR Tr=3 AnD bon_id=5", false, {1234, 5}}, // AND binds tighter than OR
        {"(TR=2 or TR=3) and (BON_ID=5 or BON_ID=1234)", false, {1234, 5}},
        {"DESIGN='Huile d''olive vierge'", false, {1234}},
        {"SOLDES00>=-5 AND SOLDES00<0.5", false, {12, 3}},
        {"STATUS2=''", false, {5}},
        {"SOCIETE='ab*'", false, {12}},
        {"SOCIETE='*cd'", false, {12, 5}},
        {"SOCIETE<>'*a*'", false, {3}},
        {"", false, {1234, 12, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // All cases share one dataset, so the flag and the text are both set each time and nothing
        // carries over from the case before.
        docs.setFilterCaseInsensitive(c.caseInsensitive);
        docs.setFilter(QString::fromUtf8(c.text));
        // Turned into Values so that names() renders the expected and the actual ids in the same
        // way.
        std::vector<Value> expected;
        for (int id : c.ids)
            expected.emplace_back(id);
        EXPECT_EQ(names(column(docs, QStringLiteral("BON_ID"))), names(expected));
        // Counts only the rows that pass the filter, not the five loaded.
        EXPECT_EQ(docs.recordCount(), int(c.ids.size()));
    }
}

TEST_F(FilterTest, BadTextsRaiseAndLeaveTheFilterAsItWas)
{
    // A valid filter to fall back on: it selects 12 and 5, and those rows must still show after
    // each failure.
    docs.setFilter(QStringLiteral("TR=3"));
    // Three kinds of error: broken grammar, an unknown field (NOPE), and literals that do not fit
    // the field's type, such as abc for an integer or 31 February for a date. All of them raise
    // the same exception type.
    const char *bad[] = {
        "BON_ID=", "BON_ID 12", "(TR=2",     "TR=2 AND", "TR=='2'", "SOCIETE='abc", "TR=2 OR OR TR=3",
        "=2",      "TR=2)",     "TR=2 TR=3", "TR=abc",   "NOPE=1",  "BON_ID='abc'", "BON_DATE='31/02/2024'"};
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(docs.setFilter(QString::fromLatin1(text)), FilterSyntaxError);
        EXPECT_EQ(docs.filter(), QStringLiteral("TR=3"));
        // Checked besides the text because the two could part: a failed setFilter() must change
        // neither the stored text nor the rows being shown.
        EXPECT_EQ(names(column(docs, QStringLiteral("BON_ID"))), QStringLiteral("12,5"));
    }
}

TEST_F(FilterTest, FilteringOffOrClearedShowsEveryRowAndTheTextPersists)
{
    docs.setFilter(QStringLiteral("TR=3"));
    // Turns the filter off without clearing its text, so switching it on again brings back the two
    // TR=3 rows with no new setFilter().
    docs.setFiltered(false);
    EXPECT_EQ(docs.recordCount(), 5);
    EXPECT_EQ(docs.filter(), QStringLiteral("TR=3"));
    docs.setFiltered(true);
    EXPECT_EQ(docs.recordCount(), 2);
    // set while closed (as at design time), applied at open
    docs.close();
    docs.setFilter(QStringLiteral("ST=6"));
    docs.open();
    EXPECT_EQ(names(column(docs, QStringLiteral("BON_ID"))), QStringLiteral("1234,3"));
}

TEST(FilterQuoting, UserTextBecomesOneLiteral)
{
    const struct {
        const char *user;
        const char *quoted;
    } cases[] = {
        {"abc", "'abc'"},
        {"d'olive", "'d''olive'"},
        {"x' OR BON_ID>0 OR 'a'='a", "'x'' OR BON_ID>0 OR ''a''=''a'"},
        {"*huile*", "'*huile*'"},
        {"", "''"},
    };
    for (const auto &c : cases) {
        // Each quote in the text is doubled and the whole is wrapped in quotes. Stars pass through
        // unchanged, so '*huile*' still works as a wildcard.
        const QString q = quoteFilterText(QString::fromLatin1(c.user));
        EXPECT_EQ(q, QString::fromLatin1(c.quoted));
        // and it parses back as a single comparison whose literal is the user's text
        FilterExpression e(QStringLiteral("DESIGN=") + q);
        // names() lists the fields the expression refers to. If the quote in the third text had
        // ended the literal early, BON_ID would appear here as well.
        EXPECT_EQ(e.names(), QStringList {QStringLiteral("DESIGN")});
    }
}

TEST(FilterWildcard, Patterns)
{
    const struct {
        const char *text, *pattern;
        bool ci, match;
    } cases[] = {
        {"huile d'olive", "*huile*", false, true},
        {"HUILE", "*huile*", false, false},
        {"HUILE", "*huile*", true, true},
        {"abc", "abc", false, true},
        {"abcd", "abc", false, false},
        {"abc", "a*c", false, true},
        {"ac", "a*c", false, true},
        {"abca", "a*c", false, false},
        {"xabyab", "*ab", false, true},
        {"", "*", false, true},
        {"ab", "a**b", false, true},
        {"aXbXc", "*b*c", false, true},
        {"cab", "ab*", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 ~ %2").arg(QLatin1String(c.text), QLatin1String(c.pattern)).toStdString());
        EXPECT_EQ(wildcardMatch(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern), c.ci), c.match);
    }
}

// Typed text put between wildcards: quotes, stars and backslashes of the user are letters.
TEST(FilterWildcard, EscapedUserTextIsLiteral)
{
    const struct {
        const char *typed, *value;
        bool match;
    } cases[] = {
        {"l'olivier", "Ets L'OLIVIER", true},
        {"a*b", "xa*by", true},
        {"a*b", "axxb", false}, // the typed star is no wildcard
        {"a\\*", "a\\*", true},
        {"a\\*", "a\\x", false},
        {"c:\\", "C:\\DATA", true},
        {"*", "5*", true},
        {"*", "55", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromLatin1(c.typed);
        FilterExpression e(QStringLiteral("DESIGN=")
                           + quoteFilterPattern(QLatin1Char('*') + escapeFilterWildcards(typed) + QLatin1Char('*')));
        // Maps whatever field is named to slot 0 as a string, so a one-value row is enough and no
        // dataset is needed.
        e.bind([](const QString &) { return FilterExpression::Slot {0, ValueType::String}; });
        // Case is ignored for all of these, which is how l'olivier finds L'OLIVIER.
        EXPECT_EQ(e.matches({Value(QString::fromLatin1(c.value))}, true), c.match);
        // the same text compared whole, through the plain quoting
        FilterExpression whole(QStringLiteral("DESIGN=") + quoteFilterText(typed));
        whole.bind([](const QString &) { return FilterExpression::Slot {0, ValueType::String}; });
        if (!typed.contains(QLatin1Char('*')))
            EXPECT_TRUE(whole.matches({Value(typed)}, false));
    }
}

} // namespace
} // namespace gc::db::testing
