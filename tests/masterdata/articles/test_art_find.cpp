// The article search, its card and the component search, driven through their controls.

#include "core/codes.h"
#include "core/session/loginstate.h"
#include "masterdata/articles/tart_find1.h"
#include "masterdata/articles/tartfinddb1.h"
#include "masterdata/articles/tfm_tab1.h"
#include "platform/os/files.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/widgets.h"
#include "tests/masterdata/pickers_fixture.h"

#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace gc::test;
using gc::masterdata::Tart_find1;
using gc::masterdata::TARTFINDDB1;

namespace {

// The screens under test filter, sort and move the shared dataset data->ARTICLES. The tests
// therefore act on the controls and read the outcome from that dataset or from the database.
class ArtFind : public ScreenTest {
protected:
    // Showing the window and marking it active are separate steps, and setFormActive() runs the
    // activation that a test can later repeat. Articles are created and refreshed before this
    // call, so the screen opens on them. The caller owns the window.
    std::unique_ptr<Tart_find1> open()
    {
        auto search = std::make_unique<Tart_find1>();
        gc::uitest::showActive(*search);
        search->setFormActive(true);
        return search;
    }
    int current() { return int(F(data->ARTICLES, "ART_ID").asInteger()); }
};

// The families window's words box: typed words filter the articles; emptied, it filters nothing,
// so an article without a designation is listed again.
TEST_F(ArtFind, FamiliesWordsBoxEmptiedFiltersNothing)
{
    // The typed words are in lower case and have another word between them in this text, so the
    // match must ignore case and allow words that are not side by side.
    article(1, QStringLiteral("HUILE D'OLIVE VIERGE EXTRA PRESSéE à FROID BOUTEILLE VERRE 75CL"), QStringLiteral("1"));
    article(2, QStringLiteral("SUCRE"), QStringLiteral("2"));
    // A NULL designation satisfies no comparison on text, so this article comes back only if the
    // emptied box leaves no condition at all.
    exec(QStringLiteral("UPDATE ARTICLES SET DESIGN=NULL WHERE ART_ID=2"));
    data->ARTICLES.refresh();
    gc::masterdata::TFM_TAB1 families;
    gc::uitest::showActive(families);
    families.Edit2->setText(QStringLiteral("huile vierge"));
    EXPECT_EQ(ids(data->ARTICLES, "ART_ID"), std::vector<int> {1});
    families.Edit2->clear();
    EXPECT_EQ(ids(data->ARTICLES, "ART_ID").size(), 2u);
}

// One colon after each caption of the card.
TEST_F(ArtFind, CardCaptionsEndWithOneColon)
{
    // The captions are checked over all the labels of the window, so a label added later is
    // covered without a change here.
    auto search = open();
    for (const QLabel *label : search->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral(": :"))) << label->objectName().toStdString();
}

