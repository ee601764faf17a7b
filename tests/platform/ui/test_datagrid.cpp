/*
 * Drives the data grid through real key, mouse and focus events, and checks the effect on both the
 * view and the dataset behind it. Most tests build an in-memory dataset, show a window with a grid
 * on it, act on one side and read the other: dataset records count from 1, grid rows from 0. The
 * event loop has to run after steps whose effect is deferred, such as committing an editor or
 * painting. Other tests cover the screen hooks, through which data rules move a grid's column by
 * naming the dataset alone; these hooks are shared by the whole process, so a test that replaces
 * them puts them back. The last tests give the grid less room than its contents need and check
 * which columns shrink first.
 */
#include "platform/db/field.h"
#include "platform/hooks/prompt.h"
#include "platform/hooks/screenhooks.h"
#include "platform/ui/application.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/theme.h"
#include "widgettest.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace gc;
using namespace gc::hooks;
using namespace gc::ui;
using db::ValueType;
using gc::uitest::MemoryTable;

namespace {
class Grid : public gc::uitest::QtTest { };

// The window owns the grid and the line edit as child widgets but not the data source, so tests
// declare the source first and it is destroyed after the window. The line edit gives the focus
// somewhere to go when a test leaves the grid.
struct GridWindow {
    QWidget w;
    DataGrid *grid = new DataGrid(&w);
    QLineEdit *other = new QLineEdit(&w);
    explicit GridWindow(db::DataSource *s)
    {
        auto *l = new QVBoxLayout(&w);
        l->addWidget(grid);
        l->addWidget(other);
        grid->setDataSource(s);
        w.resize(500, 400);
        gc::uitest::showActive(w);
    }
    // Reads the display text from the model, formats included, without needing the row to be
    // painted or in sight.
    QString cell(int row, int col) const { return grid->model()->index(row, col).data().toString(); }
};

// Return in a cell editor: the view commits it from its event loop.
void pressReturn()
{
    // The key goes to whichever widget has the focus, so an editor must already be open and
    // focused when this is called.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

MemoryTable lines()
{
    // Three rows with one negative quantity, B at -2, which the colour and calculated-field tests
    // rely on. Tests start with the cursor on record 1.
    return MemoryTable("LIGNES", {{"CODE", ValueType::String}, {"QT", ValueType::Integer}, {"PRIX", ValueType::Money}},
                       {{"A", 1, Money::fromInt(10)}, {"B", -2, Money::fromInt(20)}, {"C", 3, Money::fromInt(30)}});
}
} // namespace

TEST_F(Grid, ShowsFieldsAndFollowsTheDatasetCursor)
{
    MemoryTable t = lines();
    t.field("QT").setDisplayLabel(QStringLiteral("Quantité"));
    GridWindow g(&t.source);
    ASSERT_EQ(g.grid->columnCount(), 3);
    EXPECT_EQ(g.grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Quantité"));
    // Changed on a grid already shown: the next read of the cell uses the new format, with no
    // refresh by the test.
    g.grid->column(2).setFormat(QStringLiteral("###,##0.00"));
    EXPECT_EQ(g.cell(1, 2), QStringLiteral("20.00"));
    EXPECT_EQ(g.cell(2, 0), QStringLiteral("C"));
    EXPECT_EQ(t.dataset.recNo(), 1); // reading rows leaves the cursor where it was
    // The link is checked both ways: moving the dataset to its third record selects row 2, then
    // selecting row 0 brings the dataset back to record 1.
    t.dataset.last();
    EXPECT_EQ(g.grid->view()->currentIndex().row(), 2);
    g.grid->view()->setCurrentIndex(g.grid->model()->index(0, 1));
    EXPECT_EQ(t.dataset.recNo(), 1);
}

TEST_F(Grid, ReadOnlyColumnsByIndex)
{
    MemoryTable t = lines();
    GridWindow g(&t.source);
    g.grid->column(1).setReadOnly(true);
    // Asks the model for its item flags, which the view consults before it opens an editor.
    auto editable = [&](int col) {
        return bool(g.grid->model()->flags(g.grid->model()->index(0, col)) & Qt::ItemIsEditable);
    };
    EXPECT_TRUE(editable(0));
    EXPECT_FALSE(editable(1));
    EXPECT_TRUE(editable(2));
    g.grid->setSelectedIndex(1);
    g.grid->view()->setFocus();
    // On an editable cell a digit would open the editor and start an edit; here the dataset must
    // stay in Browse with its value unchanged.
    QTest::keyClick(g.grid->view(), Qt::Key_9);
    EXPECT_EQ(t.dataset.state(), db::DatasetState::Browse);
    EXPECT_EQ(t.field("QT").asInteger(), 1);
    // Column 0 is not read-only itself, so it shows the two grid-wide switches at work, first
    // setReadOnly and then the consultation options.
    g.grid->setReadOnly(true);
    EXPECT_FALSE(editable(0));
    g.grid->setReadOnly(false);
    g.grid->setOptions(consultationOptions());
    EXPECT_FALSE(editable(0));
}

TEST_F(Grid, ColumnEnterFiresOnCodeMovesAndCanBeDetached)
{
    MemoryTable t = lines();
    GridWindow g(&t.source);
    QList<int> entered;
    g.grid->onColEnter = [&](DataGrid &grid) { entered << grid.selectedIndex(); };
    g.grid->setSelectedIndex(2);
    g.grid->setSelectedIndex(2); // no move, no event
    EXPECT_EQ(g.grid->view()->currentIndex().column(), 2);
    g.grid->view()->setFocus();
    QTest::keyClick(g.grid->view(), Qt::Key_Left);
    // One entry comes from setSelectedIndex(2) and one from the Left key, so moves made by code
    // and by the user both fire the event.
    EXPECT_EQ(entered, QList<int>({2, 1}));
    {
        // The guard takes the handler off for its scope: the column still moves to 0, but the
        // count stays at 2.
        db::HandlerGuard off(g.grid->onColEnter);
        g.grid->setSelectedIndex(0);
    }
    EXPECT_EQ(entered.size(), 2);
    EXPECT_EQ(g.grid->selectedIndex(), 0);

    // Through the screen hooks, as a data rule does it: the screen offers its grid for the
    // dataset with the columns of each step; the rule names only the dataset.
    installWidgetServices();
    screenRegistry().offerGrid(t.dataset, {&g.w, g.grid, {{GridStep::NewRow, 1}, {GridStep::FreeUnits, 2}}});
    {
        // The column is moved after the nested pause has ended but while the outer one lasts, so
        // the end of an inner pause must not put the handler back.
        ColumnEnterPause pause(t.dataset);
        {
            ColumnEnterPause nested(t.dataset);
        }
        screens().selectColumn(t.dataset, GridStep::FreeUnits);
    }
    EXPECT_EQ(g.grid->selectedIndex(), 2);
    EXPECT_EQ(entered.size(), 2);
    // With both pauses over, the same kind of move fires the event again and the count goes from 2
    // to 3.
    screens().selectColumn(t.dataset, GridStep::NewRow);
    EXPECT_EQ(g.grid->selectedIndex(), 1);
    EXPECT_EQ(entered.size(), 3);
    screenRegistry().withdrawGrid(t.dataset);
    screens().selectColumn(t.dataset, GridStep::FreeUnits); // no offer: nothing moves
    EXPECT_EQ(g.grid->selectedIndex(), 1);
}

TEST_F(Grid, RegistryFollowsTheOfferingScreenAndForgetsDestroyedGrids)
{
    MemoryTable t = lines();
    installWidgetServices();
    // Held by pointer so that the test can destroy the window while its offer is still registered.
    auto g = std::make_unique<GridWindow>(&t.source);
    screenRegistry().offerGrid(t.dataset, {&g->w, g->grid, {{GridStep::NewRow, 1}}});
    EXPECT_TRUE(screens().isEditing(t.dataset));
    // An offered grid counts as editing only while its window is visible; hiding is enough,
    // without withdrawing the offer.
    g->w.hide();
    EXPECT_FALSE(screens().isEditing(t.dataset));
    g.reset();
    EXPECT_FALSE(screens().isEditing(t.dataset));
    screens().selectColumn(t.dataset, GridStep::NewRow); // a destroyed grid is not touched
    // Starts when the grid is already gone and ends after the offer is withdrawn, so neither end
    // of the pause has a grid to act on.
    ColumnEnterPause pause(t.dataset);
    screenRegistry().withdrawGrid(t.dataset);
}

TEST_F(Grid, EditorCommitsThroughTheFieldAndRefusedTextKeepsTheEdit)
{
    MemoryTable t = lines();
    GridWindow g(&t.source);
    g.grid->setSelectedIndex(1);
    g.grid->view()->setFocus();
    // Typing opens the editor on the current cell; Return then writes the field but does not post,
    // so the dataset remains in Edit.
    gc::uitest::typeText(QStringLiteral("15"));
    pressReturn();
    EXPECT_EQ(t.field("QT").asInteger(), 15);
    EXPECT_EQ(t.dataset.state(), db::DatasetState::Edit);
    EXPECT_EQ(g.cell(0, 1), QStringLiteral("15"));

    // Must exist before the bad text is committed, because it takes the question the refusal
    // raises; asked() then shows that exactly one came.
    ScriptedPrompts script;
    gc::uitest::typeText(QStringLiteral("z"));
    pressReturn();
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(t.dataset.state(), db::DatasetState::Edit);
    // The refused "z" leaves the 15 committed before it, and the row is still open for editing.
    EXPECT_EQ(t.field("QT").asInteger(), 15);
    // Moving down posts the row.
    QTest::keyClick(g.grid->view(), Qt::Key_Down);
    EXPECT_EQ(t.dataset.state(), db::DatasetState::Browse);
    EXPECT_EQ(t.dataset.recNo(), 2);
}

TEST_F(Grid, CancelOnExitDropsAnUntouchedNewRow)
{
    struct Case {
        const char *what;
        bool type;
        int rowsAfter;
    };
    const Case cases[] = {{"untouched", false, 3}, {"typed in", true, 4}};
    for (const Case &c : cases) {
        MemoryTable t = lines();
        // Gives the new row a default value, so the untouched case shows that a value set by code
        // does not count as typing.
        t.dataset.onNewRecord = [](db::Dataset &ds) { ds.fieldByName(QStringLiteral("QT")).setAsInteger(1); };
        GridWindow g(&t.source);
        g.grid->view()->setFocus();
        t.dataset.last();
        QTest::keyClick(g.grid->view(), Qt::Key_Down); // appends a new row
        ASSERT_EQ(t.dataset.state(), db::DatasetState::Insert) << c.what;
        // The pending row is already counted: three stored rows plus the new one.
        EXPECT_EQ(g.grid->model()->rowCount(), 4);
        if (c.type) {
            g.grid->setSelectedIndex(0);
            gc::uitest::typeText(QStringLiteral("D"));
            pressReturn();
        }
        // Leaving the grid is what triggers the cancel. An untouched row disappears and the
        // dataset returns to Browse; a typed one is kept, still in Insert, and not posted by the
        // loss of focus.
        g.other->setFocus();
        EXPECT_EQ(t.dataset.recordCount(), c.rowsAfter) << c.what;
        EXPECT_EQ(g.grid->model()->rowCount(), c.rowsAfter) << c.what;
        EXPECT_EQ(t.dataset.state(), c.type ? db::DatasetState::Insert : db::DatasetState::Browse) << c.what;
    }
}

TEST_F(Grid, CustomCellColoursByRowAndSelection)
{
    MemoryTable t = lines();
    GridWindow g(&t.source);
    g.grid->column(0).setColor(colorFromBgr(15785418));
    // The handler is given the cell's own row through the dataset, and is asked about the selected
    // and the normal state separately, so it can pick a colour for each.
    g.grid->onDrawCell = [](const CellInfo &cell, CellStyle &style) {
        if (cell.col.fieldName() == QStringLiteral("QT")
            && cell.dataset.fieldByName(QStringLiteral("QT")).asInteger() < 0)
            style.foreground = cell.selected ? QColor(Qt::yellow) : QColor(Qt::red);
    };
    QAbstractItemModel *m = g.grid->model();
    EXPECT_EQ(m->index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // This role holds the foreground for the selected state, which the handler sets to yellow; the
    // standard role above holds the red of the normal state.
    EXPECT_EQ(m->index(1, 1).data(Qt::UserRole + 2).value<QColor>(), QColor(Qt::yellow));
    // A handler that leaves the style alone must yield no colour at all, so the view falls back to
    // its palette.
    EXPECT_FALSE(m->index(0, 1).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(m->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), colorFromBgr(15785418));
    // Title cells take the theme colour.
    setThemeColor(colorFromBgr(15134190));
    g.grid->applyFixedColor();
    EXPECT_EQ(g.grid->view()->horizontalHeader()->palette().color(QPalette::Button), QColor(238, 237, 230));
}

TEST_F(Grid, FilterBarFiltersLocallyAndCounts)
{
    MemoryTable t("CLIENTS", {{"NOM", ValueType::String}, {"VILLE", ValueType::String}},
                  {{"Benali", "Oran"}, {"Kaci", "Alger"}, {"ALIOUI", "Blida"}, {"Saadi", "Oran"}});
    GridWindow g(&t.source);
    g.grid->setFilterBarVisible(true);
    EXPECT_EQ(g.grid->recordCountLabel()->text(), QStringLiteral("4 enregistrement(s)"));
    // The text is looked for anywhere in the chosen column and without regard to case, so "ali"
    // matches the end of Benali and the start of ALIOUI.
    g.grid->filterEdit()->setText(QStringLiteral("ali"));
    EXPECT_EQ(t.dataset.recordCount(), 2); // "Benali" and "ALIOUI"
    EXPECT_EQ(g.grid->recordCountLabel()->text(), QStringLiteral("2 enregistrement(s)"));
    EXPECT_EQ(g.grid->model()->rowCount(), 2);
    // Switches the filter from NOM to VILLE; "ORAN" then matches the two rows of Oran.
    g.grid->filterColumn()->setCurrentIndex(1);
    g.grid->filterEdit()->setText(QStringLiteral("ORAN"));
    EXPECT_EQ(t.dataset.recordCount(), 2);
    // Emits the header's own signal in place of a click, so the test does not depend on where the
    // title is drawn.
    g.grid->view()->horizontalHeader()->sectionClicked(0); // local sort by the title
    EXPECT_EQ(g.cell(0, 0), QStringLiteral("Benali"));
    EXPECT_EQ(g.grid->sortMark(0), Qt::AscendingOrder);
    // Closing the bar must undo its filter and the local sort together, and remove the sort mark,
    // leaving the dataset with its four rows and no index fields.
    g.grid->toggleFilterBar();
    EXPECT_EQ(t.dataset.recordCount(), 4);
    EXPECT_FALSE(t.dataset.filtered());
    EXPECT_EQ(t.dataset.indexFieldNames(), QString());
    EXPECT_FALSE(g.grid->sortMark(0).has_value());
}

TEST_F(Grid, SortMarksKeyHookAndEllipsisButton)
{
    MemoryTable t = lines();
    GridWindow g(&t.source);
    g.grid->setSortMark(1, Qt::AscendingOrder);
    EXPECT_EQ(g.grid->view()->horizontalHeader()->sortIndicatorSection(), 1);
    // An empty order removes the mark, which differs from choosing either direction.
    g.grid->setSortMark(1, std::nullopt);
    EXPECT_FALSE(g.grid->view()->horizontalHeader()->isSortIndicatorShown());

    int plus = 0;
    // Setting handled stops the key there; otherwise a printable character such as "+" would start
    // an edit in the current cell.
    g.grid->onKeyPress = [&](DataGrid &, QKeyEvent &e, bool &handled) {
        if (e.key() == Qt::Key_Plus || e.key() == Qt::Key_Minus) {
            ++plus;
            handled = true;
        }
    };
    g.grid->view()->setFocus();
    QTest::keyClick(g.grid->view(), Qt::Key_Plus);
    QTest::keyClick(g.grid->view(), Qt::Key_Minus);
    EXPECT_EQ(plus, 2);
    EXPECT_EQ(t.dataset.state(), db::DatasetState::Browse); // no editor opened by "+"

    int clicks = 0;
    g.grid->column(0).setEditButton(true);
    g.grid->onEditButtonClick = [&](DataGrid &) { ++clicks; };
    g.grid->setSelectedIndex(0);
    QTest::keyClick(g.grid->view(), Qt::Key_F2);
    auto *editor = g.grid->view()->findChild<QLineEdit *>(QStringLiteral("cellEditor"));
    ASSERT_NE(editor, nullptr);
    // Inside an open editor Ctrl+Enter stands for the edit button, so the handler runs without a
    // mouse click.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
}

// A cell nobody types in whose column has an edit button is reached by its picker alone: F2,
// Enter, Ctrl+Enter, a double-click and the button of its editor open it, and the editor takes
// no text. An editable cell with a button keeps Enter and F2 for its editor; a read-only cell
// without one opens nothing.
TEST_F(Grid, ReadOnlyCellWithAnEditButtonOpensItsPicker)
{
    MemoryTable t = lines();
    GridWindow g(&t.source);
    int picks = 0;
    g.grid->onEditButtonClick = [&](DataGrid &) { ++picks; };
    g.grid->column(0).setEditButton(true);
    g.grid->column(0).setReadOnly(true);
    g.grid->column(2).setEditButton(true); // editable, with a button
    g.grid->column(1).setReadOnly(true);   // read-only, without
    QTableView *view = g.grid->view();
    // Sets the focus and the current cell again for each way, since the previous one may have left
    // an editor open or moved the focus.
    auto at = [&](int col) {
        view->setFocus();
        view->setCurrentIndex(g.grid->model()->index(0, col));
    };
    auto openEditor = [&]() -> QLineEdit * {
        view->edit(view->currentIndex());
        // A closed editor can remain a child of the view until the event loop deletes it, so the
        // visible one is chosen.
        for (QLineEdit *e : view->findChildren<QLineEdit *>(QStringLiteral("cellEditor")))
            if (e->isVisible())
                return e;
        return nullptr;
    };
    // A picker cell needs both properties: column 0 is read-only with a button, column 1 is
    // read-only without one and column 2 has a button but is editable.
    EXPECT_TRUE(g.grid->pickerCell(0));
    EXPECT_FALSE(g.grid->pickerCell(1));
    EXPECT_FALSE(g.grid->pickerCell(2));
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"F2", [&] { QTest::keyClick(view, Qt::Key_F2); }},
        {"Enter", [&] { QTest::keyClick(view, Qt::Key_Return); }},
        {"Ctrl+Enter", [&] { QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier); }},
        {"double-click",
         [&] {
             // Sent to the viewport because an item view receives its mouse events there, in the
             // coordinates visualRect() returns.
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                                view->visualRect(view->currentIndex()).center());
         }},
        {"the editor's button",
         [&] {
             QLineEdit *editor = openEditor();
             ASSERT_TRUE(editor);
             EXPECT_TRUE(editor->isReadOnly());
             // The typed letter must be ignored; the loop below checks that CODE is still "A".
             QTest::keyClicks(editor, QStringLiteral("Z"));
             QTest::mouseClick(editor->findChild<QToolButton *>(QStringLiteral("editButton")), Qt::LeftButton);
         }},
    };
    for (const auto &[name, way] : ways) {
        SCOPED_TRACE(name);
        picks = 0;
        at(0);
        way();
        QApplication::processEvents();
        // Exactly one: zero means that this way did not reach the picker, two that a single
        // gesture was handled twice.
        EXPECT_EQ(picks, 1);
        EXPECT_EQ(t.field("CODE").asString(), QStringLiteral("A"));
        EXPECT_EQ(t.dataset.state(), db::DatasetState::Browse);
    }
    // The opposite cases: F2 and Enter do nothing on the read-only column without a button, and F2
    // on the editable column opens its editor rather than the picker.
    picks = 0;
    at(1);
    QTest::keyClick(view, Qt::Key_F2);
    QTest::keyClick(view, Qt::Key_Return);
    at(2);
    QTest::keyClick(view, Qt::Key_F2);
    ASSERT_TRUE(view->findChild<QLineEdit *>(QStringLiteral("cellEditor")));
    EXPECT_EQ(picks, 0);
}

