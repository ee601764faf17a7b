// Order, Locate, bookmarks, field links, lookups and data sources over in-memory rows.

#include "test_dataset_fixture.h"

namespace gc::db::testing {
namespace {

using VT = ValueType;

// Takes day, month and year in that order. A text of another shape gives an invalid date, not an
// error.
Value d(const char *text) { return Value(QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy"))); }

class ArticlesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows hold ties on purpose: rows 1 and 5 cost 50, rows 2 and 3 cost 300, and three
        // share a date. The names differ in letter case, and row 3 alone has a negative ST. Many
        // expected lists below depend on these values.
        src = memoryRows({{"ART_ID", VT::Integer},
                          {"REFER", VT::String},
                          {"DESIGN", VT::String},
                          {"ST", VT::Integer},
                          {"PRIX", VT::Money},
                          {"BON_DATE", VT::Date},
                          {"FAM_ID", VT::Integer}},
                         {{1, "R10", "Sucre", 0, 50, d("02/01/2024"), 1},
                          {2, "r20", "huile", 0, 300, d("01/01/2024"), 2},
                          {3, "R30", "Huile d'olive", -1, 300, d("01/01/2024"), 2},
                          {4, "X1", "café", 0, 120, d("03/01/2024"), 1},
                          {5, "R2", "Sel", 0, 50, d("01/01/2024"), 3}});
        ds.setRowSource(src);
        // Bookmarks and refreshes find a row again by this key.
        ds.setKeyFields(QStringLiteral("ART_ID"));
        ds.addField(QStringLiteral("MARGE1"), FieldKind::Calculated, VT::Money);
        // Row 1 costs 50, so its margin is 950. The margin runs opposite to the price, which the
        // sorting cases use.
        ds.onCalcFields = [](Dataset &a) {
            a.fieldByName(QStringLiteral("MARGE1"))
                .setAsMoney(Money::fromInt(1000) - a.fieldByName(QStringLiteral("PRIX")).asMoney());
        };
        ds.open();
    }
    QString ids() { return names(column(ds, QStringLiteral("ART_ID"))); }

    // Kept beside the dataset so that a test can change the stored rows directly; the dataset sees
    // the change at its next refresh.
    std::shared_ptr<MemoryRowSource> src;
    Dataset ds {QStringLiteral("ARTICLES")};
};

// A field answers to its column name and to its full name, the dataset's name followed by the
// column's, with letter case and surrounding blanks ignored. For an unknown name findField returns
// null and fieldByName throws.
TEST_F(ArticlesTest, FieldNamesIgnoreCase)
{
    for (const char *n : {"art_id", "ART_ID", "Art_Id", "ARTICLESART_ID", "articlesart_id", " art_id "})
        EXPECT_EQ(ds.findField(QString::fromLatin1(n)), &ds.fieldByName(QStringLiteral("ART_ID"))) << n;
    EXPECT_EQ(ds.fieldByName(QStringLiteral("marge1")).name(), QStringLiteral("ARTICLESMARGE1"));
    EXPECT_EQ(ds.findField(QStringLiteral("NOPE")), nullptr);
    EXPECT_THROW(ds.fieldByName(QStringLiteral("NOPE")), UsageError);
}

// Reports ask for the same names row after row, each from a string they keep: a kept string
// finds what it names now, after the string changed or the fields did.
TEST_F(ArticlesTest, AKeptNameFindsWhatItNamesNow)
{
    QString name = QString::fromLatin1("prix");
    Field *prix = &ds.fieldByName(QStringLiteral("PRIX"));
    EXPECT_EQ(ds.findField(name), prix);
    EXPECT_EQ(ds.findField(name), prix) << "asked again";
    // When nothing else shares the buffer, data() writes in place: address and length stay the
    // same and only the letters differ. A lookup that remembered a string by its address alone
    // would still answer PRIX.
    name.data()[0] = u'g'; // changed where it stands: "grix"
    EXPECT_EQ(ds.findField(name), nullptr);
    name = QString::fromLatin1("ST");
    EXPECT_EQ(ds.findField(name), &ds.fieldByName(QStringLiteral("ST")));
    // Now the length changes while the first letter stays, so the length must count as well.
    name.resize(1); // "S"
    EXPECT_EQ(ds.findField(name), nullptr);
    // A string over characters it does not own, changed under it.
    QChar letters[] = {u'P', u'R', u'I', u'X'};
    // fromRawData copies nothing, so both temporary strings point at the same array with the same
    // length. The second must still miss, because the letters now read GRIX.
    EXPECT_EQ(ds.findField(QString::fromRawData(letters, 4)), prix);
    letters[0] = u'G';
    EXPECT_EQ(ds.findField(QString::fromRawData(letters, 4)), nullptr);

    // A name not found, then a field of that name: found.
    const QString later = QString::fromLatin1("MARGE2");
    // This miss must not be remembered past the addField below, or the new field would stay hidden
    // from the same string.
    EXPECT_EQ(ds.findField(later), nullptr);
    ds.close();
    ds.addField(QStringLiteral("MARGE2"), FieldKind::Calculated, VT::Money);
    ds.open();
    ASSERT_NE(ds.findField(later), nullptr);
    EXPECT_EQ(ds.findField(later)->fieldName(), QStringLiteral("MARGE2"));
    // Its name as another string of other letters' case: the same field.
    EXPECT_EQ(ds.findField(QString::fromLatin1("marge2")), ds.findField(later));
}

// Rows that compare equal keep the order of the source. On PRIX, rows 1 and 5 (50) come first,
// then 4 (120), then 2 and 3 (300), giving 1,5,4,2,3. On MARGE1 the groups turn round but each
// keeps its inner order: 2,3,4,1,5.
TEST_F(ArticlesTest, OrderOnSeveralFieldsIncludingACalculatedOneIsStable)
{
    const struct {
        const char *index, *ids;
    } cases[] = {
        {"PRIX", "1,5,4,2,3"},
        {"prix;ART_ID", "1,5,4,2,3"},
        {"BON_DATE;PRIX", "5,2,3,1,4"},
        {"MARGE1", "2,3,4,1,5"}, // calculated
        {"marge1;DESIGN", "2,3,4,5,1"},
        {"DESIGN", "4,2,3,5,1"}, // letter case ignored
        {"FAM_ID;BON_DATE;ART_ID", "1,4,2,3,5"},
        {"", "1,2,3,4,5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        ds.setIndexFieldNames(QString::fromLatin1(c.index));
        EXPECT_EQ(ds.indexFieldNames(), QString::fromLatin1(c.index)) << "reads back exactly as set";
        EXPECT_EQ(ids(), QString::fromLatin1(c.ids));
    }
    // The last case left the index empty, and the refused name must leave it that way.
    EXPECT_THROW(ds.setIndexFieldNames(QStringLiteral("NOPE")), UsageError);
    EXPECT_EQ(ds.indexFieldNames(), QString());
}

// A calculation of its own row only runs once per row when the data says so (a report walks its
// rows several times), and again once the row changed; otherwise at every move, as ever.
TEST_F(ArticlesTest, ARowCalculationRunsOncePerRowWhenItReadsOnlyItsRow)
{
    int runs = 0;
    // A copy of the fixture's handler, taken before the next statement replaces it, so the
    // counting handler can still call it.
    const auto calc = ds.onCalcFields.function();
    ds.onCalcFields = [&](Dataset &a) {
        ++runs;
        calc(a);
    };
    const auto walkTwice = [&] {
        QStringList margins;
        for (int pass = 0; pass < 2; ++pass)
            for (ds.first(); !ds.eof(); ds.next())
                margins << ds.fieldByName(QStringLiteral("MARGE1")).asString();
        return margins.join(u',');
    };
    const QString expected = QStringLiteral("950,700,700,880,950,950,700,700,880,950");
    runs = 0;
    EXPECT_EQ(walkTwice(), expected);
    // Two passes over five rows make ten moves, and each one calculates.
    EXPECT_GE(runs, 10) << "at every move";

    ds.close();
    ds.setCalcOncePerRow(true);
    ds.open();
    // Reset after the open, so that only calculations made by the two passes count. Five at most
    // means the second pass used the kept values.
    runs = 0;
    EXPECT_EQ(walkTwice(), expected);
    EXPECT_LE(runs, 5) << "once per row";

    ds.first();
    ds.edit();
    ds.fieldByName(QStringLiteral("PRIX")).setAsInteger(100);
    ds.post();
    // Leaving the row and coming back shows that the value kept for it was renewed: 1000 - 100 =
    // 900, not the earlier 950.
    ds.last();
    ds.first();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("MARGE1")).asString(), QStringLiteral("900")) << "the row changed";
}

TEST_F(ArticlesTest, APostedRowMovesToItsPlaceButAWalkSeesEachRowOnce)
{
    // By price the rows stand 1,5,4,2,3. At 1000, row 1 becomes the dearest and goes last.
    ds.setIndexFieldNames(QStringLiteral("PRIX"));
    ds.first();
    ds.edit();
    ds.fieldByName(QStringLiteral("PRIX")).setAsInteger(1000);
    ds.post();
    EXPECT_EQ(ids(), QStringLiteral("5,4,2,3,1"));

    // renumbering the sort field from the first row to the last, posting each
    ds.setIndexFieldNames(QStringLiteral("ST;PRIX"));
    int n = 0;
    QStringList visited;
    for (ds.first(); !ds.eof(); ds.next()) {
        visited << ds.fieldByName(QStringLiteral("ART_ID")).asString();
        ds.edit();
        // The values go down from 9 to 5, so each posted row belongs after all the rows not yet
        // visited. If it moved there at once, next() would find the end after the first row. The
        // view therefore settles only after the walk, and then reads in reverse: 1,2,4,5,3.
        ds.fieldByName(QStringLiteral("ST")).setAsInteger(10 - ++n);
        ds.post();
    }
    EXPECT_EQ(visited.join(QLatin1Char(',')), QStringLiteral("3,5,4,2,1"));
    EXPECT_EQ(ids(), QStringLiteral("1,2,4,5,3"));
}

TEST_F(ArticlesTest, LocateWithEachOption)
{
    // Sorted by ART_ID, record number and ART_ID are the same, so record 5 below is also article
    // 5.
    ds.setIndexFieldNames(QStringLiteral("ART_ID"));
    const struct {
        const char *fields;
        std::vector<Value> values;
        LocateOptions options;
        int found; // ART_ID, 0 when not found
    } cases[] = {
        {"ART_ID", {3}, 0, 3},
        {"ART_ID", {"4"}, 0, 4}, // text coerced to the field's type
        {"ART_ID", {"abc"}, 0, 0},
        {"ART_ID;ST", {3, -1}, 0, 3},
        {"art_id;st", {2, -1}, 0, 0},
        {"REFER", {"r20"}, 0, 2},
        {"REFER", {"R20"}, 0, 0},
        {"REFER", {"R20"}, CaseInsensitive, 2},
        {"DESIGN", {"huile"}, PartialKey, 2},
        {"DESIGN", {"HUILE D"}, CaseInsensitive | PartialKey, 3},
        {"DESIGN", {"Huile"}, PartialKey, 3},
        {"DESIGN", {"Huile"}, 0, 0},
        {"PRIX", {"30"}, PartialKey, 2}, // prefix of a number's text
        {"PRIX", {Value(Money::fromInt(120))}, 0, 4},
        {"PRIX", {"120.00"}, 0, 4},
        {"BON_DATE", {"03/01/2024"}, 0, 4},
        {"MARGE1", {950}, 0, 1}, // calculated
        {"DESIGN", {Value()}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields);
        // Starting on the last row shows that the search covers rows before the cursor, since the
        // matches are rows 1 to 4, and makes a cursor moved by a failed search visible.
        ds.setRecNo(5);
        const bool ok = ds.locate(QString::fromLatin1(c.fields), c.values, c.options);
        EXPECT_EQ(ok, c.found != 0);
        EXPECT_EQ(ds.fieldByName(QStringLiteral("ART_ID")).asInteger(), c.found ? c.found : 5)
            << "the cursor stays on failure";
    }
    // only the visible rows are searched
    ds.setFilter(QStringLiteral("ST=0"));
    ds.setFiltered(true);
    EXPECT_FALSE(ds.locate(QStringLiteral("ART_ID"), Value(3)));
}

TEST_F(ArticlesTest, BookmarksSurviveARefreshByKey)
{
    ds.setIndexFieldNames(QStringLiteral("DESIGN"));
    ds.locate(QStringLiteral("ART_ID"), Value(3));
    const Bookmark b = ds.bookmark();
    ds.first();
    // A row put in front shifts every position in the source, and "aaa" also comes first in the
    // DESIGN order. A bookmark that held a position would now lead to another row.
    src->rows().insert(src->rows().begin(),
                       std::vector<Value> {9, "A", "aaa", 0, Value(Money::fromInt(1)), d("01/01/2024"), 1});
    ds.refresh();
    EXPECT_EQ(ds.recordCount(), 6);
    ASSERT_TRUE(ds.gotoBookmark(b));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("ART_ID")).asInteger(), 3);
    // refresh keeps the current row by key
    ds.locate(QStringLiteral("ART_ID"), Value(4));
    // The extra row goes again and the positions shift back; article 4 must still be the current
    // one.
    src->rows().erase(src->rows().begin());
    ds.refresh();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("ART_ID")).asInteger(), 4);
    // a deleted row's bookmark no longer leads anywhere
    ds.locate(QStringLiteral("ART_ID"), Value(5));
    // Taken while the row still exists; after the delete, going to it gives false.
    const Bookmark gone = ds.bookmark();
    ds.deleteRecord();
    EXPECT_FALSE(ds.gotoBookmark(gone));
}