TEST_F(ArtFind, WordsFilterAndFamilyFilterShareTheFilter)
{
    // The texts differ in one point each: article 3 has the words of article 1 in the other order,
    // and article 5 has an X where article 4 has a star.
    article(1, QStringLiteral("HUILE D'OLIVE 1L"), QStringLiteral("1"));
    article(2, QStringLiteral("HUILE TOURNESOL"), QStringLiteral("2"));
    article(3, QStringLiteral("OLIVE HUILE"), QStringLiteral("3"));
    article(4, QStringLiteral("VIS 4*40"), QStringLiteral("4"));
    article(5, QStringLiteral("VIS 4X40"), QStringLiteral("5"));
    exec(QStringLiteral("INSERT INTO ART_FAMILS1 (FAMILS1_ID, FAMILS1_NOM) VALUES (7, 'EPICERIE')"));
    exec(QStringLiteral("UPDATE ARTICLES SET FAMILS1_ID=7 WHERE ART_ID IN (2, 3)"));
    // Both datasets are refreshed after the direct SQL and before the window opens, so that the
    // family box can offer EPICERIE and the articles carry their family.
    data->FAMILS1.refresh();
    data->ARTICLES.refresh();
    auto search = open();
    // "huile olive" misses article 3 because its words stand in the other order, and "huile "
    // misses it because HUILE ends the text with no blank behind it. "4*" must not reach article
    // 5, which a wildcard would match.
    struct Case {
        const char *typed;
        std::vector<int> found;
    } cases[] = {
        {"huile olive", {1}}, // in order, a blank between
        {"d'olive", {1}},
        {"4*", {4}},        // a typed star is a star
        {"huile ", {1, 2}}, // a blank is still needed after the word
    };
    // Sorted by number so that the lists compared below come in a known order, whatever the
    // designations are.
    data->ARTICLES.setIndexFieldNames(QStringLiteral("ART_ID"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        search->Edit2->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(ids(data->ARTICLES, "ART_ID"), c.found);
    }
    // The words box still holds "huile ", which article 3 does not match. Getting 2 and 3 after
    // the pick shows that the family takes the place of the words instead of narrowing them.
    search->FamilleBox->setFocus();
    const int epicerie = search->FamilleBox->findText(QStringLiteral("EPICERIE"));
    ASSERT_GE(epicerie, 0);
    search->FamilleBox->setCurrentIndex(epicerie);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // signal has to be sent by hand.
    Q_EMIT search->FamilleBox->activated(epicerie); // as the user's pick
    EXPECT_EQ(ids(data->ARTICLES, "ART_ID"), (std::vector<int> {2, 3}));
    // A key typed in the family box drops its filter, and all five articles are listed again.
    QTest::keyClick(search->FamilleBox, Qt::Key_X);
    EXPECT_EQ(data->ARTICLES.recordCount(), 5);
    search->Edit2->setFocus(); // entering the words box empties it
    EXPECT_TRUE(search->Edit2->text().isEmpty());
}

// Scans typed into the barcode box; the dialog's OK is off while the box has the focus.
TEST_F(ArtFind, BarcodeBoxFindsByCodeAsTypedThenPadded)
{
    article(1, QStringLiteral("DEUX"), QStringLiteral("12"));
    article(2, QStringLiteral("PADDED"), QStringLiteral("0000000000034"));
    article(3, QStringLiteral("TREIZE"), QStringLiteral("1234567890123"));
    article(4, QStringLiteral("QUATORZE"), QStringLiteral("1234567890124"));
    article(5, QStringLiteral("LETTRES"), QStringLiteral("ABCDEFGHIJKLM"));
    article(6, QStringLiteral("VIDE"), QStringLiteral("0000000000006"));
    exec(QStringLiteral("UPDATE ARTICLES SET BARRES='' WHERE ART_ID=6"));
    data->ARTICLES.refresh();
    auto search = open();
    // "12" is found as typed, whereas "34" matches only once padded with zeros to 13 characters.
    // "91234567890124" has 14 characters and finds 1234567890124, without its first digit. Letters
    // match whatever their case. Fifteen digits and "ZZ" find nothing.
    const struct {
        const char *typed;
        int found; // 0: the list stays where it was
    } cases[] = {
        {"12", 1}, {"34", 2}, {"1234567890123", 3}, {"91234567890124", 4}, {"abcdefghijklm", 5}, {"123456789012345", 0},
        {"ZZ", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        data->ARTICLES.setIndexFieldNames(QStringLiteral("ART_ID"));
        // Every case starts on article 6, the last by number. None of the scans looks for it, so
        // being elsewhere means found and still being there means not found.
        data->ARTICLES.last();
        search->Edit2->setText(QStringLiteral("X")); // a filter the scan removes
        search->CodeBarre->setFocus();
        EXPECT_FALSE(search->OkDialogBtn->isEnabled());
        QTest::keyClicks(search->CodeBarre, QString::fromLatin1(c.typed));
        QTest::keyClick(search->CodeBarre, Qt::Key_Return);
        EXPECT_TRUE(search->isVisible()); // Enter in the box does not close the dialog
        EXPECT_TRUE(search->OkDialogBtn->isEnabled());
        // The filter must be gone after a failed scan too, not just after one that finds its
        // article.
        EXPECT_TRUE(data->ARTICLES.filter().isEmpty());
        EXPECT_EQ(current(), c.found ? c.found : 6);
    }
}

TEST_F(ArtFind, CompositeCardRollsUpItsComponents)
{
    // The two components have different values in each price column, so a total taken from the
    // wrong column would not give the expected figure.
    article(1, QStringLiteral("COMPOSANT A"), QStringLiteral("1"),
            {{QStringLiteral("PMPA"), money("10")},
             {QStringLiteral("PRIX0"), money("12")},
             {QStringLiteral("PRIX1"), money("20")},
             {QStringLiteral("PRIX2"), money("25")}});
    article(2, QStringLiteral("COMPOSANT B"), QStringLiteral("2"),
            {{QStringLiteral("PMPA"), money("15")},
             {QStringLiteral("PRIX0"), money("16")},
             {QStringLiteral("PRIX1"), money("30")},
             {QStringLiteral("PRIX2"), money("35")}});
    // The composite is created without prices of its own: whatever is read from its row after the
    // save was computed from its components.
    article(3, QStringLiteral("COFFRET"), QStringLiteral("3"),
            {{QStringLiteral("ST"), code(gc::core::ArticleType::Composite)}});
    article(4, QStringLiteral("SIMPLE"), QStringLiteral("4"), {{QStringLiteral("PRIX1"), money("7")}});
    addComponent(3, 1, "2"); // 2 x A
    addComponent(3, 2, "2"); // 2 x B
    auto search = open();
    ASSERT_TRUE(data->ARTICLES.locate(QStringLiteral("ART_ID"), 3));
    // While the card is being edited, the list and the dialog's OK are both off, so the current
    // article cannot change or be chosen until the edit ends.
    search->ModifBtn->click();
    EXPECT_TRUE(search->Card->isVisible());
    EXPECT_FALSE(search->OkDialogBtn->isEnabled());
    EXPECT_FALSE(search->DBGrid1->isEnabled());
    // No field is touched between the two clicks: saving the card is enough to work out the
    // prices.
    search->OKBtn->click();
    EXPECT_EQ(data->ARTICLES.state(), gc::db::DatasetState::Browse);
    EXPECT_EQ(current(), 3);
    EXPECT_TRUE(search->DBGrid1->isEnabled());
    // With two of each component, PMPA is 2 x 10 + 2 x 15 = 50, PRIX0 is 2 x 12 + 2 x 16 = 56,
    // PRIX1 is 2 x 20 + 2 x 30 = 100 and PRIX2 is 2 x 25 + 2 x 35 = 120. PRIX_INV takes the same
    // 50 as PMPA.
    EXPECT_EQ(query(QStringLiteral("SELECT PMPA || '/' || PRIX_INV || '/' || PRIX0 || '/' || PRIX1 || '/' || PRIX2 "
                                   "FROM ARTICLES WHERE ART_ID=3")),
              QStringLiteral("50.00/50.00/56.00/100.00/120.00"));
    // A simple article keeps its prices.
    ASSERT_TRUE(data->ARTICLES.locate(QStringLiteral("ART_ID"), 4));
    // The same edit and save on an article without components must not replace its price by an
    // empty total.
    search->ModifBtn->click();
    search->OKBtn->click();
    // Both sides are compared as amounts, so the number of decimals in the text does not matter.
    EXPECT_EQ(money(query(QStringLiteral("SELECT PRIX1 FROM ARTICLES WHERE ART_ID=4")).toLatin1().constData()),
              money("7"));
}

// A component chosen in the component search; the shared cursor stays on the composite.
TEST_F(ArtFind, ComponentPickedThroughTheComponentSearch)
{
    article(1, QStringLiteral("VIS"), QStringLiteral("1"));
    article(2, QStringLiteral("ECROU"), QStringLiteral("2"));
    article(3, QStringLiteral("KIT"), QStringLiteral("3"),
            {{QStringLiteral("ST"), code(gc::core::ArticleType::Composite)}});
    addComponent(3, 1, "4");
    auto search = open();
    ASSERT_TRUE(data->ARTICLES.locate(QStringLiteral("ART_ID"), 3));
    search->DTS->click();
    ASSERT_TRUE(data->ART_LIG.active());
    // Runs one component search without its dialog being operated: the hook puts the dialog's own
    // ARTICLESDB on the article and returns the button, then composeLine() applies the choice to
    // the current line. The article and the button are captured by value because the hook stays on
    // the window after pick() has returned.
    auto pick = [&](int article, bool ok) {
        search->runComponentSearch = [&, article, ok](TARTFINDDB1 &dialog) {
            // Checked while the search is open: the dialog moves its own dataset, so the shared
            // one must still be on the composite.
            EXPECT_EQ(current(), 3);
            dialog.ARTICLESDB.locate(QStringLiteral("ART_ID"), article);
            return ok ? gc::ui::ModalResult::Ok : gc::ui::ModalResult::Cancel;
        };
        search->composeLine();
    };
    // a new line
    data->ART_LIG.append();
    pick(2, true);
    // The inner SELECT sorts the lines so that LIST joins them in a fixed order. The new line gets
    // quantity 1, hence "2x1" after the four of article 1.
    EXPECT_EQ(query(QStringLiteral("SELECT LIST(ART_ID_LIG || 'x' || CAST(QUANTITE AS INTEGER)) FROM "
                                   "(SELECT * FROM ART_LIG WHERE ART_ID=3 ORDER BY ART_ID_LIG)")),
              QStringLiteral("1x4,2x1"));
    // a cancelled search on a new line leaves nothing behind
    data->ART_LIG.append();
    pick(1, false);
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM ART_LIG WHERE ART_ID=3")), QStringLiteral("2"));
    // replacing a component by one already listed asks first
    ASSERT_TRUE(data->ART_LIG.locate(QStringLiteral("ART_ID_LIG"), 2));
    // This recorder is kept to the end of the test, so the final count covers each question asked
    // from here on.
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(gc::hooks::Answer::No);
    pick(1, true);
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Article déja Facturé\rVoulez vous vraiment remplacer ?")});
    // After No, the line must still hold component 2, untouched by the choice of component 1.
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM ART_LIG WHERE ART_ID=3 AND ART_ID_LIG=2")),
              QStringLiteral("1"));
    EXPECT_EQ(current(), 3);

    // Yes: the two lines become one, their quantities added.
    auto components = [this] {
        // The quantities are shown with their decimals here, unlike in the query above, because
        // the next steps add fractions.
        return query(QStringLiteral("SELECT LIST(ART_ID_LIG || 'x' || QUANTITE) FROM "
                                    "(SELECT * FROM ART_LIG WHERE ART_ID=3 ORDER BY ART_ID_LIG)"));
    };
    ASSERT_TRUE(data->ART_LIG.locate(QStringLiteral("ART_ID_LIG"), 2));
    data->ART_LIG.edit();
    // A fractional quantity shows that nothing is rounded when the lines are joined: 4 + 2.5 gives
    // 6.50.
    F(data->ART_LIG, "QUANTITE").setAsMoney(money("2.5"));
    data->ART_LIG.post();
    prompts.answer(gc::hooks::Answer::Yes);
    pick(1, true);
    EXPECT_EQ(components(), QStringLiteral("1x6.50"));
    // The line that was being changed is gone, so the cursor must have moved to the one that took
    // over its quantity.
    EXPECT_EQ(F(data->ART_LIG, "ART_ID_LIG").asInteger(), 1);
    // A new line for a component already there adds one unit to its line.
    data->ART_LIG.append();
    prompts.answer(gc::hooks::Answer::Yes);
    pick(1, true);
    // 6.50 plus the one unit of the new line gives 7.50, still on a single line.
    EXPECT_EQ(components(), QStringLiteral("1x7.50"));
    EXPECT_EQ(prompts.texts().size(), 3); // the three questions, no error
    EXPECT_EQ(current(), 3);
}

// A composite assembled from its grid as the user does it: "+" adds a line whose component cell
// takes no text but opens the component search by its "…" button, F2, Enter, Ctrl+Enter or a
// double-click. A line left without its component is never written: no engine error, one
// French word when the navigator's post is pressed on it.
TEST_F(ArtFind, CompositeAssembledThroughTheGridsComponentCell)
{
    // There are six ways to open the search and one article for each, so no choice repeats a
    // component already listed and brings up the question about replacing it.
    article(1, QStringLiteral("VIS"), QStringLiteral("1"));
    article(2, QStringLiteral("ECROU"), QStringLiteral("2"));
    article(3, QStringLiteral("RONDELLE"), QStringLiteral("3"));
    article(4, QStringLiteral("CLOU"), QStringLiteral("4"));
    article(5, QStringLiteral("RIVET"), QStringLiteral("5"));
    article(6, QStringLiteral("BOULON"), QStringLiteral("6"));
    article(9, QStringLiteral("KIT"), QStringLiteral("9"),
            {{QStringLiteral("ST"), code(gc::core::ArticleType::Composite)}});
    auto search = open();
    ASSERT_TRUE(data->ARTICLES.locate(QStringLiteral("ART_ID"), 9));
    search->DTS->click();
    auto *tabs = search->findChild<QTabWidget *>(QStringLiteral("PageControl2"));
    ASSERT_TRUE(tabs);
    // The components' page is brought to the front because the mouse and keyboard steps need a
    // grid that is really on screen.
    tabs->setCurrentWidget(search->findChild<QWidget *>(QStringLiteral("TabComposites")));
    ASSERT_TRUE(search->DBGrid3->isVisible());
    auto *navigator = search->findChild<gc::ui::DBNavigator *>(QStringLiteral("DBNavigator1"));
    ASSERT_TRUE(navigator);
    gc::ui::DataGrid *grid = search->DBGrid3;
    QTableView *view = grid->view();
    gc::db::Dataset &lines = data->ART_LIG;
    auto components = [this] {
        return query(QStringLiteral("SELECT LIST(ART_ID_LIG || 'x' || CAST(QUANTITE AS INTEGER)) FROM "
                                    "(SELECT * FROM ART_LIG WHERE ART_ID=9 ORDER BY ART_LIG_FLD)"));
    };
    int searches = 0;
    int chosen = 0;
    // Stands in for the dialog and counts its openings. "chosen" is read at each call: 0 cancels
    // the search, another value is the article picked, so the loops below steer it by changing
    // that variable.
    search->runComponentSearch = [&](TARTFINDDB1 &dialog) {
        ++searches;
        EXPECT_EQ(current(), 9);
        if (chosen == 0)
            return int(gc::ui::ModalResult::Cancel);
        dialog.ARTICLESDB.locate(QStringLiteral("ART_ID"), chosen);
        return int(gc::ui::ModalResult::Ok);
    };
    // "+" and the cell of the component made current, the keys going to the grid.
    auto newLine = [&](int column) {
        // The insertion is confirmed before the focus moves. The row is asked from the grid, since
        // the place of the new line depends on the lines already there.
        navigator->press(gc::ui::DBNavigator::Insert);
        ASSERT_EQ(lines.state(), gc::db::DatasetState::Insert);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(grid->rows().current(), column));
    };
    // The columns are looked up by field, so the test does not depend on their order in the grid.
    const int design = grid->columnByField(QStringLiteral("DESIGN"))->index();
    const int quantity = grid->columnByField(QStringLiteral("QUANTITE"))->index();
    EXPECT_TRUE(grid->pickerCell(design));
    EXPECT_FALSE(grid->pickerCell(quantity));

    gc::hooks::ScriptedPrompts prompts;
    struct Way {
        const char *name;
        int column;
        std::function<void()> act;
    };
    // Each entry acts on the cell that newLine() has just made current. Enter on the quantity is
    // included because it must open the search as well, although that cell is not a picker cell.
    const Way ways[] = {
        {"F2", design, [&] { QTest::keyClick(view, Qt::Key_F2); }},
        {"Enter", design, [&] { QTest::keyClick(view, Qt::Key_Return); }},
        {"Enter on the quantity", quantity, [&] { QTest::keyClick(view, Qt::Key_Return); }},
        {"Ctrl+Enter", design, [&] { QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier); }},
        {"double-click", design,
         [&] {
             // The position is worked out at the moment of the click, as each pass has a new line.
             // The event goes to the viewport, where a Qt item view receives its mouse events.
             const QRect cell = view->visualRect(view->currentIndex());
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
         }},
        {"the editor's button", design,
         [&] {
             view->edit(view->currentIndex());
             QLineEdit *editor = nullptr;
             // The view can have more than one child of this name, so the visible one is taken as
             // the editor just opened.
             for (QLineEdit *e : view->findChildren<QLineEdit *>(QStringLiteral("cellEditor")))
                 if (e->isVisible())
                     editor = e;
             ASSERT_TRUE(editor);
             // The editor opens but takes no text: its button is the way to the component search.
             EXPECT_TRUE(editor->isReadOnly());
             auto *button = editor->findChild<QToolButton *>(QStringLiteral("editButton"));
             ASSERT_TRUE(button);
             QTest::mouseClick(button, Qt::LeftButton);
         }},
    };
    // First round: every search is cancelled. Each way must open the search exactly once, and the
    // line without a component must vanish without a message.
    chosen = 0;
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        searches = 0;
        newLine(way.column);
        way.act();
        EXPECT_EQ(searches, 1);
        EXPECT_EQ(components(), QString());
        // Leaving Insert matters for the next pass too, which starts a new line of its own.
        EXPECT_NE(lines.state(), gc::db::DatasetState::Insert);
    }
    EXPECT_EQ(prompts.texts(), QStringList());

    // Each way chooses a component in earnest: one line each, quantity 1.
    QStringList built;
    // Second round: the number goes up after each way, from 1 to 6, so the stored list tells which
    // way failed to add its line.
    chosen = 1;
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        newLine(way.column);
        way.act();
        ++chosen;
    }
    EXPECT_EQ(components(), QStringLiteral("1x1,2x1,3x1,4x1,5x1,6x1"));
    EXPECT_EQ(prompts.texts(), QStringList());

    // Posted empty from the navigator: refused in French, nothing written.
    navigator->press(gc::ui::DBNavigator::Insert);
    // The post comes straight after the insertion, with no component chosen, and the table keeps
    // the six lines it had.
    navigator->press(gc::ui::DBNavigator::Post);
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Choisissez d'abord l'article composant de cette ligne.")});
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM ART_LIG WHERE ART_ID=9")), QStringLiteral("6"));
}

