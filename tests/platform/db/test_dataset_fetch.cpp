// Fetching on demand: a dataset that fetches its rows a packet at a time answers every
// operation as one that fetched them all at open; reading a row without moving; modified().

#include "test_dataset_fixture.h"

#include <functional>

namespace gc::db::testing {
namespace {

using VT = ValueType;
// Twenty packets of three. The cases below name rows by number, up to record 50, and use 99 and
// 500 as values that lie beyond the data, so changing the count means checking those numbers too.
constexpr int kRows = 60;

// Rows 1..60: GRP = ID mod 4, NOM "N<ID>" (from N60 down to N1, so that a sort reverses the ids).
std::shared_ptr<MemoryRowSource> numbered(bool onDemand)
{
    auto src = std::make_shared<MemoryRowSource>();
    src->addColumn(QStringLiteral("ID"), VT::Integer);
    src->addColumn(QStringLiteral("GRP"), VT::Integer);
    src->addColumn(QStringLiteral("NOM"), VT::String);
    // NOM is 61 - ID padded to two digits: ID 1 gives N60, ID 52 gives N09, ID 60 gives N01. The
    // padding makes text order agree with number order, and it gives the prefix search for "n0"
    // something to find.
    for (int i = 1; i <= kRows; ++i)
        src->addRow({i, i % 4, QStringLiteral("N%1").arg(kRows + 1 - i, 2, 10, QLatin1Char('0'))});
    src->onDemand = onDemand;
    return src;
}

// The same rows fetched all at open, or three at a time.
struct Numbered {
    // Everything is configured before open(), so the packet size, the key and the calculated field
    // are in place when the first rows arrive. Only the source's onDemand flag differs between the
    // two variants.
    explicit Numbered(bool lazy) : src(numbered(lazy))
    {
        ds.setRowSource(src);
        ds.setKeyFields(QStringLiteral("ID"));
        ds.setFetchPacket(3);
        ds.addField(QStringLiteral("DOUBLE"), FieldKind::Calculated, VT::Integer);
        ds.onCalcFields = [](Dataset &d) {
            // Twice the ID, so a test can tell which row was calculated: 20 belongs to ID 10, 100
            // to ID 50.
            d.fieldByName(QStringLiteral("DOUBLE")).setAsInteger(2 * d.fieldByName(QStringLiteral("ID")).asInteger());
        };
        ds.open();
    }
    std::shared_ptr<MemoryRowSource> src;
    // Declared before source, which takes its address; members are destroyed in reverse order, so
    // the DataSource goes before the dataset it points to.
    Dataset ds {QStringLiteral("NUM")};
    DataSource source {&ds};
};

QString ids(Dataset &ds) { return names(column(ds, QStringLiteral("ID"))); }
// Condenses the position into one comparable text: ID, record number and the two end flags. Row 8
// in the source's order reads "8@8", and after row 3 is deleted ID 4 reads "4@3".
QString here(Dataset &ds)
{
    return QStringLiteral("%1@%2%3%4")
        .arg(ds.fieldByName(QStringLiteral("ID")).asString())
        .arg(ds.recNo())
        .arg(ds.bof() ? QStringLiteral(" bof") : QString(), ds.eof() ? QStringLiteral(" eof") : QString());
}

// No expected results are written down: the eager dataset's answer is the reference for the lazy
// one. A case therefore has to return text that shows both what the operation answered and where
// it left the cursor.
TEST(FetchOnDemand, EveryOperationSeesAllTheRows)
{
    struct Case {
        const char *what;
        std::function<QString(Numbered &)> run;
    };
    const Case cases[] = {
        {"walk", [](Numbered &n) -> QString { return ids(n.ds); }},
        {"counts",
         [](Numbered &n) -> QString {
             return QStringLiteral("%1 %2 %3").arg(n.ds.recordCount()).arg(n.ds.isEmpty()).arg(here(n.ds));
         }},
        {"next past the packet",
         [](Numbered &n) -> QString {
             // Seven steps from row 1 end on row 8, in the third packet (rows 7 to 9), so the walk
             // crosses two packet boundaries.
             for (int i = 0; i < 7; ++i)
                 n.ds.next();
             return here(n.ds);
         }},
        {"last and back",
         [](Numbered &n) -> QString {
             // The last row lies in the twentieth packet, so nothing short of a full fetch can
             // find it. Two steps back from 60 give 58.
             n.ds.last();
             QString s = here(n.ds);
             n.ds.prior();
             n.ds.prior();
             return s + QLatin1Char(' ') + here(n.ds);
         }},
        {"walk backwards",
         [](Numbered &n) -> QString {
             QStringList s;
             // The loop ends when prior() finds no earlier row and bof() turns true, so row 1 is
             // still collected.
             for (n.ds.last(); !n.ds.bof(); n.ds.prior())
                 s << n.ds.fieldByName(QStringLiteral("ID")).asString();
             return s.join(QLatin1Char(','));
         }},
        {"record number",
         [](Numbered &n) -> QString {
             n.ds.setRecNo(41);
             QString s = here(n.ds);
             // 500 is past the 60 rows. The case does not say where the cursor should land, only
             // that both datasets must agree.
             n.ds.setRecNo(500);
             return s + QLatin1Char(' ') + here(n.ds);
         }},
        {"locate",
         [](Numbered &n) -> QString {
             QStringList s;
             s << QString::number(n.ds.locate(QStringLiteral("ID"), Value(37))) << here(n.ds);
             // Lower case and only a prefix: the names that begin with N0 belong to ids 52 to 60,
             // far beyond the first packets.
             s << QString::number(
                 n.ds.locate(QStringLiteral("NOM"), Value(QStringLiteral("n0")), CaseInsensitive | PartialKey))
               << here(n.ds);
             // No row has ID 99, and a lazy dataset can say so only after reading to the end. The
             // position is recorded as well, to compare where a failed search leaves the cursor.
             s << QString::number(n.ds.locate(QStringLiteral("ID"), Value(99))) << here(n.ds);
             // Searches a calculated field, so each row has to be calculated before it can be
             // compared; 100 belongs to ID 50.
             s << QString::number(n.ds.locate(QStringLiteral("DOUBLE"), Value(100))) << here(n.ds);
             return s.join(QLatin1Char(' '));
         }},
        {"filter",
         [](Numbered &n) -> QString {
             // Selects ids 22, 26 and so on to 58, ten rows. The first match is in the eighth
             // packet, so the opening packets contain nothing to show.
             n.ds.setFilter(QStringLiteral("GRP=2 AND ID>20"));
             n.ds.setFiltered(true);
             return QStringLiteral("%1 %2").arg(n.ds.recordCount()).arg(ids(n.ds));
         }},
        {"order",
         [](Numbered &n) -> QString {
             // Within a group the names run against the ids, so the sorted list begins 60, 56, 52.
             // The last row of the source comes first, which rules out sorting only what has been
             // fetched.
             n.ds.setIndexFieldNames(QStringLiteral("GRP;NOM"));
             return ids(n.ds);
         }},
        {"bookmark across a refresh",
         [](Numbered &n) -> QString {
             // Row 50 is remembered, left and then sought again after the refresh, when it may
             // have to be fetched anew.
             n.ds.setRecNo(50);
             const Bookmark b = n.ds.bookmark();
             n.ds.first();
             n.ds.refresh();
             return QStringLiteral("%1 %2").arg(n.ds.gotoBookmark(b)).arg(here(n.ds));
         }},
        {"refresh keeps the row by key",
         [](Numbered &n) -> QString {
             n.ds.setRecNo(45);
             n.ds.refresh();
             return here(n.ds);
         }},
        {"delete until none remain",
         [](Numbered &n) -> QString {
             QStringList s;
             n.ds.setRecNo(3);
             n.ds.deleteRecord(); // the last fetched row: the next one comes
             s << here(n.ds);
             n.ds.first();
             // deleteRecord() returns false when there is nothing left to delete, and that ends
             // the loop. Rows not fetched yet must keep arriving, or the count would reach zero
             // too early.
             while (n.ds.deleteRecord()) { }
             s << QString::number(n.ds.recordCount()) << QString::number(n.ds.isEmpty());
             return s.join(QLatin1Char(' '));
         }},
        {"insert and append",
         [](Numbered &n) -> QString {
             n.ds.setRecNo(2);
             // One row goes in near the start and one at the end while most rows are still unread.
             // The full list of ids shows where 100 and 200 landed among the rows fetched later.
             n.ds.insert();
             n.ds.fieldByName(QStringLiteral("ID")).setAsInteger(100);
             n.ds.post();
             n.ds.append();
             n.ds.fieldByName(QStringLiteral("ID")).setAsInteger(200);
             n.ds.post();
             return here(n.ds) + QLatin1Char(' ') + ids(n.ds);
         }},
        {"edit in a walk",
         [](Numbered &n) -> QString {
             // The loop never calls post(). Whether moving on stored each edit shows in the locate
             // below: GRP 1 can be found only if some row kept its old group.
             for (n.ds.first(); !n.ds.eof(); n.ds.next()) {
                 n.ds.edit();
                 n.ds.fieldByName(QStringLiteral("GRP")).setAsInteger(9);
             }
             n.ds.first();
             return QStringLiteral("%1 %2").arg(n.ds.locate(QStringLiteral("GRP"), Value(1))).arg(n.ds.recordCount());
         }},
        {"read a row without moving",
         [](Numbered &n) -> QString {
             // Row indexes count from 0 while recNo() counts from 1: index 44 is ID 45, whose
             // DOUBLE is 90.
             const Value v = n.ds.valueAt(44, n.ds.fieldByName(QStringLiteral("DOUBLE")));
             return v.toString() + QLatin1Char(' ') + here(n.ds);
         }},
        {"lookup into it",
         [](Numbered &n) -> QString {
             Dataset docs(QStringLiteral("DOCS"));
             docs.setRowSource(memoryRows({{"NUM_ID", VT::Integer}}, {{58}, {4}, {77}}));
             // The lazy dataset is the lookup target here: 58 finds N03, 4 finds N57 and 77 has no
             // row. The position added to the result shows whether the searches moved its cursor.
             docs.addField(QStringLiteral("NOM"), FieldKind::Lookup, VT::String)
                 .setLookup(&n.ds, QStringLiteral("NUM_ID"), QStringLiteral("ID"), QStringLiteral("NOM"));
             docs.open();
             return names(column(docs, QStringLiteral("NOM"))) + QLatin1Char(' ') + here(n.ds);
         }},
        {"detail by fields",
         [](Numbered &n) -> QString {
             Dataset groups(QStringLiteral("GRPS"));
             groups.setRowSource(memoryRows({{"GRP", VT::Integer}}, {{3}, {0}}));
             DataSource gs(&groups);
             groups.open();
             // The lazy dataset becomes the detail: group 3 gives ids 3, 7 to 59, then moving the
             // master to group 0 gives 4, 8 to 60.
             n.ds.setMasterSource(&gs);
             n.ds.setMasterFields(QStringLiteral("GRP"));
             QString s = ids(n.ds);
             groups.next();
             return s + QLatin1Char(' ') + ids(n.ds);
         }},
    };
    for (const Case &c : cases) {
        // A new pair for each case, because many cases delete, edit or filter rows.
        Numbered eager(false), lazy(true);
        EXPECT_TRUE(eager.ds.allFetched()) << c.what;
        // Proves that the pair really differs before comparing it; if both had fetched everything
        // at open, equal answers would say nothing about fetching on demand.
        EXPECT_FALSE(lazy.ds.allFetched()) << c.what;
        EXPECT_EQ(c.run(lazy), c.run(eager)) << c.what;
    }
}

TEST(FetchOnDemand, RowsComeOnlyWhenNeeded)
{
    Numbered n(true);
    int scrolls = 0;
    // Attached after the constructor has opened the dataset, so the count starts here: two next()
    // calls and one locate() make the 3 checked below, and valueAt() and recordCount() add none.
    n.ds.afterScroll = [&](Dataset &) { ++scrolls; };
    n.ds.next();
    n.ds.next();
    EXPECT_FALSE(n.ds.allFetched()); // three rows are enough to reach the third
    EXPECT_TRUE(n.ds.locate(QStringLiteral("ID"), Value(5)));
    EXPECT_FALSE(n.ds.allFetched()); // found in the first packets
    // Index 59 is ID 60, named N01. Reading it fetches far ahead while the cursor stays on row 5.
    EXPECT_EQ(n.ds.valueAt(kRows - 1, n.ds.fieldByName(QStringLiteral("NOM"))), Value(QStringLiteral("N01")));
    EXPECT_EQ(n.ds.recordCount(), kRows);
    EXPECT_TRUE(n.ds.allFetched());
    EXPECT_EQ(n.ds.recNo(), 5);
    EXPECT_EQ(scrolls, 3);

    Numbered all(true);
    // The constructor has already opened the dataset, so it is closed and reopened for the setting
    // to apply to an opening. The source itself still delivers on demand.
    all.ds.close();
    all.ds.setFetchAll(true);
    all.ds.open();
    EXPECT_TRUE(all.ds.allFetched());
    Numbered forced(true);
    forced.ds.fetchRemaining();
    EXPECT_TRUE(forced.ds.allFetched());
    EXPECT_EQ(forced.ds.recNo(), 1);
}

TEST(ReadingARow, ShowsTheRowWithoutMovingOrNotifying)
{
    Numbered n(false);
    Dataset detail(QStringLiteral("DET"));
    detail.setRowSource(memoryRows({{"ID", VT::Integer}}, {{1}, {2}, {2}}));
    // Tied to the master's ID, so the detail reveals any hidden move: ID 2 has two detail rows, ID
    // 10 has none.
    detail.setMasterSource(&n.source);
    detail.setMasterFields(QStringLiteral("ID"));
    detail.open();
    int scrolls = 0, detailScrolls = 0, notified = 0;
    n.ds.afterScroll = [&](Dataset &) { ++scrolls; };
    detail.afterScroll = [&](Dataset &) { ++detailScrolls; };
    QObject::connect(&n.source, &DataSource::dataChanged, [&] { ++notified; });
    n.ds.setRecNo(2);
    ASSERT_EQ(detail.recordCount(), 2);
    // The move to row 2 rightly scrolled and notified; clearing the counters leaves only what the
    // reads below cause.
    scrolls = detailScrolls = notified = 0;

    QStringList seen;
    EXPECT_TRUE(n.ds.readRow(9, [&] {
        seen << n.ds.fieldByName(QStringLiteral("ID")).asString()
             << n.ds.fieldByName(QStringLiteral("DOUBLE")).asString();
    }));
    EXPECT_EQ(seen, QStringList({QStringLiteral("10"), QStringLiteral("20")}));
    // Index 60 is one past the last row: readRow() returns false and valueAt() gives an empty
    // Value, neither of them throwing.
    EXPECT_FALSE(n.ds.readRow(kRows, [] {}));
    EXPECT_EQ(n.ds.valueAt(kRows, n.ds.fieldByName(QStringLiteral("ID"))), Value());
    EXPECT_EQ(n.ds.fieldByName(QStringLiteral("ID")).asInteger(), 2); // back on the current row
    EXPECT_EQ(n.ds.recNo(), 2);
    EXPECT_EQ(detail.recordCount(), 2);
    // The counters only go up, so a zero sum means that each of them is zero.
    EXPECT_EQ(scrolls + detailScrolls + notified, 0);

    // While the current row is edited, other rows still read, and the edited one shows its buffer.
    n.ds.edit();
    n.ds.fieldByName(QStringLiteral("GRP")).setAsInteger(7);
    EXPECT_EQ(n.ds.valueAt(1, n.ds.fieldByName(QStringLiteral("GRP"))), Value(7));
    EXPECT_EQ(n.ds.valueAt(4, n.ds.fieldByName(QStringLiteral("GRP"))), Value(1));
    // Even with the dataset in Edit, a row shown by readRow() cannot be assigned. The exception is
    // caught inside the callback, and the checks after it show that the pending 7 and the Edit
    // state survive.
    n.ds.readRow(4, [&] { EXPECT_THROW(n.ds.fieldByName(QStringLiteral("GRP")).setAsInteger(1), UsageError); });
    EXPECT_EQ(n.ds.fieldByName(QStringLiteral("GRP")).asInteger(), 7);
    EXPECT_EQ(n.ds.valueAt(4, n.ds.fieldByName(QStringLiteral("GRP"))), Value(1));
    EXPECT_EQ(n.ds.state(), DatasetState::Edit);
}

TEST(Modified, CountsStoredAssignmentsSinceTheEditBegan)
{
    Numbered n(false);
    // Assigns a stored field during insert(), which must not count as a modification by the user
    // of the dataset.
    n.ds.onNewRecord = [](Dataset &d) { d.fieldByName(QStringLiteral("GRP")).setAsInteger(1); };
    struct Step {
        const char *what;
        std::function<void(Dataset &)> run;
        bool modified;
    };
    // The steps run in order on one dataset, each starting from the state the previous one left.
    // Assigning GRP the 1 it already holds still gives true: the flag follows assignments, not
    // differences in value.
    const Step steps[] = {
        {"browse", [](Dataset &) {}, false},
        {"edit", [](Dataset &d) { d.edit(); }, false},
        {"calculated assignment", [](Dataset &d) { d.fieldByName(QStringLiteral("DOUBLE")).setAsInteger(3); }, false},
        {"stored assignment", [](Dataset &d) { d.fieldByName(QStringLiteral("NOM")).setAsString(QStringLiteral("x")); },
         true},
        {"post", [](Dataset &d) { d.post(); }, false},
        {"insert with OnNewRecord", [](Dataset &d) { d.insert(); }, false},
        {"same value again", [](Dataset &d) { d.fieldByName(QStringLiteral("GRP")).setAsInteger(1); }, true},
        {"cancel", [](Dataset &d) { d.cancel(); }, false},
        {"edit again", [](Dataset &d) { d.edit(); }, false},
    };
    for (const Step &s : steps) {
        s.run(n.ds);
        EXPECT_EQ(n.ds.modified(), s.modified) << s.what;
    }
}

TEST(PostAnnounce, DataSourcesHearItAndCanRefuse)
{
    Numbered n(false);
    DataSource second(&n.ds);
    QStringList heard;
    bool refuse = false;
    // Reads NOM before changing it, so the log holds the value from before this handler ran: N60
    // the first time, "typed" the second.
    QObject::connect(&n.source, &DataSource::aboutToPost, [&] {
        heard << QStringLiteral("first:%1").arg(n.ds.fieldByName(QStringLiteral("NOM")).asString());
        n.ds.fieldByName(QStringLiteral("NOM")).setAsString(QStringLiteral("typed")); // a control's pending text
    });
    QObject::connect(&second, &DataSource::aboutToPost, [&] {
        heard << QStringLiteral("second");
        if (refuse)
            second.refusePost();
    });
    // Logged in the same list as the signals, which fixes the order: both sources are heard before
    // BeforePost.
    n.ds.beforePost = [&](Dataset &) { heard << QStringLiteral("BeforePost"); };

    EXPECT_FALSE(n.ds.post()); // browse: nothing to announce
    EXPECT_TRUE(heard.isEmpty());
    n.ds.edit();
    EXPECT_TRUE(n.ds.post());
    EXPECT_EQ(heard,
              QStringList({QStringLiteral("first:N60"), QStringLiteral("second"), QStringLiteral("BeforePost")}));
    EXPECT_EQ(n.ds.fieldByName(QStringLiteral("NOM")).asString(), QStringLiteral("typed"));

    heard.clear();
    refuse = true;
    n.ds.edit();
    // A refusal makes post() return false and leaves the edit open. BeforePost is missing from the
    // log because the refusal comes ahead of it.
    EXPECT_FALSE(n.ds.post());
    EXPECT_EQ(n.ds.state(), DatasetState::Edit);
    EXPECT_EQ(heard, QStringList({QStringLiteral("first:typed"), QStringLiteral("second")}));

    // Controls disabled: the program drives the dataset, nothing is announced.
    heard.clear();
    refuse = false;
    n.ds.disableControls();
    // The refused edit is still open, so there is something to post. Only the sources are
    // silenced; the dataset's own BeforePost still runs.
    EXPECT_TRUE(n.ds.post());
    n.ds.enableControls();
    EXPECT_EQ(heard, QStringList({QStringLiteral("BeforePost")}));
}

} // namespace
} // namespace gc::db::testing
