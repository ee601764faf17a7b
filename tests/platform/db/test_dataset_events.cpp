// Dataset states, events and handlers over in-memory rows.

#include "test_dataset_fixture.h"

#include <functional>

namespace gc::db::testing {
namespace {

using VT = ValueType;

// Lines: key LIG_ID drawn from a generator, quantity, price, and a calculated amount.
class LinesTest : public ::testing::Test {
protected:
    // Runs before each test and leaves the dataset closed, so a test can attach handlers first and
    // must call open() itself.
    void SetUp() override
    {
        // The calculated amounts for these rows are 20, 60 and 5; later expectations rely on them
        // and on the column order, since stored rows are read by index.
        src = memoryRows({{"LIG_ID", VT::Integer}, {"QTE", VT::Money}, {"PRIX", VT::Money}, {"DESIGN", VT::String}},
                         {{1, 2, 10, "a"}, {2, 3, 20, "b"}, {3, 1, 5, "c"}});
        ds.setRowSource(src);
        ds.setKeyFields(QStringLiteral("LIG_ID"));
        // Ties LIG_ID to the generator, so a new row gets its key without the test assigning one.
        ds.setKeyGenerator(QStringLiteral("LIG_ID"), QStringLiteral("LIG_GEN"));
        ds.addField(QStringLiteral("MONT"), FieldKind::Calculated, VT::Money);
        // MONT is derived from the two other fields and has no column in the row source, so stored
        // rows hold four values.
        ds.onCalcFields = [](Dataset &d) {
            d.fieldByName(QStringLiteral("MONT"))
                .setAsMoney(d.fieldByName(QStringLiteral("QTE")).asMoney()
                            * d.fieldByName(QStringLiteral("PRIX")).asMoney());
        };
        // the generator continues after the existing keys
        for (int i = 0; i < 3; ++i)
            src->nextKey(ds, QStringLiteral("LIG_GEN"));
    }
    // Looks the field up by name on each call and returns a reference, so handlers and limits set
    // through it stay on the dataset's own field.
    Field &f(const char *name) { return ds.fieldByName(QString::fromLatin1(name)); }