// A new composite takes its components once its card is saved: before, "+" and the component
// search say "Enregistrez d'abord l'article" and write nothing (no engine error). "+" then adds
// its line at the bottom, below the components already listed.
TEST_F(ArtFind, ComponentsWaitForTheNewCompositeToBeSavedAndGoAtTheBottom)
{
    article(1, QStringLiteral("VIS"), QStringLiteral("1"));
    article(2, QStringLiteral("ECROU"), QStringLiteral("2"));
    article(3, QStringLiteral("RONDELLE"), QStringLiteral("3"));
    exec(QStringLiteral("SET GENERATOR ARTICLES_ART_ID_GEN TO 100")); // the new card's id and barcode are its own
    auto search = open();
    search->DTS->click();
    auto *navigator = search->findChild<gc::ui::DBNavigator *>(QStringLiteral("DBNavigator1"));
    ASSERT_TRUE(navigator);
    // The real button is clicked in this test, so what the user gets from "+" is checked and not
    // just the navigator's action.
    QToolButton *plus = navigator->button(gc::ui::DBNavigator::Insert);
    ASSERT_TRUE(plus);
    gc::db::Dataset &lines = data->ART_LIG;
    int searches = 0;
    int chosen = 1;
    // The hook reads "chosen" by reference. The loop further down uses that same variable as its
    // counter, so each pass picks the next article without setting the hook again.
    search->runComponentSearch = [&](TARTFINDDB1 &dialog) {
        ++searches;
        dialog.ARTICLESDB.locate(QStringLiteral("ART_ID"), chosen);
        return int(gc::ui::ModalResult::Ok);
    };
    gc::hooks::ScriptedPrompts prompts;
    search->NouvBtn->click();
    ASSERT_EQ(data->ARTICLES.state(), gc::db::DatasetState::Insert);
    F(data->ARTICLES, "DESIGN").setAsString(QStringLiteral("KIT NEUF"));
    // The article is already marked as composite, so the refusal that follows comes from the card
    // not being saved and not from the article's type.
    F(data->ARTICLES, "ST").setAsInteger(code(gc::core::ArticleType::Composite));
    const QString saveFirst = QStringLiteral("Enregistrez d'abord l'article : ses composants s'ajoutent à sa fiche "
                                             "enregistrée.");
    plus->click();
    search->composeLine();
    // One message for each of the two paths, and the search is not opened in either: the check
    // comes before the dialog.
    EXPECT_EQ(prompts.texts(), (QStringList {saveFirst, saveFirst}));
    EXPECT_EQ(searches, 0);
    EXPECT_NE(lines.state(), gc::db::DatasetState::Insert);
    EXPECT_EQ(data->ARTICLES.state(), gc::db::DatasetState::Insert); // the card is still being entered
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM ART_LIG")), QStringLiteral("0"));

    search->OKBtn->click();
    ASSERT_EQ(data->ARTICLES.state(), gc::db::DatasetState::Browse);
    // The key comes from the row itself, so the query below does not have to assume which number
    // the new card received.
    const int kit = current();
    for (chosen = 1; chosen <= 3; ++chosen) {
        SCOPED_TRACE(chosen);
        lines.first(); // the first line current: "+" still adds below the last one
        plus->click();
        ASSERT_EQ(lines.state(), gc::db::DatasetState::Insert);
        // With the earlier passes' lines already stored, the new line must be number 1, 2, then 3:
        // always one past the last.
        EXPECT_EQ(lines.recNo(), chosen);
        search->composeLine();
    }
    // Sorted by the line's own key, the components come in the order they were added.
    EXPECT_EQ(query(QStringLiteral("SELECT LIST(ART_ID_LIG) FROM (SELECT * FROM ART_LIG WHERE ART_ID=%1 "
                                   "ORDER BY ART_LIG_FLD)")
                        .arg(kit)),
              QStringLiteral("1,2,3"));
    // Still the two refusals from before the save: adding the three lines raised no further
    // message.
    EXPECT_EQ(prompts.texts().size(), 2);
}