TEST_F(ArticlesTest, RecNoAndCountsFollowTheFilter)
{
    ds.setFilter(QStringLiteral("FAM_ID=2"));
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 2);
    // last() stands on the last row and reports the end at once, with no next() needed.
    ds.last();
    EXPECT_EQ(ds.recNo(), ds.recordCount());
    EXPECT_TRUE(ds.eof());
    ds.first();
    EXPECT_TRUE(ds.bof());
    // Moving back from the first row changes nothing: the record number stays 1.
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 1);
    // With no row left to show, the record number is 0 and both ends are true, so a loop on eof()
    // does not run.
    ds.setFilter(QStringLiteral("FAM_ID=9"));
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_TRUE(ds.eof() && ds.bof());
}

TEST_F(ArticlesTest, FieldLinkServesTheMastersRowsAndFillsInsertedRows)
{
    Dataset families(QStringLiteral("FAMILS"));
    families.setRowSource(
        memoryRows({{"FAM_ID", VT::Integer}, {"NOM", VT::String}}, {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}}));
    families.open();
    DataSource s(&families);
    ds.setMasterSource(&s);
    ds.setMasterFields(QStringLiteral("FAM_ID"));
    ds.setDetailFields(QStringLiteral("FAM_ID"));
    const struct {
        int family;
        const char *ids;
    } cases[] = {{1, "1,4"}, {2, "2,3"}, {4, ""}, {3, "5"}};
    // Family 4 has no article. It comes before family 3 so that the detail also has to recover
    // from an empty view.
    for (const auto &c : cases) {
        families.locate(QStringLiteral("FAM_ID"), Value(c.family));
        EXPECT_EQ(ids(), QString::fromLatin1(c.ids)) << c.family;
    }
    families.locate(QStringLiteral("FAM_ID"), Value(4));
    ds.append();
    ds.fieldByName(QStringLiteral("ART_ID")).setAsInteger(10);
    // FAM_ID was not set here: the append took it from the master's current row. The new row
    // therefore belongs to family 4 and shows in its view after the post.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("FAM_ID")).asInteger(), 4);
    ds.post();
    EXPECT_EQ(ids(), QStringLiteral("10"));
    // cleared at run time: every row again
    ds.setMasterSource(nullptr);
    // The five original rows and the one added above.
    EXPECT_EQ(ds.recordCount(), 6);
}