TEST_F(Grid, LargeDatasetIsNotCopied)
{
    auto src = std::make_shared<db::MemoryRowSource>();
    src->addColumn(QStringLiteral("ID"), ValueType::Integer);
    src->addColumn(QStringLiteral("NOM"), ValueType::String);
    for (int i = 0; i < 100000; ++i)
        src->addRow({i, QStringLiteral("Article %1").arg(i)});
    db::Dataset ds(QStringLiteral("ART"));
    ds.setRowSource(src);
    ds.open();
    db::DataSource s(&ds);
    int scrolls = 0;
    // Attached after the dataset is opened, so the count covers only what the grid and the
    // setRecNo call below cause.
    ds.afterScroll = [&](db::Dataset &) { ++scrolls; };
    GridWindow g(&s);
    QApplication::processEvents();
    EXPECT_EQ(g.grid->model()->rowCount(), 100000);
    ds.setRecNo(90000);
    QApplication::processEvents();
    // Articles are numbered from 0, so row 89999 holds "Article 89999" and is record 90000.
    EXPECT_EQ(g.cell(89999, 1), QStringLiteral("Article 89999"));
    EXPECT_EQ(scrolls, 1); // reading rows fires no AfterScroll
    EXPECT_EQ(ds.recNo(), 90000);
}