TEST_F(ArtFind, ArticleWithMovementsIsKeptWhateverTheView)
{
    article(1, QStringLiteral("VENDU"), QStringLiteral("1"), {{QStringLiteral("STOCK_INV"), 10}});
    // One sale of the article is enough to give it a movement.
    newDocument(data->VENTES, code(gc::core::DocSign::Ordinary), 0);
    addLine(data->VEN_LIG, 1, "1");
    auto search = open();
    // The deletion is asked from the list, with the card closed, so the check on movements cannot
    // depend on what the card shows.
    search->SLISTE->click();
    ASSERT_TRUE(data->ARTICLES.locate(QStringLiteral("ART_ID"), 1));
    gc::hooks::ScriptedPrompts prompts;
    // Ok answers the first question. The second message is then the refusal, and the article must
    // still be in the table although the user agreed to delete it.
    prompts.answer(gc::hooks::Answer::Ok);
    search->SupprBtnClick();
    ASSERT_EQ(prompts.texts().size(), 2);
    EXPECT_TRUE(prompts.texts()[1].contains(QStringLiteral("Cet Article a Un ou Plusieurs mouvements")));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM ARTICLES WHERE ART_ID=1")), QStringLiteral("1"));
}

// The signed-in user's locks hold on every change of the search's state: shown, activated again,
// an edit begun and cancelled, the prices hidden and shown again ("Cacher Prix"). No path turns
// "Mouvements" back on, nor shows the costs or lets the initial stock be typed; an administrator
// signing in after finds everything back.
TEST_F(ArtFind, RightsHoldOnEveryChangeOfState)
{
    article(1, QStringLiteral("A"), QStringLiteral("1"));
    // The rights belong to the shared login state, so they are kept here and put back at the end
    // of the test.
    const gc::core::UserRights before = gc::core::loginState().Rights;
    // The three named columns answer 0 and the others 1, so whatever is locked below comes from
    // those three.
    gc::core::loginState().Rights = gc::core::UserRights::forUser(gc::core::UserType::Sales, [](const QString &c) {
        const bool locked =
            c == QLatin1String("STOCK_INI") || c == QLatin1String("PMPA") || c == QLatin1String("BANQUECAISE");
        return std::optional<int>(locked ? 0 : 1);
    });
    auto search = open();
    search->DTS->click();
    // The full set of locks is checked after each path. The name passed in goes into the failure
    // message, to show which path let one go.
    const auto locked = [&](const char *after) {
        EXPECT_FALSE(search->SMVM->isEnabled()) << after;
        EXPECT_FALSE(search->Panel_INI->isEnabled()) << after;
        EXPECT_FALSE(search->Panel_INI->isVisible()) << after;
        EXPECT_FALSE(search->Panel_PMP->isVisible()) << after;
        for (auto *m : search->MARGE)
            EXPECT_FALSE(m->isVisible()) << after;
    };
    // The paths run one after the other on the same window, so each starts from the state the one
    // before it left. The first does nothing and checks the window as it opened.
    const std::pair<const char *, std::function<void()>> paths[] = {
        {"shown", [] {}},
        {"activated again",
         [&] {
             search->setFormActive(false);
             search->setFormActive(true);
         }},
        {"an edit cancelled",
         [&] {
             search->ModifBtnClick();
             search->AnnulBtnClick();
         }},
        {"prices hidden and shown",
         [&] {
             // Showing the prices again is the delicate half: it must bring back the allowed
             // panels without the cost panel or the initial stock.
             search->CacherPrix->setChecked(true);
             search->CacherPrix->setChecked(false);
         }},
        {"the list and the card again",
         [&] {
             search->SLISTE->click();
             search->DTS->click();
         }},
    };
    for (const auto &[name, path] : paths) {
        path();
        locked(name);
    }
    // The sale prices are still visible, which shows that the locks hide the forbidden panels and
    // not the whole group.
    EXPECT_TRUE(search->Panel_PRIX->isVisible());

    gc::core::loginState().Rights = gc::core::UserRights::administrator();
    // The same window is activated again after the change of user, so the activation has to lift
    // the old locks and not only set new ones.
    search->setFormActive(false);
    search->setFormActive(true);
    EXPECT_TRUE(search->SMVM->isEnabled());
    EXPECT_TRUE(search->Panel_INI->isEnabled());
    EXPECT_TRUE(search->Panel_PMP->isVisible());
    search->CacherPrix->setChecked(true);
    // For an administrator all six panels are allowed, so here it is the check box alone that
    // hides them.
    for (QWidget *p : {search->Panel_PMP, search->Panel_PRIX, search->Panel_TVA, search->Panel_UG, search->Panel_PPA,
                       search->Panel_INI})
        EXPECT_FALSE(p->isVisible());
    search->CacherPrix->setChecked(false);
    EXPECT_TRUE(search->Panel_PRIX->isVisible());
    EXPECT_TRUE(search->Panel_PMP->isVisible());
    gc::core::loginState().Rights = before;
}