TEST_F(ArticlesTest, LookupFieldsTakeTheFirstMatchAndFollowTheirDataset)
{
    auto famRows =
        memoryRows({{"FAM_ID", VT::Integer}, {"NOM", VT::String}}, {{1, "Epicerie"}, {2, "Huiles"}, {2, "doublon"}});
    Dataset families(QStringLiteral("FAMILS"));
    families.setRowSource(famRows);
    // FAM_ID 2 appears twice, so only the two fields together identify a row.
    families.setKeyFields(QStringLiteral("FAM_ID;NOM"));
    families.open();
    ds.close();
    ds.addField(QStringLiteral("FAMILLE"), FieldKind::Lookup, VT::String)
        .setLookup(&families, QStringLiteral("FAM_ID"), QStringLiteral("FAM_ID"), QStringLiteral("NOM"));
    ds.open();
    // The articles have the families 1,2,2,1,3. For family 2 the first match, "Huiles", wins over
    // "doublon"; family 3 has no row and reads as null.
    EXPECT_EQ(names(column(ds, QStringLiteral("FAMILLE"))), QStringLiteral("Epicerie,Huiles,Huiles,Epicerie,null"));
    families.first();
    families.edit();
    // Both articles of family 1 show the new name without being reopened or refreshed themselves.
    families.fieldByName(QStringLiteral("NOM")).setAsString(QStringLiteral("Sucres"));
    families.post();
    EXPECT_EQ(names(column(ds, QStringLiteral("FAMILLE"))), QStringLiteral("Sucres,Huiles,Huiles,Sucres,null"));
    // the key changes during an edit: the lookup follows at once
    ds.first();
    ds.edit();
    // The name is looked up again before any post, so the user sees the new family's name while
    // still editing.
    ds.fieldByName(QStringLiteral("FAM_ID")).setAsInteger(2);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("FAMILLE")).asString(), QStringLiteral("Huiles"));
    ds.cancel();
}

