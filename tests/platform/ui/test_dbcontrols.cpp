/*
 * Drives the data-bound widgets against small in-memory tables and checks both directions: what a
 * control shows for the current row, and when user input reaches the field. A test builds a
 * MemoryTable, puts the control in a shown window, binds it to the table's source by field name,
 * then sends keys, clicks or signals and reads back field, dataset state and widget. Typed text
 * stays in the edit until the focus leaves, commitEdit is called or the dataset is posted, while a
 * check box, radio button or combo writes on the click or choice itself.
 */
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/dbcontrols.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace gc;
using namespace gc::hooks;
using namespace gc::ui;
using db::ValueType;
using gc::uitest::MemoryTable;

namespace {
class BoundControls : public gc::uitest::QtTest { };

// A window holding the control under test and a second control to move the focus to.
struct Window {
    QWidget w;
    // Declared after w because members are built in that order and this one needs w as its parent.
    QLineEdit *other = new QLineEdit(&w);
    // Pass a control made with new: the layout reparents it to w, so it is deleted together with
    // the Window and the caller must not delete it.
    explicit Window(QWidget *control)
    {
        auto *l = new QVBoxLayout(&w);
        l->addWidget(control);
        l->addWidget(other);
        // Keyboard focus goes to widgets of the active window, so this has to happen before a test
        // calls setFocus.
        gc::uitest::showActive(w);
    }
};
} // namespace

TEST_F(BoundControls, TypingStartsAnEditAndLeavingWritesTheField)
{
    MemoryTable t("ART", {{"CODE", ValueType::String}, {"PRIX", ValueType::Money}}, {{"A", Money::fromInt(5)}});
    auto *edit = new DBEdit;
    Window win(edit);
    edit->setKind(DBEdit::Kind::Number);
    // Kind and mask are set before the bind so that the first display is already formatted: 5
    // shows as 5.00.
    edit->setDisplayMask(QStringLiteral("###,##0.00"));
    edit->bind(&t.source, QStringLiteral("PRIX"));
    EXPECT_EQ(edit->text(), QStringLiteral("5.00"));
    edit->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("5")); // edit text while focused
    // Selecting first makes the keys replace the 5 instead of being mixed with it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("12.5"));
    // The keystrokes alone moved the dataset from Browse to Edit; nothing here calls edit().
    EXPECT_EQ(t.dataset.state(), db::DatasetState::Edit);
    EXPECT_EQ(t.field("PRIX").asMoney(), Money::fromInt(5)); // not written while typing
    win.other->setFocus();
    // The raw value counts ten-thousandths: 12.5 * 10000 = 125000. Leaving the box also brings the
    // mask back, hence 12.50 below.
    EXPECT_EQ(t.field("PRIX").asMoney(), Money::fromRaw(125000));
    EXPECT_EQ(edit->text(), QStringLiteral("12.50"));

    // Rebinding shows the other field at once.
    edit->setKind(DBEdit::Kind::Text);
    edit->bind(&t.source, QStringLiteral("CODE"));
    EXPECT_EQ(edit->text(), QStringLiteral("A"));
}

// The same keystrokes meet two limits: a source with auto edit off, where they change neither
// state nor text, and a table without rows, where they have to create one.
TEST_F(BoundControls, TypingIsRefusedWithoutAutoEditAndInsertsIntoAnEmptyTable)
{
    MemoryTable t("ART", {{"CODE", ValueType::String}}, {{"A"}});
    auto *edit = new DBEdit;
    Window win(edit);
    edit->bind(&t.source, QStringLiteral("CODE"));
    t.source.setAutoEdit(false);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("xy"));
    EXPECT_EQ(t.dataset.state(), db::DatasetState::Browse);
    EXPECT_EQ(edit->text(), QStringLiteral("A"));

    MemoryTable empty("SOC", {{"NOM", ValueType::String}}, {});
    // The edit still has the focus from the first half, so the keys reach it without another
    // setFocus. Auto edit was switched off on the other table's source, not on this one.
    edit->bind(&empty.source, QStringLiteral("NOM"));
    QTest::keyClicks(edit, QStringLiteral("Sarl"));
    // With no row to edit, typing opens a new one: Insert, not Edit. Moving the focus then fills
    // its field without posting it.
    EXPECT_EQ(empty.dataset.state(), db::DatasetState::Insert);
    win.other->setFocus();
    EXPECT_EQ(empty.field("NOM").asString(), QStringLiteral("Sarl"));
}