TEST_F(ArtFind, MovementsOfTheFiscalYearWindowAndTotals)
{
    article(1, QStringLiteral("A"), QStringLiteral("1"),
            {{QStringLiteral("STOCK_INV"), 5}, {QStringLiteral("PRIX_INV"), money("2")}});
    // The dates are counted from the year in the company record, so the test does not depend on
    // the day it is run.
    const int year = query(QStringLiteral("SELECT ANNEE FROM SOCIETE")).toInt();
    newDocument(data->VENTES, code(gc::core::DocSign::Ordinary), 0);
    addLine(data->VEN_LIG, 1, "3", "10");
    data->VENTES.edit();
    // The first sale falls on 1 January nine years back and the second on 31 December eleven years
    // back. With 2024 as the year, that is 1 January 2015, inside the window, and 31 December
    // 2013, outside it.
    F(data->VENTES, "BON_DATE").setAsDate(QDate(year - 9, 1, 1));
    data->VENTES.post();
    newDocument(data->VENTES, code(gc::core::DocSign::Ordinary), 0);
    addLine(data->VEN_LIG, 1, "1", "10");
    data->VENTES.edit();
    F(data->VENTES, "BON_DATE").setAsDate(QDate(year - 10, 1, 1).addDays(-1));
    data->VENTES.post();
    // The sales were written through other datasets, so the articles are read again before the
    // movements are opened.
    data->ARTICLES.refresh();
    auto search = open();
    ASSERT_TRUE(data->ARTICLES.locate(QStringLiteral("ART_ID"), 1));
    search->SMVM->click();
    EXPECT_TRUE(search->PanelMvm->isVisible());
    EXPECT_FALSE(search->dt1->isEnabled());
    // The entries are the opening stock, 5 at 2, worth 10.00. The exits below are the first sale
    // alone, 3 at 10, worth 30.00.
    EXPECT_EQ(search->QtEntrees->text(), QStringLiteral("05.00"));
    EXPECT_EQ(search->ValEntrees->text(), QStringLiteral("10.00"));
    EXPECT_EQ(search->QtSorties->text(), QStringLiteral("03.00")); // the older sale is out of the window
    EXPECT_EQ(search->ValSorties->text(), QStringLiteral("30.00"));
    EXPECT_EQ(search->QtCommander->text(), QStringLiteral("02.00")); // 3 out, stock 1 (both sales count)
    search->done(gc::ui::ModalResult::Ok);
    EXPECT_TRUE(data->MVM.active()); // the movement panel stays open with its data
}