// The watchers write what they are told into one list, so the tests on it check the order of the
// calls as well as their number.
TEST_F(ArticlesTest, DataSourceWatchersAndDisabledControls)
{
    DataSource s(&ds);
    QStringList seen;
    s.onStateChange = [&](DataSource &src) { seen << QStringLiteral("state%1").arg(int(src.state())); };
    // A null field means that the row as a whole may have changed; otherwise the call names the
    // one field that was set.
    s.onDataChange = [&](DataSource &, Field *f) { seen << (f ? f->fieldName() : QStringLiteral("row")); };
    ds.edit();
    ds.fieldByName(QStringLiteral("PRIX")).setAsInteger(1);
    ds.post();
    EXPECT_EQ(seen, (QStringList {QStringLiteral("state2"), QStringLiteral("PRIX"), QStringLiteral("state1"),
                                  QStringLiteral("row")}));
    seen.clear();
    {
        // whoever attaches a watcher restores the previous one
        HandlerGuard mine(s.onDataChange, [&](DataSource &, Field *) { seen << QStringLiteral("mine"); });
        ds.next();
    }
    ds.next();
    EXPECT_EQ(seen, (QStringList {QStringLiteral("mine"), QStringLiteral("row")}));
    seen.clear();
    ds.disableControls();
    // A full walk with nothing in its body: the moves themselves are what must stay silent.
    for (ds.first(); !ds.eof(); ds.next()) { }
    EXPECT_TRUE(seen.isEmpty());
    // Whatever happened in between, the watchers hear one state and one row change, enough for
    // them to show the current row again.
    ds.enableControls();
    EXPECT_EQ(seen, (QStringList {QStringLiteral("state1"), QStringLiteral("row")}));
    EXPECT_TRUE(s.autoEdit());
}

} // namespace
} // namespace gc::db::testing