// A list made hidden at start-up (its window marked so) keeps its grid on a dataset that opens,
// changes and is read again while nobody sees it: the grid fetches none of the rows the dataset
// leaves on the server. Shown, it shows every row, sized by what the first rows hold, as a grid
// that was never hidden.
TEST_F(Grid, AHiddenGridFetchesNoRowsAndShowsEveryRowOnceShown)
{
    auto src = std::make_shared<db::MemoryRowSource>();
    src->addColumn(QStringLiteral("ID"), ValueType::Integer);
    src->addColumn(QStringLiteral("NOM"), ValueType::String);
    for (int i = 0; i < 5000; ++i)
        src->addRow({i, QStringLiteral("Client %1").arg(i)});
    db::Dataset ds(QStringLiteral("CLI"));
    ds.setRowSource(src);
    db::DataSource s(&ds);

    QWidget hidden;
    // Marks the window as one that stays hidden; the property has to be set before the dataset is
    // opened below.
    hidden.setProperty("gcCountFetchedRowsWhileHidden", true);
    auto *layout = new QVBoxLayout(&hidden);
    auto *grid = new DataGrid(&hidden);
    layout->addWidget(grid);
    grid->setDataSource(&s);
    grid->addColumn(QStringLiteral("ID"));
    grid->addColumn(QStringLiteral("NOM"));
    hidden.resize(500, 400);
    struct Step {
        const char *what;
        std::function<void()> run;
    };
    // The steps run in this order on one dataset, each starting from the state the previous one
    // left.
    const Step steps[] = {
        {"opened", [&] { ds.open(); }},
        {"a row written",
         [&] {
             ds.edit();
             ds.fieldByName(QStringLiteral("NOM")).setAsString(QStringLiteral("Client zéro"));
             ds.post();
         }},
        {"read again", [&] { ds.refresh(); }},
        {"closed and opened",
         [&] {
             ds.close();
             ds.open();
         }},
    };
    for (const Step &step : steps) {
        step.run();
        // Lets any deferred work of the grid run before the check; otherwise a fetch put off to
        // the event loop would go unnoticed.
        QApplication::processEvents();
        EXPECT_FALSE(ds.allFetched()) << step.what;
    }

    gc::uitest::showActive(hidden);
    QApplication::processEvents();
    EXPECT_EQ(grid->model()->rowCount(), 5000);
    EXPECT_EQ(grid->model()->index(4999, 1).data().toString(), QStringLiteral("Client 4999"));
    // Showing the grid brings in the 5000 rows but must not move the cursor from the first record.
    EXPECT_EQ(ds.recNo(), 1);

    // The same grid never hidden: the same columns.
    GridWindow shown(&s);
    shown.grid->addColumn(QStringLiteral("ID"));
    shown.grid->addColumn(QStringLiteral("NOM"));
    QApplication::processEvents();
    // Both windows are 500 wide and hold the same columns, so a difference would come from having
    // been hidden.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(grid->view()->columnWidth(c), shown.grid->view()->columnWidth(c)) << c;
}