TEST_F(ArtFind, KeysOfTheList)
{
    // The article without stock and the one with 4 in stock let F12 be told apart: pressed once it
    // keeps article 2, pressed again it lists both.
    article(1, QStringLiteral("B ZERO"), QStringLiteral("1"));
    article(2, QStringLiteral("A STOCK"), QStringLiteral("2"), {{QStringLiteral("STOCK_INV"), 4}});
    exec(QStringLiteral("UPDATE ARTICLES SET REFER='Z2' WHERE ART_ID=2"));
    data->ARTICLES.refresh();
    auto search = open();
    QWidget *list = search->DBGrid1->view();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(data->ARTICLES.indexFieldNames(), QStringLiteral("REFER"));
    QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(data->ARTICLES.indexFieldNames(), QStringLiteral("DESIGN"));
    QTest::keyClick(list, Qt::Key_F12);
    EXPECT_EQ(ids(data->ARTICLES, "ART_ID"), std::vector<int> {2});
    QTest::keyClick(list, Qt::Key_F12);
    EXPECT_EQ(data->ARTICLES.recordCount(), 2);
    // the tenth column: administrators only, LOT then PPA then PMPA
    userType = code(gc::core::UserType::Storekeeper);
    // Pressed as a storekeeper, the key must change nothing. column(9) is the tenth column because
    // the index starts at 0.
    QTest::keyClick(list, Qt::Key_F11);
    EXPECT_EQ(search->DBGrid1->column(9).fieldName(), QStringLiteral("LOT"));
    userType = code(gc::core::UserType::Administrator);
    QTest::keyClick(list, Qt::Key_F11);
    EXPECT_EQ(search->DBGrid1->column(9).fieldName(), QStringLiteral("PPA"));
    QTest::keyClick(list, Qt::Key_F11);
    EXPECT_EQ(search->DBGrid1->column(9).fieldName(), QStringLiteral("PMPA"));
    // the card keeps the code (ART_ID: the folder sorts by designation) and the names beside it:
    // the prices go, the tenth column too whatever it shows, and they come back with the list
    auto shown = [&] {
        // Lists the visible columns by field name in grid order, so one comparison checks both
        // which columns are shown and their sequence.
        QStringList out;
        for (int c = 0; c < search->DBGrid1->columnCount(); ++c)
            if (search->DBGrid1->column(c).visible())
                out << search->DBGrid1->column(c).fieldName();
        return out.join(QLatin1Char(','));
    };
    search->DTS->click();
    EXPECT_EQ(shown(), QStringLiteral("ART_ID,DESIGN,CARTON,STOCK"));
    search->SLISTE->click();
    // The last column is still PMPA: the choice made with F11 outlasts the passage through the
    // card.
    EXPECT_EQ(shown(), QStringLiteral("ART_ID,DESIGN,CARTON,STOCK,PRIX1,PRIX2,PRIX3,PRIX4,DDP,PMPA"));
    // F5 drops the words and stays on the article
    search->Edit2->setText(QStringLiteral("stock"));
    // "stock" matches article 2 alone. Once F5 has removed the words, both articles are back and
    // the cursor must not have jumped to the other one.
    ASSERT_EQ(data->ARTICLES.recordCount(), 1);
    QTest::keyClick(list, Qt::Key_F5);
    EXPECT_TRUE(search->Edit2->text().isEmpty());
    EXPECT_EQ(data->ARTICLES.recordCount(), 2);
    EXPECT_EQ(current(), 2);
}