TEST_F(BoundControls, RefusedTextIsShownAndTheRowStaysInEdit)
{
    MemoryTable t("BON", {{"DATE_B", ValueType::Date}, {"QT", ValueType::Integer}}, {{QDate(2024, 3, 1), 4}});
    struct Case {
        const char *field;
        DBEdit::Kind kind;
        const char *typed;
    };
    // One text is no number at all; the other is well formed, but February 2024 has 29 days, so it
    // has to fail as a date and not as a pattern.
    const Case cases[] = {{"QT", DBEdit::Kind::Number, "12x"}, {"DATE_B", DBEdit::Kind::Date, "31/02/2024"}};
    for (const Case &c : cases) {
        // Built inside the loop so that the prompt count starts from zero for both cases.
        ScriptedPrompts script;
        auto *edit = new DBEdit;
        Window win(edit);
        edit->setKind(c.kind);
        edit->bind(&t.source, QString::fromLatin1(c.field));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_FALSE(edit->commitEdit()) << c.field;
        // An ASSERT, because the next line indexes the list and must not run on an empty one.
        ASSERT_EQ(script.asked().size(), 1u) << c.field;
        EXPECT_EQ(script.asked()[0].kind, PromptKind::Error);
        EXPECT_EQ(t.dataset.state(), db::DatasetState::Edit) << c.field;
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed)) << c.field;
        // Both cases share one table, so the edit is dropped here to let the next one start from
        // Browse with the stored values.
        t.dataset.cancel();
    }
    EXPECT_EQ(t.field("QT").asInteger(), 4);
    EXPECT_EQ(t.field("DATE_B").asDate(), QDate(2024, 3, 1));
}