    // Shared with the dataset so that tests can compare what was really stored with what the
    // dataset shows.
    std::shared_ptr<MemoryRowSource> src;
    Dataset ds {QStringLiteral("LIG")};
};

TEST_F(LinesTest, EventsFireInOrder)
{
    EventLog log;
    log.watch(ds);
    // The steps share one dataset and each starts from the state the previous one left, so moving
    // or removing a step changes what later ones should log.
    const struct {
        const char *what;
        std::function<void()> action;
        const char *expected;
    } steps[] = {
        {"open", [&] { ds.open(); }, "BeforeOpen AfterOpen AfterScroll"},
        {"open again", [&] { ds.open(); }, ""},
        {"next", [&] { ds.next(); }, "AfterScroll"},
        {"insert", [&] { ds.insert(); }, "BeforeInsert OnNewRecord AfterScroll"},
        {"post insert", [&] { ds.post(); }, "BeforePost AfterPost"},
        {"edit", [&] { ds.edit(); }, ""},
        {"post edit", [&] { ds.post(); }, "BeforePost AfterPost"},
        {"post in browse", [&] { ds.post(); }, ""},
        {"cancel in browse", [&] { ds.cancel(); }, ""},
        {"edit, cancel",
         [&] {
             // The current row does not change, so dropping the edit logs nothing, not even a
             // scroll.
             ds.edit();
             ds.cancel();
         },
         ""},
        {"insert, cancel",
         [&] {
             // The two AfterScroll events are the arrival on the new row and the return from it
             // when the insert is cancelled.
             ds.insert();
             ds.cancel();
         },
         "BeforeInsert OnNewRecord AfterScroll AfterScroll"},
        {"edit, insert",
         [&] {
             // Inserting during an edit posts the pending row first. The new row is left open on
             // purpose, for the next step to cancel.
             ds.edit();
             ds.insert();
         },
         "BeforePost AfterPost BeforeInsert OnNewRecord AfterScroll"},
        {"cancel", [&] { ds.cancel(); }, "AfterScroll"},
        {"edit, next",
         [&] {
             // Moving away also posts the edited row, and the scroll is reported after the post.
             ds.edit();
             ds.next();
         },
         "BeforePost AfterPost AfterScroll"},
        {"delete", [&] { ds.deleteRecord(); }, "BeforeDelete AfterDelete AfterScroll"},
        {"refresh", [&] { ds.refresh(); }, "BeforeRefresh AfterRefresh"},
        {"last, next at the end",
         [&] {
             ds.last();
             ds.next();
         },
         "AfterScroll"},
        {"close", [&] { ds.close(); }, "AfterClose"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        s.action();
        // The log is taken after each step, so an expectation covers that step's events alone.
        // EXPECT lets the sequence continue after a mismatch.
        EXPECT_EQ(log.take(), QString::fromLatin1(s.expected));
    }
}

TEST_F(LinesTest, TheKeyIsKnownInOnNewRecordAndAfterPost)
{
    Value seen;
    // Reads the key from inside the handler, which proves it is assigned before OnNewRecord runs.
    // SetUp used up three keys, so the next one is 4.
    ds.onNewRecord = [&](Dataset &d) { seen = d.fieldByName(QStringLiteral("LIG_ID")).value(); };
    ds.open();
    ASSERT_TRUE(ds.append());
    EXPECT_EQ(seen, Value(4));
    f("QTE").setAsInteger(1);
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(f("LIG_ID").value(), Value(4));
    // The stored row carries the same 4; a second draw at post would have given 5.
    EXPECT_EQ(src->rows().back()[0], Value(4));
}

TEST_F(LinesTest, OnChangeFiresOnEveryAssignmentAfterTheCalculatedFields)
{
    ds.open();
    QStringList seen;
    // The recorded text joins the new quantity with MONT as the handler sees it. QTE=4/40 with a
    // price of 10 shows that the amount was recomputed before OnChange fired.
    f("QTE").onChange = [&](Field &sender) {
        seen << sender.fieldName() + QLatin1Char('=') + sender.asString() + QLatin1Char('/')
                    + sender.dataset().fieldByName(QStringLiteral("MONT")).asString();
    };
    ds.edit();
    f("QTE").setAsInteger(2); // the value it already has
    f("QTE").setAsInteger(2);
    f("QTE").setAsString(QStringLiteral("4"));
    f("QTE").setValue(Value(*Money::parse(u"0.5")));
    EXPECT_EQ(seen, (QStringList {QStringLiteral("QTE=2/20"), QStringLiteral("QTE=2/20"), QStringLiteral("QTE=4/40"),
                                  QStringLiteral("QTE=0.5/5")}));
    // Cancelling, refreshing and moving can all change the value a field shows without assigning
    // it, so the list must stay empty.
    seen.clear();
    ds.cancel();
    ds.refresh();
    ds.next();
    EXPECT_TRUE(seen.isEmpty()) << "only assignments fire OnChange";
}

TEST_F(LinesTest, AHandlerCanBeDetachedReplacedAndCalledDirectly)
{
    ds.open();
    int rule = 0, other = 0;
    f("QTE").onChange = [&](Field &) { ++rule; };
    ds.edit();
    {
        // The guard empties the handler slot for this scope and puts the handler back when it is
        // destroyed. Meanwhile saved() still gives access to it.
        HandlerGuard off(f("QTE").onChange);
        f("QTE").setAsInteger(7);
        EXPECT_EQ(rule, 0);
        off.saved()(f("QTE")); // run once, directly
        EXPECT_EQ(rule, 1);
    }
    f("QTE").setAsInteger(8);
    EXPECT_EQ(rule, 2);
    {
        // The second form installs a substitute for the scope, so assigning 9 raises other to 1
        // and leaves rule at 2.
        HandlerGuard replaced(f("QTE").onChange, [&](Field &) { ++other; });
        f("QTE").setAsInteger(9);
    }
    EXPECT_EQ(other, 1);
    // restored even when an exception passes
    try {
        HandlerGuard off(f("QTE").onChange);
        // Unwinding destroys the guard before the catch clause runs, so the assignment of 10 below
        // reaches the rule again and takes it to 3.
        throw DatabaseError(QStringLiteral("échec"));
    } catch (const DatabaseError &) { }
    f("QTE").setAsInteger(10);
    EXPECT_EQ(rule, 3);
    // Runs the handler without assigning anything to the field.
    f("QTE").onChange.call(f("QTE"));
    EXPECT_EQ(rule, 4);
    // one handler for several fields, with the sender known
    QStringList senders;
    // Captures the list by reference, so both fields append to the same one, in the order of the
    // assignments.
    auto shared = [&](Field &s) { senders << s.fieldName(); };
    f("QTE").onChange = shared;
    f("PRIX").onChange = shared;
    f("PRIX").setAsInteger(1);
    f("QTE").setAsInteger(1);
    EXPECT_EQ(senders, (QStringList {QStringLiteral("PRIX"), QStringLiteral("QTE")}));
}

TEST_F(LinesTest, RestoreOnExitPutsBackFiltersOrdersAndLinks)
{
    ds.open();
    ds.setFilter(QStringLiteral("QTE>1"));
    ds.setFiltered(true);
    ds.setIndexFieldNames(QStringLiteral("PRIX"));
    try {
        // The current value is read through the getter now and handed to the setter when the
        // returned object is destroyed. It has to be kept in a named variable, since a discarded
        // temporary would restore at once.
        auto keepFilter = restoreProperty(ds, &Dataset::filter, &Dataset::setFilter);
        auto keepOrder = restoreProperty(ds, &Dataset::indexFieldNames, &Dataset::setIndexFieldNames);
        ds.setFilter(QStringLiteral("QTE>100"));
        ds.setIndexFieldNames(QStringLiteral("DESIGN"));
        throw Abort();
    } catch (const Abort &) { }
    EXPECT_EQ(ds.filter(), QStringLiteral("QTE>1"));
    EXPECT_EQ(ds.indexFieldNames(), QStringLiteral("PRIX"));
    // Quantities 2 and 3 pass QTE>1 and 1 does not. The count shows that the restored filter is
    // applied again, not merely that its text is back.
    EXPECT_EQ(ds.recordCount(), 2);
}

TEST_F(LinesTest, AnAbortCancelsSilently)
{
    // Each row names an event, attaches a handler to it and runs the operation that triggers it.
    // The operation must return false, with no exception reaching the caller.
    const struct {
        const char *handler;
        std::function<void(Dataset &, std::function<void(Dataset &)>)> attach;
        std::function<bool(Dataset &)> operation;
        DatasetState stateAfter;
        int rowsAfter;
    } cases[] = {
        {"BeforeInsert", [](Dataset &d, auto h) { d.beforeInsert = h; }, [](Dataset &d) { return d.insert(); },
         DatasetState::Browse, 3},
        {"OnNewRecord", [](Dataset &d, auto h) { d.onNewRecord = h; }, [](Dataset &d) { return d.append(); },
         DatasetState::Browse, 3},
        {"BeforePost", [](Dataset &d, auto h) { d.beforePost = h; },
         [](Dataset &d) {
             // Unlike the other cases this one stays in Edit: an aborted post leaves the changed
             // row open instead of dropping the change.
             d.edit();
             d.fieldByName(QStringLiteral("QTE")).setAsInteger(99);
             return d.post();
         },
         DatasetState::Edit, 3},
        {"BeforeDelete", [](Dataset &d, auto h) { d.beforeDelete = h; }, [](Dataset &d) { return d.deleteRecord(); },
         DatasetState::Browse, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.handler);
        // A separate dataset for each case keeps an aborting handler or an unfinished edit from
        // affecting the next one.
        Dataset d(QStringLiteral("LIG"));
        auto rows = memoryRows({{"LIG_ID", VT::Integer}, {"QTE", VT::Money}}, {{1, 2}, {2, 3}, {3, 1}});
        d.setRowSource(rows);
        d.setKeyFields(QStringLiteral("LIG_ID"));
        d.open();
        c.attach(d, [](Dataset &) { throw Abort(); });
        EXPECT_FALSE(c.operation(d));
        EXPECT_EQ(d.state(), c.stateAfter);
        EXPECT_EQ(d.recordCount(), c.rowsAfter);
        EXPECT_EQ(rows->rows().size(), 3u);
        // Read from the source, not the dataset: in the BeforePost case the buffer still holds 99
        // while the stored quantity is 2.
        EXPECT_EQ(rows->rows()[0][1], Value(Money::fromInt(2))) << "nothing written";
    }
}

TEST_F(LinesTest, AFailedPostKeepsTheRowAndItsBuffer)
{
    ds.open();
    // Stands in for a constraint of the database: writing a row with quantity 13 fails, in both
    // passes of the loop.
    src->onWrite = [](const QString &, const std::vector<Value> &row) {
        if (row[1] == Value(Money::fromInt(13)))
            throw DatabaseError(QStringLiteral("violation"), -803);
    };
    for (bool inserting : {true, false}) {
        SCOPED_TRACE(inserting ? "insert" : "edit");
        inserting ? ds.append() : ds.edit();
        // Kept so that the check after the failure can show that the row still has its key and did
        // not draw another.
        const Value key = f("LIG_ID").value();
        f("QTE").setAsInteger(13);
        EXPECT_THROW(ds.post(), DatabaseError);
        EXPECT_EQ(ds.state(), inserting ? DatasetState::Insert : DatasetState::Edit);
        EXPECT_EQ(f("QTE").value(), Value(Money::fromInt(13)));
        EXPECT_EQ(f("LIG_ID").value(), key);
        // Correcting the value in the same buffer is enough for a second post; the insert or edit
        // is not started again.
        f("QTE").setAsInteger(14);
        EXPECT_TRUE(ds.post());
        EXPECT_EQ(ds.state(), DatasetState::Browse);
    }
    // Three original rows plus one insert: the refused attempt left nothing behind and the edit
    // added no row.
    EXPECT_EQ(src->rows().size(), 4u);
}

TEST_F(LinesTest, EditOnAnEmptyDatasetDoesNotInsert)
{
    ds.open();
    // ASSERT also bounds the loop, because a delete that fails would otherwise leave the dataset
    // non-empty forever.
    while (!ds.isEmpty())
        ASSERT_TRUE(ds.deleteRecord());
    EXPECT_TRUE(src->rows().empty());
    // With no row to work on, edit() and deleteRecord() return false, and the state stays Browse.
    EXPECT_FALSE(ds.edit());
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_FALSE(ds.deleteRecord());
    // With no rows, the start and the end are reached at the same time.
    EXPECT_TRUE(ds.eof() && ds.bof());
}

TEST_F(LinesTest, CancelRestoresAnEditedRowAndDropsAnInsertedOne)
{
    ds.open();
    ds.next();
    ds.edit();
    f("QTE").setAsInteger(50);
    // While the buffer holds 50, oldValue() still gives the quantity from before the edit.
    EXPECT_EQ(f("QTE").oldValue(), Value(Money::fromInt(3)));
    ds.cancel();
    EXPECT_EQ(f("QTE").value(), Value(Money::fromInt(3)));
    // The assignment of 50 had moved the amount away from 60, so cancel has to bring calculated
    // fields back as well.
    EXPECT_EQ(f("MONT").value(), Value(Money::fromInt(60)));
    ds.insert();
    // A row that was never stored has no earlier value, hence null.
    EXPECT_TRUE(f("QTE").oldValue().isNull());
    EXPECT_EQ(ds.recordCount(), 4);
    // The unposted row already counts and takes the place of the current row, pushing it down:
    // positions start at 1 and the current row was second.
    EXPECT_EQ(ds.recNo(), 2);
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 3);
    // Once the inserted row is dropped, the row that was current before it is current again.
    EXPECT_EQ(f("LIG_ID").value(), Value(2));
}

TEST_F(LinesTest, TextAssignmentsConvertOrFailLeavingTheRowInEdit)
{
    ds.open();
    ds.edit();
    // The limits apply to text as well as numbers, but not to null: empty text is accepted and
    // clears the field in spite of the minimum.
    f("QTE").setMinValue(Value(0));
    f("QTE").setMaxValue(Value(1000));
    const struct {
        const char *field, *text;
        bool ok;
        Value stored;
    } cases[] = {
        {"QTE", "12.5", true, Value(*Money::parse(u"12.5"))},
        {"QTE", " 7 ", true, Value(Money::fromInt(7))},
        {"QTE", "", true, Value()},
        {"QTE", "12,5", false, Value()},
        {"QTE", "abc", false, Value()},
        {"QTE", "1000.0001", false, Value()},
        {"QTE", "-1", false, Value()},
        {"LIG_ID", "9", true, Value(9)},
        {"LIG_ID", "9.5", false, Value()},
        {"DESIGN", "Café – عربي", true, Value(QStringLiteral("Café – عربي"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Taken before the assignment, since a refused text must leave the field exactly as it
        // was.
        const Value before = f(c.field).value();
        if (c.ok) {
            f(c.field).setAsString(QString::fromUtf8(c.text));
            EXPECT_EQ(f(c.field).value(), c.stored);
        } else {
            // Text that cannot be read raises ConversionError, which names the field; a readable
            // number outside the limits raises RangeError, which quotes them. Another exception
            // type would escape and fail the test.
            try {
                f(c.field).setAsString(QString::fromUtf8(c.text));
                ADD_FAILURE() << "no error";
            } catch (const ConversionError &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("QTE"))
                            || e.message().contains(QStringLiteral("LIG_ID")));
            } catch (const RangeError &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("0 à 1000"))) << e.message().toStdString();
            }
            EXPECT_EQ(f(c.field).value(), before);
        }
        EXPECT_EQ(ds.state(), DatasetState::Edit);
    }
}

TEST_F(LinesTest, ValuesTakeTheFieldTypeAndComputedMoneyIsRoundedHalfEven)
{
    ds.open();
    ds.edit();
    const struct {
        const char *field;
        Value in, stored;
    } cases[] = {
        {"QTE", Value(1.23456), Value(Money::fromRaw(12346))},
        {"QTE", Value(-1.23454), Value(Money::fromRaw(-12345))},
        {"QTE", Value(Money::fromRaw(1) * Money::fromRaw(5000)), Value(Money::fromRaw(0))}, // 0.00005
        {"QTE", Value(Money::fromRaw(3) * Money::fromRaw(5000)), Value(Money::fromRaw(2))}, // 0.00015
        {"QTE", Value(2.5), Value(*Money::parse(u"2.5"))},
        {"QTE", Value(3), Value(Money::fromInt(3))},
        {"LIG_ID", Value(Money::fromRaw(25000)), Value(2)}, // 2.5 -> 2
        {"LIG_ID", Value(Money::fromRaw(35000)), Value(4)}, // 3.5 -> 4
        {"DESIGN", Value(Money::fromRaw(12500)), Value(QStringLiteral("1.25"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        f(c.field).setValue(c.in);
        EXPECT_EQ(f(c.field).value(), c.stored);
    }
    // A signed 16-bit field holds -32768 to 32767, so 32768 is the first value refused and -32768
    // the last one accepted on the negative side.
    f("LIG_ID").setIntegerBits(16);
    EXPECT_THROW(f("LIG_ID").setAsInteger(32768), RangeError);
    EXPECT_NO_THROW(f("LIG_ID").setAsInteger(-32768));
}

TEST_F(LinesTest, AssigningInBrowseOrAReadOnlyFieldIsRefused)
{
    ds.open();
    // The dataset has to be in edit or insert before a stored field takes a value.
    EXPECT_THROW(f("QTE").setAsInteger(1), UsageError);
    f("DESIGN").setReadOnly(true);
    ds.edit();
    // Being in edit does not lift the read-only mark.
    EXPECT_THROW(f("DESIGN").setAsString(QStringLiteral("x")), UsageError);
    // a calculated field takes a value in any state, shown until the next recomputation
    ds.cancel();
    f("MONT").setAsInteger(1);
    EXPECT_EQ(f("MONT").asInteger(), 1);
    // Leaving the row and coming back recomputes it, so the assigned 1 gives way to 2 * 10 = 20.
    ds.next();
    ds.prior();
    EXPECT_EQ(f("MONT").value(), Value(Money::fromInt(20)));
}

TEST_F(LinesTest, DisplayFormatLabelAndRequiredShowAndGuardTheValues)
{
    ds.open();
    ds.next(); // QTE 3, PRIX 20, MONT 60
    // A display format affects displayText() and not editText(), so the price shows as 20.00 but
    // is edited as 20. A field without its own label falls back to its name.
    f("PRIX").setDisplayFormat(QStringLiteral("###,###,###,##0.00"));
    f("MONT").setDisplayFormat(QStringLiteral("###,###,###,##0.00 D.A"));
    f("LIG_ID").setDisplayFormat(QStringLiteral("0000"));
    f("QTE").setDisplayLabel(QStringLiteral("Quantité"));
    const struct {
        const char *field, *display, *edit, *label;
    } cases[] = {
        {"PRIX", "20.00", "20", "PRIX"}, {"MONT", "60.00 D.A", "60", "MONT"}, {"LIG_ID", "0002", "2", "LIG_ID"},
        {"QTE", "3", "3", "Quantité"},   {"DESIGN", "b", "b", "DESIGN"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(f(c.field).displayText(), QString::fromUtf8(c.display));
        EXPECT_EQ(f(c.field).editText(), QString::fromUtf8(c.edit));
        EXPECT_EQ(f(c.field).displayLabel(), QString::fromUtf8(c.label));
    }

    // A required field left null is refused at post, after BeforePost had its chance to fill it.
    f("QTE").setRequired(true);
    ds.edit();
    f("QTE").clear();
    EXPECT_TRUE(f("QTE").isNull()) << "cleared means null, not 0";
    try {
        ds.post();
        ADD_FAILURE() << "posted without a required value";
    } catch (const Error &e) {
        // The message uses the display label, not the field name QTE.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Quantité"))) << e.message().toStdString();
    }
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    EXPECT_EQ(src->rows()[1][1], Value(Money::fromInt(3))) << "nothing written";
    // Attached while the failed edit is still open, so the post below retries the same row, with
    // the quantity filled in as 1.
    ds.beforePost = [](Dataset &d) {
        if (d.fieldByName(QStringLiteral("QTE")).isNull())
            d.fieldByName(QStringLiteral("QTE")).setAsInteger(1);
    };
    EXPECT_TRUE(ds.post());
    EXPECT_EQ(src->rows()[1][1], Value(Money::fromInt(1)));
}

TEST_F(LinesTest, RulesInsideHandlersMayPostMoveAndEditSoTheCallersPostSucceeds)
{
    ds.open();
    // Starts at -1 so that a rule that never ran cannot be mistaken for one that ran at depth 0.
    int depthInRule = -1;
    // COLIS-like cascade: PRIX -> QTE -> a rule that posts, moves to the last line and edits it
    f("PRIX").onChange = [&](Field &p) { p.dataset().fieldByName(QStringLiteral("QTE")).setAsInteger(5); };
    f("QTE").onChange = [&](Field &q) {
        // Read while the PRIX rule is still running: assigning PRIX is level 1 and the QTE
        // assignment inside it is level 2.
        depthInRule = ruleDepth();
        Dataset &d = q.dataset();
        // Stores the first row with price 11 and quantity 5 before moving. When the outer
        // assignment returns, the dataset is on the last line, in edit, so the caller's next
        // assignment and post have a row to work on.
        d.post();
        d.last();
        d.edit();
    };
    EXPECT_EQ(ruleDepth(), 0);
    ds.edit();
    f("PRIX").setAsInteger(11);
    EXPECT_EQ(depthInRule, 2);
    // The depth is back to 0 once the outer assignment returns, so nested rules leave no count
    // behind.
    EXPECT_EQ(ruleDepth(), 0);
    f("DESIGN").setAsString(QStringLiteral("z")); // lands on the row the rule left in edit
    EXPECT_TRUE(ds.post());
    EXPECT_EQ(src->rows()[0][1], Value(Money::fromInt(5)));
    EXPECT_EQ(src->rows()[0][2], Value(Money::fromInt(11)));
    EXPECT_EQ(src->rows()[2][3], Value(QStringLiteral("z")));
}

// A value whose change rule throws is not kept, nor what the rule wrote before its own write was
// refused: the row stays as it was before the assignment, in edit, and posts as it was. A rule
// that posted the value before failing leaves it posted.
TEST_F(LinesTest, AValueItsRuleRefusesIsNotKept)
{
    ds.open();
    // This limit is what makes the PRIX rule fail: a price of 4 gives 40, a price of 11 gives 110.
    f("QTE").setMaxValue(Value(Money::fromInt(100)));
    // PRIX -> QTE (ten times the price), refused above 100; DESIGN's rule fails by itself.
    f("PRIX").onChange = [](Field &p) {
        p.dataset().fieldByName(QStringLiteral("QTE")).setAsMoney(p.asMoney() * Money::fromInt(10));
    };
    f("DESIGN").onChange = [](Field &) { throw DatabaseError(QStringLiteral("échec")); };
    ds.edit();
    f("PRIX").setAsInteger(4);
    EXPECT_EQ(f("QTE").value(), Value(Money::fromInt(40)));
    // The error arises in the nested QTE assignment and passes through the rule to the caller. The
    // price then goes back to 4, the last accepted value, not to the 10 the edit began with.
    EXPECT_THROW(f("PRIX").setAsInteger(11), RangeError);
    EXPECT_THROW(f("DESIGN").setAsString(QStringLiteral("z")), DatabaseError);
    EXPECT_TRUE(ds.isEditing());
    EXPECT_EQ(f("PRIX").value(), Value(Money::fromInt(4)));
    EXPECT_EQ(f("QTE").value(), Value(Money::fromInt(40)));
    // The amount follows the restored values: 40 * 4 = 160.
    EXPECT_EQ(f("MONT").value(), Value(Money::fromInt(160)));
    EXPECT_EQ(f("DESIGN").value(), Value(QStringLiteral("a")));
    EXPECT_TRUE(ds.post());
    // Comparing the whole stored row shows that neither refused assignment left a trace in the
    // other columns.
    EXPECT_EQ(src->rows()[0], (std::vector<Value> {Value(1), Value(Money::fromInt(40)), Value(Money::fromInt(4)),
                                                   Value(QStringLiteral("a"))}));

    // Posting stores y before the failure, and edit() then begins a new edit from that stored row,
    // so undoing the assignment would contradict the source.
    f("DESIGN").onChange = [](Field &d) {
        d.dataset().post();
        d.dataset().edit();
        throw DatabaseError(QStringLiteral("échec"));
    };
    ds.edit();
    EXPECT_THROW(f("DESIGN").setAsString(QStringLiteral("y")), DatabaseError);
    EXPECT_EQ(f("DESIGN").value(), Value(QStringLiteral("y")));
    EXPECT_EQ(src->rows()[0][3], Value(QStringLiteral("y")));
}

TEST_F(LinesTest, AnExceptionInOnNewRecordCancelsTheInsert)
{
    ds.open();
    ds.onNewRecord = [](Dataset &) { throw DatabaseError(QStringLiteral("échec")); };
    // Unlike Abort, an ordinary exception reaches the caller, yet the half-made row is removed in
    // the same way: back to Browse with three rows.
    EXPECT_THROW(ds.append(), DatabaseError);
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_EQ(ds.recordCount(), 3);
}

} // namespace
} // namespace gc::db::testing