TEST(ArticlePhoto, FileFoundWhateverItsCaseAndWindowsPathsAreMissing)
{
    gc::test::TempDir dir;
    const QString root = dir.path();
    gc::os::createFolder(root + QStringLiteral("/image/07"));
    // One extension is in lower case and the other in capitals, which makes a difference on a file
    // system that distinguishes case.
    QImage(4, 4, QImage::Format_RGB32).save(root + QStringLiteral("/image/07/12.jpg"), "JPG");
    QImage(4, 4, QImage::Format_RGB32).save(root + QStringLiteral("/image/07/30.JPG"), "JPG");
    using gc::masterdata::articlePhotoPath;
    // Family 7 leads to the folder "07". Both 12 and 30 have a file here, and 12, given first,
    // wins; with 0 in its place, 30 is found in spite of its capital extension. The Windows path
    // matches nothing, nor do 99 and 98. An existing path given outright goes before the file of
    // 12.
    EXPECT_EQ(articlePhotoPath(root, 7, QString(), 12, 30), root + QStringLiteral("/image/07/12.jpg"));
    EXPECT_EQ(articlePhotoPath(root, 7, QString(), 0, 30), root + QStringLiteral("/image/07/30.JPG"));
    EXPECT_EQ(articlePhotoPath(root, 7, QStringLiteral("C:\\PHOTOS\\12.JPG"), 99, 98), QString());
    EXPECT_EQ(articlePhotoPath(root, 7, root + QStringLiteral("/image/07/30.JPG"), 12, 0),
              root + QStringLiteral("/image/07/30.JPG"));
}

