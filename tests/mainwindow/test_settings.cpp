// The settings screen and the company record screen: every setting saved where the rest of the
// program reads it, the bulk actions on the articles, the hidden keys, and the alternative
// letterheads made on first use.

#include "mainwindow/tparams1.h"
#include "mainwindow/tsociete1.h"

#include "platform/ui/dbcontrols.h"
#include "tests/mainwindow/adminfixture.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

using gc::db::Dataset;
using gc::db::Value;
using gc::test::F;

using gc::mainwindow::TParams1;
using gc::mainwindow::Tsociete1;
using gc::ui::DBEdit;
using gc::ui::DBRadioGroup;

// Settings live in two databases: the SOCIETE record in the company's, and the PARAMS record in
// that of the installation. The fixture keeps its own connection to the second, so tests can
// prepare and read it without going through the screen.
class SettingsScreen : public gc::test::AdminScreenTest {
protected:
    void SetUp() override
    {
        AdminScreenTest::SetUp();
        gc::test::openDatabase(params, inst.params());
    }
    void TearDown() override
    {
        screen.reset();
        // Closed after the screen is gone and before the base class cleans up the installation the
        // connection points to.
        params.close();
        AdminScreenTest::TearDown();
    }
    // Call it after preparing the records, since the screen shows what it finds on activation. The
    // window is not shown, so the activation is run by hand. A second call replaces the earlier
    // screen.
    void open()
    {
        screen = std::make_unique<TParams1>();
        screen->FormActivate();
    }
    template <class W> W *c(const char *name) { return screen->findChild<W *>(QString::fromLatin1(name)); }
    void type(const char *edit, const QString &text) { typeInto(c<DBEdit>(edit), text); }
    // The column name goes straight into the SQL text, so pass only literal names. Callers trim
    // the result because a fixed-width column may come back padded.
    QString company(const char *column)
    {
        return query(QStringLiteral("SELECT %1 FROM SOCIETE").arg(QLatin1String(column)));
    }
    QString installation(const char *column)
    {
        return gc::test::queryText(params, QStringLiteral("SELECT %1 FROM PARAMS").arg(QLatin1String(column)));
    }
    // Both buttons are checked: closing allowed and nothing to save. It turns false as soon as an
    // edit is pending.
    bool browsing() { return c<QPushButton>("FermerBtn")->isEnabled() && !c<QPushButton>("OKBtn")->isEnabled(); }

    gc::db::Connection params;
    std::unique_ptr<TParams1> screen;
};

// Changes every kind of control in one edit, saves once, then reads the tables directly, so a
// control bound to the wrong column shows up.
TEST_F(SettingsScreen, EverySettingIsSavedInItsRecord)
{
    open();
    EXPECT_TRUE(browsing());
    struct Choice {
        const char *control;
        int index;
        const char *column;
        const char *stored;
        bool installation;
    };
    // The position of a button is not the value stored. COPIE at index 2 stores 3, BAR_PRINTER at
    // index 1 stores 0 and FACT at index 1 stores T. P_BAR_FORMAT goes to BAR_FORMAT of the
    // installation, a different column from the BAR_FORMAT check box of the company.
    const Choice choices[] = {
        {"NIS_2", 1, "NIS_2", "P", false},
        {"STOCK", 1, "STOCK", "2", false},
        {"ANIM", 1, "ANIM", "1", false},
        {"MODEL", 1, "MODEL", "2", false},
        {"PRM", 1, "PRM", "1", false},
        {"BAR_PRINTER", 1, "BAR_PRINTER", "0", false},
        {"FACT", 1, "FACT", "T", false},
        {"ETS", 2, "ETS", "BARRES", false},
        {"DT", 3, "DT", "3", false},
        {"TRIE", 2, "TRIE", "2", false},
        {"VALID", 2, "VALID", "2", false},
        {"PRIXGR", 3, "PRIXGR", "4", false},
        {"PRIXDT", 0, "PRIXDT", "1", false},
        {"COPIE", 2, "COPIE", "3", false},
        {"P_BAR_FORMAT", 2, "BAR_FORMAT", "3", true},
    };
    for (const Choice &ch : choices)
        c<DBRadioGroup>(ch.control)->button(ch.index)->click();
    EXPECT_FALSE(browsing());
    type("ANNEE", QStringLiteral("2026"));
    type("TVA", QStringLiteral("9"));
    type("LIC", QStringLiteral("30"));
    type("TIMBRE", QStringLiteral("1.5"));
    type("ART_2", QStringLiteral("E"));
    type("PRIX1", QStringLiteral("Gros"));
    type("MARGE3", QStringLiteral("12.5"));
    // Cleared first so that the click always ends on ticked, whatever was stored. The click itself
    // matters: setChecked() does not send the clicked signal.
    for (const char *box : {"AROND", "CALC", "BAR_FORMAT"}) {
        auto *b = c<QCheckBox>(box);
        b->setChecked(false);
        b->click();
    }
    c<gc::ui::DBLookupCombo>("NUM")->setKeyValue(3);
    // Selecting everything makes the typed text replace the old remark instead of being added to
    // it.
    c<QPlainTextEdit>("OBS")->selectAll();
    QTest::keyClicks(c<QPlainTextEdit>("OBS"), QStringLiteral("Merci"));
    // Committed by hand, because click() on the save button does not move the focus out of the
    // memo.
    c<gc::ui::DBMemo>("OBS")->commitEdit();
    c<QPushButton>("OKBtn")->click();
    EXPECT_TRUE(browsing());

    for (const Choice &ch : choices)
        EXPECT_EQ(ch.installation ? installation(ch.column) : company(ch.column).trimmed(),
                  QString::fromLatin1(ch.stored))
            << ch.control;
    const std::pair<const char *, const char *> texts[] = {
        {"ANNEE", "2026"},  {"TVA", "9"},   {"LIC", "30"}, {"TIMBRE", "1.5"},   {"ART_2", "E"}, {"PRIX1", "Gros"},
        {"MARGE3", "12.5"}, {"AROND", "1"}, {"CALC", "1"}, {"BAR_FORMAT", "1"}, {"NUM", "3"},   {"OBS", "Merci"}};
    // A numeric column may come back with more decimals than were typed: 12.50 differs from 12.5
    // as text but equals it as a number. Values that are not numbers must match as text.
    for (const auto &[column, value] : texts) {
        const QString v = company(column).trimmed();
        bool numeric = false;
        const double n = v.toDouble(&numeric);
        EXPECT_TRUE(v == QString::fromLatin1(value) || (numeric && n == QString::fromLatin1(value).toDouble()))
            << column << " " << v.toStdString();
    }

    // "Annuler" drops what was not saved.
    c<DBRadioGroup>("FACT")->button(0)->click();
    // Both sides are checked after cancelling: the table still holds T, and the radio group goes
    // back from index 0 to index 1.
    c<QPushButton>("AnnulBtn")->click();
    EXPECT_TRUE(browsing());
    EXPECT_EQ(company("FACT").trimmed(), QStringLiteral("T"));
    EXPECT_EQ(c<DBRadioGroup>("FACT")->itemIndex(), 1);
}