TEST_F(Grid, PaintingAMasterMovesNeitherItsCursorNorItsDetails)
{
    MemoryTable t = lines();
    // The calculated field is added while the dataset is closed and takes part from the next open.
    t.dataset.close();
    t.dataset.addField(QStringLiteral("TOTAL"), db::FieldKind::Calculated, ValueType::Money);
    // TOTAL is price times quantity: 20 * -2 gives -40.00 for B and 30 * 3 gives 90.00 for C.
    t.dataset.onCalcFields = [](db::Dataset &d) {
        d.fieldByName(QStringLiteral("TOTAL"))
            .setAsMoney(d.fieldByName(QStringLiteral("PRIX")).asMoney()
                        * d.fieldByName(QStringLiteral("QT")).asInteger());
    };
    t.dataset.open();
    MemoryTable detail("DET", {{"CODE", ValueType::String}, {"N", ValueType::Integer}},
                       {{"A", 1}, {"B", 2}, {"B", 3}, {"C", 4}});
    // The detail follows CODE, so it shows one row while the master is on A and would show two if
    // painting moved the master to B.
    detail.dataset.setMasterSource(&t.source);
    detail.dataset.setMasterFields(QStringLiteral("CODE"));
    int scrolls = 0, detailScrolls = 0;
    // Attached once the link is made, so both counters start from zero and record only what the
    // grid does.
    t.dataset.afterScroll = [&](db::Dataset &) { ++scrolls; };
    detail.dataset.afterScroll = [&](db::Dataset &) { ++detailScrolls; };
    QStringList drawnOn;
    t.dataset.edit(); // a row in edit: the other rows still show
    // Built without a source so that the draw handler is in place before the first row is painted.
    GridWindow g(nullptr);
    g.grid->onDrawCell = [&](const CellInfo &cell, CellStyle &) {
        // Notes the row painted together with the code read from the dataset handed to the
        // handler. An entry "1=B" shows that the handler sees the painted row although the cursor
        // stays on A.
        if (cell.column == 0 && !cell.selected)
            drawnOn << QStringLiteral("%1=%2").arg(cell.row).arg(
                cell.dataset.fieldByName(QStringLiteral("CODE")).asString());
    };
    g.grid->setDataSource(&t.source);
    QApplication::processEvents();
    EXPECT_EQ(g.cell(1, 3), QStringLiteral("-40.00"));
    EXPECT_EQ(g.cell(2, 0), QStringLiteral("C"));
    EXPECT_EQ(g.cell(2, 3), QStringLiteral("90.00"));
    EXPECT_TRUE(drawnOn.contains(QStringLiteral("1=B"))) << drawnOn.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(drawnOn.contains(QStringLiteral("2=C")));
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(detailScrolls, 0);
    // The edit begun before the grid was attached must survive: reading other rows neither posts
    // nor cancels it.
    EXPECT_EQ(t.dataset.state(), db::DatasetState::Edit);
    EXPECT_EQ(t.dataset.recNo(), 1);
    EXPECT_EQ(detail.dataset.recordCount(), 1);
    EXPECT_EQ(detail.field("N").asInteger(), 1);
}