TEST_F(ArtFind, ComponentSearchDerivesPricesInPriceMode1AndStockBoxDropsWords)
{
    article(1, QStringLiteral("VIS"), QStringLiteral("1"),
            {{QStringLiteral("PMPA"), money("10")},
             {QStringLiteral("MARGE1"), money("50")},
             {QStringLiteral("PRIX1"), money("1")},
             {QStringLiteral("STOCK_INV"), 3}});
    article(2, QStringLiteral("VIS LONGUE"), QStringLiteral("2"));
    // Set before the dialog is built, so that it opens with this setting.
    setSociete(QStringLiteral("VALID=1"));
    TARTFINDDB1 dialog;
    gc::uitest::showActive(dialog);
    dialog.setFormActive(true);
    ASSERT_TRUE(dialog.ARTICLESDB.locate(QStringLiteral("ART_ID"), 1));
    // The row was stored with a price of 1, but the dialog shows the cost of 10 plus its margin of
    // 50 percent, 15.
    EXPECT_EQ(F(dialog.ARTICLESDB, "PRIX1").asMoney(), money("15"));
    dialog.Edit2->setText(QStringLiteral("vis"));
    EXPECT_EQ(dialog.ARTICLESDB.recordCount(), 2);
    dialog.StockCheck->setChecked(true);
    // Both articles match "vis", but only the first has stock, 3 units.
    EXPECT_EQ(ids(dialog.ARTICLESDB, "ART_ID"), std::vector<int> {1});
    dialog.StockCheck->setChecked(false);
    // Clearing the box leaves no filter at all, so the words typed before it was ticked have not
    // come back.
    EXPECT_TRUE(dialog.ARTICLESDB.filter().isEmpty());
    EXPECT_EQ(dialog.ARTICLESDB.recordCount(), 2);
}

} // namespace