// Two separate actions: the button copies the VAT rate to the articles, F11 copies the margins.
TEST_F(SettingsScreen, DefaultVatAndMarginsGoIntoEveryArticle)
{
    // Each article starts with a second margin of 7, so the test can tell a margin that is cleared
    // from one that is left alone.
    for (int id = 1; id <= 3; ++id)
        addArticle(id, {{QStringLiteral("MARGE2"), Value(gc::Money::fromInt(7))}});
    // A default of 0 and a null default must have the same effect: MARGE2 and MARGE3 both end up
    // null in the articles.
    setSociete(QStringLiteral("TVA=9, MARGE1=20, MARGE2=0, MARGE3=NULL, MARGE4=5"));
    open();
    c<QPushButton>("AppliquerBtn")->click();
    // An article left at another rate would add a second value to this list.
    EXPECT_EQ(query(QStringLiteral("SELECT LIST(DISTINCT TVA) FROM ARTICLES")), QStringLiteral("9"));

    QTest::keyClick(screen.get(), Qt::Key_F11);
    EXPECT_EQ(query(QStringLiteral(
                  "SELECT COUNT(*) FROM ARTICLES WHERE MARGE1=20 AND MARGE2 IS NULL AND MARGE3 IS NULL AND MARGE4=5")),
              QStringLiteral("3"));
    // The bar is back at zero once the work is done, ready for the next run.
    EXPECT_EQ(c<QProgressBar>("ProgressBar1")->value(), 0);
}