TEST(ScreenHooks, RecordingHooksReplaceTheRegistryForTheirScope)
{
    installWidgetServices();
    MemoryTable t = lines();
    {
        // Takes the place of the registry until the end of the block and writes down each call;
        // editing lists the datasets it reports as being edited.
        RecordingScreenHooks hooks;
        hooks.editing << QStringLiteral("LIGNES");
        EXPECT_TRUE(screens().isEditing(t.dataset));
        {
            ColumnEnterPause pause(t.dataset);
            screens().selectColumn(t.dataset, GridStep::FreeUnits);
        }
        screens().beep();
        // The order matters: the handler is detached, the column moved, and the handler attached
        // again when the pause ends, before the beep.
        EXPECT_EQ(hooks.calls, QStringList({QStringLiteral("detach LIGNES"), QStringLiteral("column LIGNES FreeUnits"),
                                            QStringLiteral("attach LIGNES"), QStringLiteral("beep")}));
    }
    EXPECT_EQ(&screens(), &screenRegistry());
    EXPECT_FALSE(screens().isEditing(t.dataset)); // nothing offered: a no-op
}

TEST(ScreenHooks, WithoutInstalledServicesTheHooksDoNothing)
{
    // Keeps the hooks that were installed so that the last line can restore them for the tests
    // that follow.
    ScreenHooks *installed = setScreenHooks(nullptr);
    MemoryTable t = lines();
    // With nothing installed, screens() still returns an object whose calls can be made, so data
    // rules need no check of their own.
    EXPECT_NE(&screens(), &screenRegistry());
    EXPECT_FALSE(screens().isEditing(t.dataset));
    screens().selectColumn(t.dataset, GridStep::NewRow);
    screens().beep();
    setScreenHooks(installed);
}