// A refusal names what the user reads beside the box, wherever the screen put its caption,
// and the field keeps its own name afterwards.
TEST_F(BoundControls, ARefusalNamesTheBoxByItsCaption)
{
    // The field names differ from the captions below, so a message that shows the field name
    // instead of the caption can be told apart.
    MemoryTable t("ART",
                  {{"STOCK_INV", ValueType::Integer},
                   {"PMPA", ValueType::Integer},
                   {"PMPA_TTC", ValueType::Integer},
                   {"TIERE_ID2", ValueType::Integer},
                   {"QPC", ValueType::Integer},
                   {"POID", ValueType::Integer}},
                  {{1, 2, 3, 4, 5, 6}});
    QWidget w;
    auto *outer = new QVBoxLayout(&w);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    // Returns an edit without a parent; adding it to a layout that already hangs under w gives it
    // one. That is why the sub-layouts are added to outer before they are filled.
    auto box = [&](const char *field) {
        auto *e = new DBEdit;
        e->setKind(DBEdit::Kind::Number);
        e->bind(&t.source, QString::fromLatin1(field));
        return e;
    };
    DBEdit *stock = box("STOCK_INV"), *pmpa = box("PMPA"), *pmpaTtc = box("PMPA_TTC"), *web = box("TIERE_ID2"),
           *qpc = box("QPC"), *weight = box("POID");
    // The expected caption is "Stock initial": the shortcut mark and the trailing " :" are not
    // part of it.
    grid->addWidget(new QLabel(QStringLiteral("Stock &initial :")), 0, 0);
    grid->addWidget(stock, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Prix moyen pondéré :")), 1, 0);
    grid->addWidget(pmpa, 1, 1);
    // Its left neighbour is another edit, so the caption has to come from the label at the start
    // of the row.
    grid->addWidget(pmpaTtc, 1, 2); // the second box of a row
    // Here a check box stands where a label would, and its text serves as the caption.
    grid->addWidget(new QCheckBox(QStringLiteral("Client WEB")), 2, 0);
    grid->addWidget(web, 2, 1);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    form->addRow(QStringLiteral("QT/ Colis"), qpc);
    auto *row = new QHBoxLayout;
    outer->addLayout(row);
    auto *buddy = new QLabel(QStringLiteral("Poid / Colis"));
    // The label is added after the box, so the buddy link, not a place to the left, ties the two
    // together.
    buddy->setBuddy(weight);
    row->addWidget(weight);
    row->addWidget(buddy);
    gc::uitest::showActive(w);
    const struct {
        DBEdit *box;
        const char *caption;
    } cases[] = {{stock, "Stock initial"}, {pmpa, "Prix moyen pondéré"}, {pmpaTtc, "Prix moyen pondéré"},
                 {web, "Client WEB"},      {qpc, "QT/ Colis"},           {weight, "Poid / Colis"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(boxCaption(c.box), QString::fromUtf8(c.caption));
        ScriptedPrompts script;
        c.box->setFocus();
        c.box->selectAll();
        // Cannot be read as a number, so each box refuses it whatever its field.
        QTest::keyClicks(c.box, QStringLiteral("O'NEIL"));
        EXPECT_FALSE(c.box->commitEdit());
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_TRUE(script.asked()[0].text.contains(QString::fromUtf8(c.caption)))
            << script.asked()[0].text.toStdString();
        EXPECT_FALSE(script.asked()[0].text.contains(c.box->link().fieldName()))
            << script.asked()[0].text.toStdString();
        // The caption is used for the message without being left behind as the field's display
        // label.
        EXPECT_EQ(c.box->link().field()->displayLabel(), c.box->link().fieldName());
        // Ends the edit before the next pass moves the focus away from this box, which still holds
        // refused text and could otherwise raise a further prompt.
        t.dataset.cancel();
    }
}

// Calls post() while the edit keeps the focus, so the pending text has to be collected by the post
// itself. Text that cannot be read must stop the post: it returns false, the row stays in Edit and
// one prompt appears.
TEST_F(BoundControls, APostFromCodeTakesTheTextStillBeingTyped)
{
    struct Case {
        const char *what;
        const char *typed; // nullptr: the edit is entered but nothing typed
        bool posted;
        int quantity; // the field afterwards
        int changes;  // OnChange calls
    };
    const Case cases[] = {
        {"typed", "12", true, 12, 1},
        {"refused", "12x", false, 4, 0},
        {"nothing typed", nullptr, true, 4, 0},
    };
    for (const Case &c : cases) {
        MemoryTable t("BON", {{"QT", ValueType::Integer}, {"NOM", ValueType::String}}, {{4, "a"}});
        int changes = 0;
        // Counts writes to the field. The typed case expects exactly one, so the text must not be
        // written twice during the post; the untouched case expects none.
        t.field("QT").onChange = [&](db::Field &) { ++changes; };
        ScriptedPrompts script;
        auto *edit = new DBEdit;
        Window win(edit);
        edit->setKind(DBEdit::Kind::Number);
        edit->bind(&t.source, QStringLiteral("QT"));
        edit->setFocus();
        edit->selectAll();
        // Without a keystroke nothing starts the edit, so the last case puts the dataset in Edit
        // by hand.
        if (c.typed)
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        else
            t.dataset.edit();
        // Had the focus moved, leaving the box would have written the text and the post would have
        // nothing left to prove.
        ASSERT_TRUE(edit->hasFocus()) << c.what; // a button that takes no focus posts
        EXPECT_EQ(t.dataset.post(), c.posted) << c.what;
        EXPECT_EQ(t.dataset.state(), c.posted ? db::DatasetState::Browse : db::DatasetState::Edit) << c.what;
        EXPECT_EQ(t.field("QT").asInteger(), c.quantity) << c.what;
        EXPECT_EQ(changes, c.changes) << c.what;
        EXPECT_EQ(script.asked().size(), c.posted ? 0u : 1u) << c.what;
        // Looks past the dataset at the stored row: 12 after the accepted post, still 4 after the
        // refused one.
        EXPECT_EQ(t.rowSource->rows()[0][0], db::Value(c.posted ? c.quantity : 4)) << c.what;
    }
}

TEST_F(BoundControls, TimeEditShowsAndReadsHoursAndMinutes)
{
    MemoryTable t("BON", {{"HEURE", ValueType::Time}}, {{QTime(9, 5)}});
    auto *edit = new DBEdit;
    Window win(edit);
    edit->setKind(DBEdit::Kind::Time);
    edit->bind(&t.source, QStringLiteral("HEURE"));
    EXPECT_EQ(edit->text(), QStringLiteral("09:05"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("14:30"));
    EXPECT_TRUE(edit->commitEdit());
    // Compares the whole value, so the field must hold a time, not the text 14:30.
    EXPECT_EQ(t.field("HEURE").value(), db::Value(QTime(14, 30)));
}

TEST_F(BoundControls, CheckBoxStoresItsOwnValues)
{
    // One click per row of the table: start is the stored value, startChecked how it shows,
    // afterClick what the click must store.
    struct Case {
        const char *checked;
        const char *unchecked;
        db::Value start;
        bool startChecked;
        db::Value afterClick;
    };
    const Case cases[] = {
        {"1", "0", db::Value(1), true, db::Value(0)},
        {"1", "0", db::Value(0), false, db::Value(1)},
        {"5", "0", db::Value(0), false, db::Value(5)}, // a private user
        {"5", "0", db::Value(5), true, db::Value(0)},
        {"5", "0", db::Value(1), false, db::Value(5)}, // any other value shows unchecked
    };
    for (const Case &c : cases) {
        MemoryTable t("USERS", {{"PRIVE", ValueType::Integer}}, {{c.start}});
        auto *box = new DBCheckBox;
        Window win(box);
        box->setValues(QString::fromLatin1(c.checked), QString::fromLatin1(c.unchecked));
        box->bind(&t.source, QStringLiteral("PRIVE"));
        EXPECT_EQ(box->isChecked(), c.startChecked) << c.checked << " " << c.start.toString().toStdString();
        // The click toggles what is shown, not what is stored: a stored 1 with checked value 5
        // shows unchecked, so the click stores 5.
        box->click();
        EXPECT_EQ(t.field("PRIVE").value(), c.afterClick) << c.checked << " " << c.start.toString().toStdString();
        EXPECT_EQ(t.dataset.state(), db::DatasetState::Edit);
    }
}

TEST_F(BoundControls, RadioGroupMapsItemsToStoredValues)
{
    // The second row holds an X that no item stands for and a null price number.
    MemoryTable t("BON", {{"MODE", ValueType::String}, {"PRIX_N", ValueType::Integer}}, {{"P", 3}, {"X", db::Value()}});
    auto *radio = new DBRadioGroup;
    Window win(radio);
    radio->setItems({QStringLiteral("Comptant"), QStringLiteral("A terme")});
    // Items and values pair up by position: the stored P is value 1, so "A terme" is the chosen
    // button.
    radio->setValues({QStringLiteral("C"), QStringLiteral("P")});
    radio->setColumns(2);
    radio->bind(&t.source, QStringLiteral("MODE"));
    EXPECT_EQ(radio->itemIndex(), 1);
    int clicks = 0;
    radio->onClick = [&](DBRadioGroup &) { ++clicks; };
    radio->button(0)->click();
    EXPECT_EQ(t.field("MODE").asString(), QStringLiteral("C"));
    EXPECT_EQ(clicks, 1);
    t.dataset.post();

    t.dataset.next(); // a value matching no item: no choice
    EXPECT_EQ(radio->itemIndex(), -1);
    EXPECT_EQ(radio->button(0)->isChecked() || radio->button(1)->isChecked(), false);

    // Code sets the value with the click handler detached; the items change at run time.
    {
        // Detaches onClick until the end of the block. Setting the index still writes P to the
        // field, but the click count stays at 1.
        db::HandlerGuard off(radio->onClick);
        radio->setItemIndex(1);
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(t.field("MODE").asString(), QStringLiteral("P"));
    // Drops the P just written to the second row, leaving no open edit when the group is bound to
    // another field.
    t.dataset.cancel();

    radio->setItems(
        {QStringLiteral("Prix d'Achat"), QStringLiteral("Prix 1"), QStringLiteral("Prix 2"), QStringLiteral("Prix 3")});
    radio->setValues({});
    radio->bind(&t.source, QStringLiteral("PRIX_N"));
    // These values arrive after the bind, and the group must match against them: the first row's 3
    // equals the value at index 3.
    radio->setValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    t.dataset.first();
    EXPECT_EQ(radio->itemIndex(), 3);
    radio->button(2)->click();
    EXPECT_EQ(t.field("PRIX_N").asInteger(), 2);
}

// Two tables take part: the combo lists names from one and stores the matching key in the other.
// Showing a row leaves the list table where it is, while a user's choice moves it to the chosen
// record.
TEST_F(BoundControls, LookupComboStoresTheKeyAndMovesTheList)
{
    MemoryTable families("FAM", {{"FAM_ID", ValueType::Integer}, {"NOM", ValueType::String}},
                         {{10, "Boissons"}, {20, "Conserves"}, {30, "Epicerie"}});
    MemoryTable art("ART", {{"CODE", ValueType::String}, {"FAM_ID", ValueType::Integer}},
                    {{"A", 20}, {"B", db::Value()}});
    auto *combo = new DBLookupCombo;
    Window win(combo);
    combo->setListSource(&families.source, QStringLiteral("FAM_ID"), QStringLiteral("NOM"));
    combo->bind(&art.source, QStringLiteral("FAM_ID"));
    EXPECT_EQ(combo->maxVisibleItems(), 15);
    // Key 20 is the second family. Combo indexes start at 0 and record numbers at 1, so index 2
    // below goes with record 3 and key 30.
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Conserves"));
    EXPECT_EQ(families.dataset.recNo(), 1); // showing does not move the list

    // Emitted by hand because Qt sends activated for a user's choice, not for an index set from
    // code.
    Q_EMIT combo->activated(2); // the user's choice
    EXPECT_EQ(art.field("FAM_ID").asInteger(), 30);
    EXPECT_EQ(families.dataset.recNo(), 3);
    EXPECT_EQ(art.dataset.state(), db::DatasetState::Edit);
    art.dataset.post();

    art.dataset.next();
    // The second article has a null key, which selects nothing.
    EXPECT_EQ(combo->currentIndex(), -1);

    // The list and its fields change at run time.
    MemoryTable units("UNIT", {{"U", ValueType::String}, {"LIB", ValueType::String}},
                      {{"KG", "Kilogramme"}, {"P", "Pièce"}});
    // Unbound first, so the key set below belongs to the combo alone and not to an article's
    // field.
    combo->bind(nullptr, QString());
    combo->setListSource(&units.source, QStringLiteral("U"), QStringLiteral("LIB"));
    combo->setKeyValue(db::Value(QStringLiteral("P")));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Pièce"));
    units.rowSource->addRow({QStringLiteral("L"), QStringLiteral("Litre")});
    // The row was added behind the dataset's back; the refresh brings it into the combo, and the
    // key P must stay selected while the list changes.
    units.dataset.refresh();
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Pièce"));
}

TEST_F(BoundControls, FixedListComboAndNavigator)
{
    MemoryTable t("ART", {{"TVA", ValueType::String}}, {{"09"}, {"19"}});
    auto *combo = new DBComboBox;
    Window win(combo);
    combo->setItems({QStringLiteral("00"), QStringLiteral("09"), QStringLiteral("19")});
    combo->bind(&t.source, QStringLiteral("TVA"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("09"));
    // A fixed list has no separate key: the item text is what gets stored.
    Q_EMIT combo->activated(2);
    EXPECT_EQ(t.field("TVA").asString(), QStringLiteral("19"));

    DBNavigator nav;
    nav.setDataSource(&t.source);
    // The choice above left the dataset in Edit before the navigator was attached, so it has to
    // read the current state and not wait for a change.
    EXPECT_TRUE(nav.button(DBNavigator::Post)->isEnabled());
    nav.press(DBNavigator::Post);
    EXPECT_FALSE(nav.button(DBNavigator::Post)->isEnabled());
    nav.press(DBNavigator::Next);
    EXPECT_EQ(combo->currentText(), QStringLiteral("19"));
    // Both rows now hold 19, so the combo text cannot show the move; the record number does.
    EXPECT_EQ(t.dataset.recNo(), 2);
}