// The first press leads to 7 from 0, from 3 and from null alike, and the second press goes from 7
// to 0. The starting 3 is not restored.
TEST_F(SettingsScreen, HiddenRepricingFlagSwitchesBetweenZeroAndSeven)
{
    struct Case {
        const char *start;
        const char *first;
        const char *second;
    };
    for (const Case &k : {Case {"0", "7", "0"}, Case {"3", "7", "0"}, Case {"NULL", "7", "0"}}) {
        gc::test::exec(params, QStringLiteral("UPDATE PARAMS SET PRIX_AUTO=%1").arg(QLatin1String(k.start)));
        // The row was changed through the other connection, so the program's own dataset has to
        // read it again before the screen opens.
        data->PARAMS.refresh();
        open();
        QTest::keyClick(screen.get(), Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(installation("PRIX_AUTO"), QString::fromLatin1(k.first)) << k.start;
        QTest::keyClick(screen.get(), Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(installation("PRIX_AUTO"), QString::fromLatin1(k.second)) << k.start;
    }
}

// A stored model of 4 lies outside the two usual choices, so the group opens disabled. F9 switches
// between the short list and the full one.
TEST_F(SettingsScreen, ModelChoiceAndPrinters)
{
    setSociete(QStringLiteral("MODEL=4"));
    gc::test::exec(params, QStringLiteral("UPDATE PARAMS SET BAR_PRINTER=2, TICKET_PRINTER=0"));
    data->PARAMS.refresh();
    open();
    auto *model = c<DBRadioGroup>("MODEL");
    EXPECT_FALSE(model->isEnabled());
    QTest::keyClick(screen.get(), Qt::Key_F9);
    EXPECT_TRUE(model->isEnabled());
    EXPECT_EQ(model->items().size(), 5);
    // Model 4 is the fourth of the five choices, hence index 3. Back on the short list nothing
    // matches it and the index is -1.
    EXPECT_EQ(model->itemIndex(), 3);
    QTest::keyClick(screen.get(), Qt::Key_F9);
    EXPECT_EQ(model->items().size(), 2);
    EXPECT_EQ(model->itemIndex(), -1);
    // Changing the list of choices must not count as an edit, or leaving the screen would involve
    // saving a model nobody chose.
    EXPECT_TRUE(browsing());

    // The names are passed in, so the result does not depend on the printers of the machine.
    // Stored numbers are positions from zero: 2 gives the third name and 0 the first.
    screen->fillPrinters({QStringLiteral("LASER"), QStringLiteral("TICKETS"), QStringLiteral("ETIQUETTES")});
    auto *labels = c<QComboBox>("P_BAR_PRINTER");
    ASSERT_EQ(labels->count(), 3);
    EXPECT_EQ(labels->currentText(), QStringLiteral("ETIQUETTES"));
    EXPECT_EQ(c<QComboBox>("P_TICKET_PRINTER")->currentText(), QStringLiteral("LASER"));
}

// ---- Company record and alternative letterheads ----

class CompanyScreen : public gc::test::AdminScreenTest {
protected:
    // The tests build the screen themselves, after preparing the tables, but it is still destroyed
    // here before the base class cleans up.
    void TearDown() override
    {
        screen.reset();
        AdminScreenTest::TearDown();
    }
    void type(const char *edit, const QString &text)
    {
        typeInto(screen->findChild<DBEdit *>(QString::fromLatin1(edit)), text);
    }
    // Triggers the menu action by its object name, which takes the same path as a user's choice.
    void choose(const char *item) { screen->findChild<QAction *>(QString::fromLatin1(item))->trigger(); }
    std::unique_ptr<Tsociete1> screen;
};

// The table is dropped before the screen exists, so choosing the letterhead has to create it, open
// it and give it a row to edit.
TEST_F(CompanyScreen, MissingLetterheadIsMadeOnFirstUseAndItsRowSaved)
{
    exec(QStringLiteral("DROP TABLE SOCIETE2"));
    screen = std::make_unique<Tsociete1>();
    choose("SOCIETE21");
    EXPECT_EQ(screen->shownTable(), 2);
    EXPECT_TRUE(data2->SOCIETE2.active());
    // The window is never shown, so isVisible() would be false for every control. isHidden() tells
    // whether this group was itself hidden.
    EXPECT_TRUE(screen->findChild<QGroupBox *>(QStringLiteral("GroupBox2"))->isHidden());
    type("NOM", QStringLiteral("FILIALE"));
    type("CAPITAL", QStringLiteral("100000"));
    screen->findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
    EXPECT_EQ(query(QStringLiteral("SELECT NOM || '/' || CAPITAL FROM SOCIETE2")), QStringLiteral("FILIALE/100000.00"));
    // Creating the table and saving the edit must give one row between them, not one each.
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM SOCIETE2")), QStringLiteral("1"));
}

// Changing letterhead and closing the window are two ways out of an edit, and both must save it
// without asking.
TEST_F(CompanyScreen, SwitchingAndClosingSaveWhatIsPending)
{
    gc::hooks::ScriptedPrompts prompts;
    screen = std::make_unique<Tsociete1>();
    type("NOM", QStringLiteral("SOCIETE MERE"));
    type("NOM_2", QStringLiteral("CAISSE MERE"));
    // The switch saves both names typed so far to SOCIETE. From here on the same NOM control edits
    // SOCIETE1.
    choose("SOCIETE11");
    EXPECT_EQ(query(QStringLiteral("SELECT NOM || '/' || NOM_2 FROM SOCIETE")),
              QStringLiteral("SOCIETE MERE/CAISSE MERE"));
    type("NOM", QStringLiteral("LETTRE 1"));
    // Closing through reject() still saves, unlike the cancel button of the settings screen, and
    // also closes the letterhead's dataset.
    screen->reject();
    EXPECT_EQ(query(QStringLiteral("SELECT NOM FROM SOCIETE1")), QStringLiteral("LETTRE 1"));
    EXPECT_FALSE(data2->SOCIETE1.active());
    // The company record is not touched by the letterhead.
    EXPECT_EQ(query(QStringLiteral("SELECT NOM FROM SOCIETE")), QStringLiteral("SOCIETE MERE"));
    // The scripted prompts record what would have been asked, and an empty list proves that both
    // saves were silent.
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
}

} // namespace