// A sales line as the screens show it: a long designation with accents and Arabic, a code, a
// quantity of 2.5, an amount over a thousand and a payment mode stored as its code.
TEST_F(Grid, ColumnsAreSizedByWhatTheyHoldAndShowAmountsAndMeanings)
{
    auto rows = std::make_shared<db::MemoryRowSource>();
    // The declared sizes, 13 and 80 characters, differ widely so that the two text columns get
    // clearly different widths.
    rows->addColumn(QStringLiteral("REFER"), ValueType::String, 13);
    rows->addColumn(QStringLiteral("DESIGN"), ValueType::String, 80);
    rows->addColumn(QStringLiteral("QUANTITE"), ValueType::Money);
    rows->addColumn(QStringLiteral("MONT_TTC"), ValueType::Money);
    rows->addColumn(QStringLiteral("REG_ID"), ValueType::Integer);
    const QString design = QStringLiteral("HUILE D'OLIVE EXTRA VIERGE 1L ÉPICERIE FINE زيت الزيتون البكر الممتاز");
    rows->addRow({QStringLiteral("6130000000017"), design, *Money::parse(u"2.5"), *Money::parse(u"1190"), 2});
    rows->addRow(
        {QStringLiteral("6130000000024"), QStringLiteral("SUCRE"), *Money::parse(u"0.75"), *Money::parse(u"500"), 0});
    db::Dataset ds(QStringLiteral("LIGNES_VENTE"));
    ds.setRowSource(rows);
    ds.open();
    db::DataSource source(&ds);

    QWidget window;
    // The second window at the end of the test carries the same window and grid names, and finds
    // the widths set here.
    window.setObjectName(QStringLiteral("VENTES_TEST"));
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new DataGrid(&window);
    grid->setObjectName(QStringLiteral("LignesGrid"));
    layout->addWidget(grid);
    grid->setDataSource(&source);
    grid->setColumns({QStringLiteral("REFER"), QStringLiteral("DESIGN"), QStringLiteral("QUANTITE"),
                      QStringLiteral("MONT_TTC"), QStringLiteral("REG_ID")});
    // Each entry is written code=meaning: the cell shows the part after the sign, the field keeps
    // the part before it.
    grid->column(4).setPickList({QStringLiteral("0=SOLDE"), QStringLiteral("2=Espèces"), QStringLiteral("3=Cheque")});
    window.resize(1000, 300);
    gc::uitest::showActive(window);
    QTableView *view = grid->view();
    auto cell = [&](int r, int c) { return grid->model()->index(r, c).data().toString(); };

    // Widths from the field and its title; the designation takes what is left of the grid.
    int total = 0;
    for (int c = 0; c < grid->columnCount(); ++c)
        total += view->columnWidth(c);
    // The columns together fill the grid; the few pixels of tolerance absorb rounding and borders.
    EXPECT_NEAR(total, view->viewport()->width(), 4);
    EXPECT_GT(view->columnWidth(1), 2 * view->columnWidth(0));
    EXPECT_GE(view->columnWidth(0), view->fontMetrics().horizontalAdvance(QStringLiteral("6130000000017")));
    EXPECT_LT(view->columnWidth(4), view->columnWidth(3));
    EXPECT_GE(view->columnWidth(3), view->fontMetrics().horizontalAdvance(QStringLiteral("1,190.00")));

    // Numbers to the right, amounts and quantities in the one money format.
    EXPECT_TRUE(grid->model()->index(0, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    // No format is set on these columns: a money field shows two decimals by default, so 2.5 reads
    // "2.50".
    EXPECT_EQ(cell(0, 2), QStringLiteral("2.50"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("0.75"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("1,190.00"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("500.00"));
    EXPECT_EQ(cell(0, 1), design);

    // A coded column shows its meaning, and the choice of a meaning stores its code.
    EXPECT_EQ(cell(0, 4), QStringLiteral("Espèces"));
    EXPECT_EQ(cell(1, 4), QStringLiteral("SOLDE"));
    view->setCurrentIndex(grid->model()->index(0, 4));
    view->edit(grid->model()->index(0, 4));
    // A column with a pick list gets a combo box as its editor, under the same object name as the
    // line edit of other columns.
    auto *combo = grid->findChild<QComboBox *>(QStringLiteral("cellEditor"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Espèces"));
    combo->setCurrentIndex(combo->findText(QStringLiteral("Cheque")));
    // Writes the chosen code to the field at once, without waiting for the focus to leave; the
    // value can be read only after this succeeds.
    ASSERT_TRUE(grid->commitEdit());
    if (ds.isEditing())
        ds.post();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("REG_ID")).asInteger(), 3);
    EXPECT_EQ(cell(0, 4), QStringLiteral("Cheque"));

    // A width the user gives is kept for this grid for the session, through a new column set
    // and in a new window of the same screen.
    view->horizontalHeader()->resizeSection(0, 222);
    // Replacing the column set builds the columns anew, yet REFER must come back at the 222 given
    // by hand rather than at a computed width.
    grid->setColumns({QStringLiteral("REFER"), QStringLiteral("DESIGN"), QStringLiteral("MONT_TTC")});
    EXPECT_EQ(view->columnWidth(0), 222);
    QWidget again;
    again.setObjectName(QStringLiteral("VENTES_TEST"));
    auto *grid2 = new DataGrid(&again);
    grid2->setObjectName(QStringLiteral("LignesGrid"));
    (new QVBoxLayout(&again))->addWidget(grid2);
    grid2->setDataSource(&source);
    again.resize(1000, 300);
    gc::uitest::showActive(again);
    // This grid was never resized itself, so the 222 comes from what was remembered for the first
    // one.
    EXPECT_EQ(grid2->view()->columnWidth(0), 222);
}

// A party list as narrow as the picker's at 1366 pixels, with real names and addresses: the
// address, a free text, gives way before the name, and the balance stays whole and in sight.
TEST_F(Grid, AnAddressGivesWayBeforeTheNameAndTheBalanceStaysInSight)
{
    auto rows = std::make_shared<db::MemoryRowSource>();
    rows->addColumn(QStringLiteral("SOCIETE"), ValueType::String, 100);
    rows->addColumn(QStringLiteral("ADRESSE"), ValueType::String, 250);
    rows->addColumn(QStringLiteral("REGIONname"), ValueType::String, 60);
    rows->addColumn(QStringLiteral("SOLDES"), ValueType::Money);
    const QString name = QStringLiteral("ETABLISSEMENTS COMMERCIAUX BENALI ET FILS DISTRIBUTION SARL"); // 58
    const QString address = QStringLiteral("CITE DES 1200 LOGEMENTS BATIMENT C ESCALIER 4 APPARTEMENT 12 ZONE "
                                           "INDUSTRIELLE EST ROUTE NATIONALE NUMERO 5 COMMUNE DE BORDJ EL KIFFAN "
                                           "WILAYA D'ALGER");
    const Money balance = *Money::parse(u"1234567.89");
    rows->addRow({name, address, QStringLiteral("ALGER"), balance});
    // The second row has a short name, a long address and no region, so widths cannot come from
    // the first row alone.
    rows->addRow({QStringLiteral("EPICERIE"), address.left(140), QString(), balance});
    db::Dataset ds(QStringLiteral("TIERS_ETROIT"));
    ds.setRowSource(rows);
    ds.open();
    db::DataSource source(&ds);

    QWidget window;
    window.setObjectName(QStringLiteral("TIERS_ETROIT_TEST"));
    auto *grid = new DataGrid(&window);
    (new QVBoxLayout(&window))->addWidget(grid);
    grid->setDataSource(&source);
    grid->setColumns(
        {QStringLiteral("SOCIETE"), QStringLiteral("ADRESSE"), QStringLiteral("REGIONname"), QStringLiteral("SOLDES")});
    QTableView *view = grid->view();
    const QFontMetrics fm = view->fontMetrics();
    // The same window is shown wide and then narrow, so the second pass also checks that the
    // columns adapt to a resize.
    for (int w : {900, 560}) {
        SCOPED_TRACE(w);
        window.resize(w, 300);
        gc::uitest::showActive(window);
        QApplication::processEvents();
        int total = 0;
        for (int c = 0; c < 4; ++c)
            total += view->columnWidth(c);
        // Holds although the address is longer than the name, both in its text and in its declared
        // size.
        EXPECT_GT(view->columnWidth(0), view->columnWidth(1));
        EXPECT_GE(view->columnWidth(3), fm.horizontalAdvance(QStringLiteral("1,234,567.89")));
        EXPECT_LE(total, view->viewport()->width()); // nothing scrolls out of sight
    }
}

// A sales line grid too narrow for what its columns hold, as the sales entry at 1366 pixels: the
// coded texts (a reference, an empty region) give way first, down to what they hold, so that
// the designation shows whole; only when they can give no more does the designation give way,
// never the amounts.
TEST_F(Grid, CodedTextsGiveWayBeforeTheDesignation)
{
    auto rows = std::make_shared<db::MemoryRowSource>();
    rows->addColumn(QStringLiteral("TRIE"), ValueType::Integer);
    rows->addColumn(QStringLiteral("REFER"), ValueType::String, 30);
    rows->addColumn(QStringLiteral("DESIGN"), ValueType::String, 100);
    rows->addColumn(QStringLiteral("REGION"), ValueType::String, 30);
    // The five amounts take columns 4 to 8, the range amountsWhole checks.
    for (const char *m : {"QUANTITE", "PRIX", "MONT_HT", "MONT_TVA", "MONT_TTC"})
        rows->addColumn(QString::fromLatin1(m), ValueType::Money);
    const QString design = QStringLiteral("SUCRE CRISTAL EN POUDRE 1KG");
    const Money amount = *Money::parse(u"1190");
    rows->addRow({1, QStringLiteral("HT5"), design, QString(), amount, amount, amount, amount, amount});
    // The 13 digits of this reference set the least width of REFER, since the first row's "HT5" is
    // far shorter.
    rows->addRow(
        {2, QStringLiteral("6130000000017"), QStringLiteral("SEL"), QString(), amount, amount, amount, amount, amount});
    db::Dataset ds(QStringLiteral("LIGNES_ETROITES"));
    ds.setRowSource(rows);
    ds.open();
    db::DataSource source(&ds);

    QWidget window;
    window.setObjectName(QStringLiteral("ETROIT_TEST"));
    auto *grid = new DataGrid(&window);
    (new QVBoxLayout(&window))->addWidget(grid);
    grid->setDataSource(&source);
    grid->setColumns({QStringLiteral("TRIE"), QStringLiteral("REFER"), QStringLiteral("DESIGN"),
                      QStringLiteral("REGION"), QStringLiteral("QUANTITE"), QStringLiteral("PRIX"),
                      QStringLiteral("MONT_HT"), QStringLiteral("MONT_TVA"), QStringLiteral("MONT_TTC")});
    // A width asked for by the screen is a wish: it must yield when the amounts need the room.
    grid->column(2).setWidth(540); // as the sales entry asks for its designation
    QTableView *view = grid->view();
    const QFontMetrics fm = view->fontMetrics();
    auto width = [&](int c) { return view->columnWidth(c); };
    auto amountsWhole = [&] {
        for (int c = 4; c <= 8; ++c)
            EXPECT_GE(width(c), fm.horizontalAdvance(QStringLiteral("1,190.00"))) << c;
    };

    window.resize(1000, 300);
    gc::uitest::showActive(window);
    SCOPED_TRACE("1000");
    EXPECT_GE(width(2), fm.horizontalAdvance(design));
    EXPECT_GE(width(1), fm.horizontalAdvance(QStringLiteral("6130000000017")));
    EXPECT_LT(width(1), width(2) / 2);
    // REGION holds nothing in either row, so it shrinks further than the reference despite having
    // the same declared size.
    EXPECT_LT(width(3), width(1));
    amountsWhole();

    // Narrower: the codes and the region are at their least, then the designation gives way.
    const int referLeast = width(1), regionLeast = width(3);
    window.resize(700, 300);
    QApplication::processEvents();
    SCOPED_TRACE("700");
    // The reference and region widths match those noted at 1000, so both were already at their
    // least there and the designation bears the whole loss, though it still shows "SUCRE CRISTAL".
    EXPECT_LT(width(2), fm.horizontalAdvance(design));
    EXPECT_GE(width(2), fm.horizontalAdvance(QStringLiteral("SUCRE CRISTAL")));
    EXPECT_EQ(width(1), referLeast);
    EXPECT_EQ(width(3), regionLeast);
    amountsWhole();
}

// A list of documents too narrow for what it holds, as the purchases list at 1366 pixels: names
// of 60 characters alike in their first 20, amounts of 13 digits, columns nobody filled. Every
// amount shows whole, an empty column gives way down to its title, and the names keep what tells
// them apart, even where the screen asked for a narrow name column; what does not fit scrolls. A
// cut name is told whole in its cell's tooltip.
TEST_F(Grid, NamesStayToldApartAndAmountsWholeInANarrowList)
{
    auto rows = std::make_shared<db::MemoryRowSource>();
    rows->addColumn(QStringLiteral("SOCIETE"), ValueType::String, 60);
    rows->addColumn(QStringLiteral("ADRESSE"), ValueType::String, 250);
    rows->addColumn(QStringLiteral("STATUS"), ValueType::String, 50);
    rows->addColumn(QStringLiteral("MONT_TTC"), ValueType::Money);
    rows->addColumn(QStringLiteral("REMISE"), ValueType::Money);
    // The three names share these first 21 characters and differ in the next word; a column cut
    // before that word would make them look the same.
    const QString start = QStringLiteral("PARAPHARMACIE DU SUD ");
    const QString tail = QStringLiteral(" GROS ET DETAIL DISTRIBUTION PRODUITS DE SANTE SARL");
    const Money amount = *Money::parse(u"1234802458013.57");
    QStringList names;
    for (const char *w : {"OUEST", "EST", "NORD"}) {
        // Cut to 60 characters, the declared size of the field; each full text is longer than
        // that.
        names << QString(start + QLatin1String(w) + tail).left(60);
        rows->addRow(
            {names.back(), QStringLiteral("ZONE INDUSTRIELLE OUED SMAR LOT 12 ALGER"), QString(), amount, Money()});
    }
    db::Dataset ds(QStringLiteral("LISTE_ETROITE"));
    ds.setRowSource(rows);
    ds.open();
    db::DataSource source(&ds);

    QWidget window;
    window.setObjectName(QStringLiteral("LISTE_ETROITE_TEST"));
    auto *grid = new DataGrid(&window);
    (new QVBoxLayout(&window))->addWidget(grid);
    grid->setOptions(consultationOptions());
    grid->setReadOnly(true);
    grid->setDataSource(&source);
    grid->setColumns({QStringLiteral("SOCIETE"), QStringLiteral("ADRESSE"), QStringLiteral("STATUS"),
                      QStringLiteral("MONT_TTC"), QStringLiteral("REMISE")});
    // A width of 94 would cut the names inside their common start, so the grid has to go beyond
    // what was asked.
    grid->column(0).setWidth(94); // as the purchases list asked for it
    QTableView *view = grid->view();
    const QFontMetrics fm = view->fontMetrics();
    for (int w : {900, 420}) {
        SCOPED_TRACE(w);
        window.resize(w, 300);
        gc::uitest::showActive(window);
        QApplication::processEvents();
        // The 6 pixels stand for the margins around the text: an amount that just fitted the bare
        // column would still be cut.
        EXPECT_GE(view->columnWidth(3), fm.horizontalAdvance(amount.format(kAmountMask)) + 6);
        if (w < 900) // the empty column gives way when room is short
            EXPECT_LE(view->columnWidth(2),
                      view->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("STATUS")) + 14);
        // Elides each name as the column would and collects the results in a set, where equal
        // texts merge. Three names that all came out as "PARAPHARMACIE DU…" would leave one entry
        // instead of three.
        QSet<QString> shown;
        for (const QString &n : names)
            shown << fm.elidedText(n, Qt::ElideRight, view->columnWidth(0) - 6);
        EXPECT_EQ(shown.size(), names.size()) << QStringList(shown.values()).join(QLatin1Char('|')).toStdString();
        const QString tip = grid->model()->index(1, 0).data(Qt::ToolTipRole).toString();
        // The tooltip depends on the current width: it gives the whole name when the cell cuts it
        // and is empty when the name fits, so both outcomes are accepted according to the room.
        if (fm.horizontalAdvance(names[1]) + 8 > view->columnWidth(0))
            EXPECT_EQ(tip, names[1]);
        else
            EXPECT_TRUE(tip.isEmpty());
    }
}
