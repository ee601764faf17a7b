// The users screen and the new-password dialog: a user created, given rights, saved, read back
// from the users database and turned into the rights the menus apply; deletion; the dialogs'
// buttons.

#include "core/session/loginstate.h"
#include "mainwindow/tutilisats1.h"

#include "core/passwords.h"
#include "core/screens/passe2.h"
#include "core/session/rights.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/dbcontrols.h"
#include "tests/mainwindow/adminfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using gc::db::Dataset;
using gc::db::Value;
using gc::test::F;

using gc::core::Right;
using gc::mainwindow::TUtilisats1;

// Gives each test the users screen and a database connection of its own beside it. The screen
// edits through data->USERSDB, while stored() reads the table through that connection, so a change
// still pending in the dataset does not pass for a saved one.
class UsersScreen : public gc::test::AdminScreenTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the screen and the tests work on the data it
        // prepares. The screen is built last, once the database is open.
        AdminScreenTest::SetUp();
        gc::test::openDatabase(users, inst.users());
        screen = std::make_unique<TUtilisats1>();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the screen goes while the data it is bound to still exists, and
        // the connection is closed before the base fixture takes its part down.
        screen.reset();
        users.close();
        AdminScreenTest::TearDown();
    }
    // Finds a control by its object name, as a push button unless another type is asked for.
    // findChild returns null when the name or the type does not match, so the names in these tests
    // must follow those of the screen.
    template <class W = QPushButton> W *c(const char *name)
    {
        return screen->findChild<W *>(QString::fromLatin1(name));
    }
    // The column is pasted into the SELECT as it is, so an expression works too: COUNT(*) with an
    // id gives "1" or "0" for whether the row exists. A NULL column and a missing row are both
    // expected as an empty string.
    QString stored(const QString &column, int id)
    {
        return gc::test::queryText(users, QStringLiteral("SELECT %1 FROM USERS WHERE USER_ID=%2").arg(column).arg(id));
    }
    // The mode is read from the buttons as the user sees it: closing is possible and there is
    // nothing to confirm. Both conditions must hold, so a screen with the two buttons in the same
    // state does not count as browsing.
    bool browsing() const
    {
        return screen->findChild<QPushButton *>(QStringLiteral("FermerBtn"))->isEnabled()
               && !screen->findChild<QPushButton *>(QStringLiteral("OKBtn"))->isEnabled();
    }

    // Declared before the screen, so that C++ destroys it after the screen even when TearDown has
    // not reset the pointer.
    gc::db::Connection users;
    std::unique_ptr<TUtilisats1> screen;
};

// The screen never shows a password: a new one is typed twice, masked; two different texts
// change nothing; nothing typed keeps the password.
TEST_F(UsersScreen, ANewPasswordIsTypedTwiceAndTheOldIsNeverShown)
{
    // The row starts with a plain password and no hash, which makes both outcomes visible: kept
    // means "ancien" is still there, changed means PASSWORD is empty and PASSWORD_H filled. The
    // dataset is refreshed because this update went past it.
    gc::test::exec(users, QStringLiteral("UPDATE USERS SET PASSWORD='ancien', PASSWORD_H=NULL WHERE USER_ID=1"));
    data->USERSDB.refresh();
    ASSERT_TRUE(data->USERSDB.locate(QStringLiteral("USER_ID"), 1));
    auto *first = c<gc::ui::DBEdit>("DBEdit2");
    auto *second = c<QLineEdit>("Edit2");
    ASSERT_TRUE(second);
    EXPECT_TRUE(first->text().isEmpty());
    EXPECT_EQ(first->echoMode(), QLineEdit::Password);
    EXPECT_EQ(second->echoMode(), QLineEdit::Password);

    // An empty "said" stands for no message at all, since joining an empty list of prompts also
    // gives an empty string.
    struct Case {
        const char *typed, *again;
        const char *said;
        bool changed;
    };
    // The case that changes the password must stay last: the two before it expect "ancien" in the
    // table, and nothing puts it back between cases.
    const Case cases[] = {
        {"nouveau", "nouvea", gc::core::kPasswordsDifferText, false},
        {"", "", "", false},
        {"nouveau", "nouveau", "", true},
    };
    for (const Case &k : cases) {
        // A new recorder for each case, so texts() holds the messages of that case alone.
        gc::hooks::ScriptedPrompts prompts;
        // The keys go to the two boxes one by one, as a user types them. For an empty text no key
        // is sent and the box stays cleared.
        for (const auto &[edit, text] : {std::pair<QLineEdit *, const char *> {first, k.typed}, {second, k.again}}) {
            edit->clear();
            QTest::keyClicks(edit, QString::fromUtf8(text));
        }
        // Something else changed, so that the row is being edited whatever was typed.
        c<QCheckBox>("FRAIS")->click();
        c("OKBtn")->click();
        EXPECT_EQ(prompts.texts().join('|'), QString::fromUtf8(k.said)) << k.typed << "/" << k.again;
        if (k.changed) {
            EXPECT_EQ(stored(QStringLiteral("PASSWORD"), 1), QString());
            // The hash is checked by matching the password against it, which leaves its stored
            // form out of the test.
            EXPECT_TRUE(
                gc::core::passwordHashMatches(QStringLiteral("nouveau"), stored(QStringLiteral("PASSWORD_H"), 1)));
            EXPECT_TRUE(browsing());
        } else {
            EXPECT_EQ(stored(QStringLiteral("PASSWORD"), 1), QStringLiteral("ancien")) << k.typed;
            EXPECT_EQ(stored(QStringLiteral("PASSWORD_H"), 1), QString());
            // A refused save can leave the row in edit. Cancelling it brings the next case back to
            // a browsing screen and drops the FRAIS click as well.
            if (!browsing())
                c("AnnulBtn")->click();
        }
        // Both boxes must be empty after a save, a refusal or a cancel, otherwise text from one
        // row could be taken as the new password of another.
        EXPECT_TRUE(first->text().isEmpty());
        EXPECT_TRUE(second->text().isEmpty());
    }
}

TEST_F(UsersScreen, NewUserWithRightsIsSavedAndGivesThoseRights)
{
    EXPECT_TRUE(browsing());
    c("NouvBtn")->click();
    EXPECT_FALSE(browsing());
    Dataset &db = data->USERSDB;
    // The key is already in the row while it is being inserted, so it can be read before the save
    // and used afterwards to find the stored row. Row 1 is the signed-in administrator, hence an
    // id above 1.
    const int id = int(F(db, "USER_ID").asInteger());
    EXPECT_GT(id, 1);
    // A new user is an administrator with every right cleared.
    EXPECT_EQ(c<gc::ui::DBRadioGroup>("DBRadioGroup1")->itemIndex(), 0);
    // The names come from the screen's own list, so a right added to that list is checked here
    // too.
    for (const QString &box : TUtilisats1::rightBoxes())
        EXPECT_FALSE(c<QCheckBox>(box.toLatin1().constData())->isChecked()) << box.toStdString();

    typeInto(c<gc::ui::DBEdit>("DBEdit1"), QStringLiteral("VENDEUR"));
    typeInto(c<gc::ui::DBEdit>("DBEdit2"), QStringLiteral("secret"));
    QTest::keyClicks(c<QLineEdit>("Edit2"), QStringLiteral("secret"));
    // The position of the button is the value saved in TP: button 1 gives "1" below.
    c<gc::ui::DBRadioGroup>("DBRadioGroup1")->button(1)->click();
    for (const char *box : {"PMPA", "CLIENTS", "TVATIMBRE", "ETATCONS"})
        c<QCheckBox>(box)->click();
    c("OKBtn")->click();
    EXPECT_TRUE(browsing());

    EXPECT_EQ(stored(QStringLiteral("LIBELET"), id), QStringLiteral("VENDEUR"));
    // The password is kept as a hash only.
    EXPECT_EQ(stored(QStringLiteral("PASSWORD"), id), QString());
    EXPECT_TRUE(gc::core::passwordHashMatches(QStringLiteral("secret"), stored(QStringLiteral("PASSWORD_H"), id)));
    EXPECT_TRUE(c<gc::ui::DBEdit>("DBEdit2")->text().isEmpty());
    EXPECT_EQ(stored(QStringLiteral("TP"), id), QStringLiteral("1"));
    // A ticked box does not always store 1: TVATIMBRE stores 5. The boxes left alone must store 0
    // and not NULL, because stored() would return an empty string for NULL and the comparison
    // would fail.
    const std::pair<const char *, const char *> flags[] = {{"PMPA", "1"},     {"CLIENTS", "1"}, {"TVATIMBRE", "5"},
                                                           {"ETATCONS", "1"}, {"BALANCE", "0"}, {"DOSS", "0"},
                                                           {"FOURNIS", "0"},  {"SOCIETE", "0"}, {"EXCEL", "0"}};
    for (const auto &[column, value] : flags)
        EXPECT_EQ(stored(QString::fromLatin1(column), id), QString::fromLatin1(value)) << column;
    // The signed-in administrator is untouched.
    EXPECT_EQ(stored(QStringLiteral("PMPA"), 1), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("TP"), 1), QStringLiteral("0"));

    // What the menus make of the row at the user's next sign-in.
    const auto rights =
        gc::core::UserRights::forUser(gc::core::UserType::Sales, [&](const QString &column) -> std::optional<int> {
            // An empty text becomes nullopt, which keeps a column without a value apart from one
            // holding 0.
            const QString v = stored(column, id);
            return v.isEmpty() ? std::nullopt : std::optional<int>(v.toInt());
        });
    // The same row grants some rights and refuses others, so a mapping that ignored the columns
    // would fail on one side or the other.
    EXPECT_TRUE(rights.allows(Right::Customers));
    EXPECT_FALSE(rights.allows(Right::Suppliers));
    EXPECT_FALSE(rights.allows(Right::Articles));
    EXPECT_TRUE(rights.costsVisible());
    EXPECT_TRUE(rights.priceColumnsEditable());
    EXPECT_FALSE(rights.packageColumnsEditable());

    // Clearing "Privé" stores 0; "Annuler" drops a change not saved.
    c<QCheckBox>("TVATIMBRE")->click();
    c("OKBtn")->click();
    EXPECT_EQ(stored(QStringLiteral("TVATIMBRE"), id), QStringLiteral("0"));
    c<QCheckBox>("FOURNIS")->click();
    EXPECT_FALSE(browsing());
    c("AnnulBtn")->click();
    EXPECT_TRUE(browsing());
    EXPECT_EQ(stored(QStringLiteral("FOURNIS"), id), QStringLiteral("0"));
    // Cancelling has to restore the box on screen as well as leave the table alone, so both are
    // checked.
    EXPECT_FALSE(c<QCheckBox>("FOURNIS")->isChecked());
}

TEST_F(UsersScreen, DeletionAsksWithTheNameAndClosingSavesAPendingEdit)
{
    // The new user keeps the default role of administrator. Deleting it later leaves row 1 as an
    // administrator, and it is not the signed-in user, so neither refusal stands in the way.
    c("NouvBtn")->click();
    const int id = int(F(data->USERSDB, "USER_ID").asInteger());
    typeInto(c<gc::ui::DBEdit>("DBEdit1"), QStringLiteral("STAGIAIRE"));
    c("OKBtn")->click();

    {
        gc::hooks::ScriptedPrompts prompts;
        // The answer is queued before the click, because the question is asked and answered inside
        // click(). Cancel must leave the row in place; the Ok queued next lets the second click
        // delete it.
        prompts.answer(gc::hooks::Answer::Cancel);
        c("SuppBtn")->click();
        ASSERT_EQ(prompts.texts(), QStringList {QStringLiteral("Suprimer STAGIAIRE")});
        EXPECT_EQ(stored(QStringLiteral("LIBELET"), id), QStringLiteral("STAGIAIRE"));
        prompts.answer(gc::hooks::Answer::Ok);
        c("SuppBtn")->click();
    }
    EXPECT_EQ(stored(QStringLiteral("LIBELET"), id), QString());
    // Here COUNT(*) stands in for the column: the administrator's own row must survive the
    // deletion of the other one.
    EXPECT_EQ(stored(QStringLiteral("COUNT(*)"), 1), QStringLiteral("1"));

    // A change left pending when the screen closes is saved.
    ASSERT_TRUE(data->USERSDB.locate(QStringLiteral("USER_ID"), 1));
    c<QCheckBox>("FRAIS")->click();
    screen->close();
    EXPECT_EQ(stored(QStringLiteral("FRAIS"), 1), QStringLiteral("1"));
}

// The signed-in administrator cannot delete their own row, and the last administrator stays;
// a second administrator can then be the one deleted.
TEST_F(UsersScreen, NeitherOneselfNorTheLastAdministratorIsDeleted)
{
    // loginState() hands out a reference to shared state, so the id changed by this test is kept
    // and put back on its last line.
    auto &state = gc::core::loginState();
    const std::int16_t signedIn = state.CurrentUserId;
    // Creates a user through the screen, then sets the role directly in the table, past the
    // screen's own checks. The refresh lets data->USERSDB see that role before the next action
    // depends on it.
    const auto added = [this](const QString &name, int type) {
        c("NouvBtn")->click();
        const int id = int(F(data->USERSDB, "USER_ID").asInteger());
        typeInto(c<gc::ui::DBEdit>("DBEdit1"), name);
        c("OKBtn")->click();
        gc::test::exec(users, QStringLiteral("UPDATE USERS SET TP=%1 WHERE USER_ID=%2").arg(type).arg(id));
        data->USERSDB.refresh();
        return id;
    };
    // Type 1 is not an administrator, so row 1 remains the last one for both cases below.
    const int seller = added(QStringLiteral("VENDEUSE DU COMPTOIR"), 1);
    const QString count = QStringLiteral("COUNT(*)");
    const QString before = gc::test::queryText(users, QStringLiteral("SELECT COUNT(*) FROM USERS"));
    struct Case {
        const char *what;
        int signedInAs;
        const char *said;
    };
    // Both cases try to delete row 1. In the first it is the signed-in user and the last
    // administrator at once, so the message also shows that the check on oneself comes first.
    // Signing in as the seller leaves only the second rule to refuse.
    const Case cases[] = {
        {"oneself", 1, "Vous ne pouvez pas supprimer l'utilisateur avec lequel vous êtes connecté."},
        {"the last administrator", seller, "Impossible de supprimer le dernier administrateur."},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        state.CurrentUserId = std::int16_t(k.signedInAs);
        ASSERT_TRUE(data->USERSDB.locate(QStringLiteral("USER_ID"), 1));
        // No answer is queued: the refusal must be the single message, shown in place of the
        // question and not after it.
        gc::hooks::ScriptedPrompts prompts;
        c("SuppBtn")->click();
        EXPECT_EQ(prompts.texts(), QStringList {QString::fromUtf8(k.said)});
        EXPECT_EQ(gc::test::queryText(users, QStringLiteral("SELECT COUNT(*) FROM USERS")), before);
    }
    // With a second administrator, the first one can go.
    const int manager = added(QStringLiteral("GERANT DU MAGASIN"), 0);
    // Signed in as the second administrator, row 1 is neither oneself nor the last administrator,
    // so the deletion goes through after one question.
    state.CurrentUserId = std::int16_t(manager);
    ASSERT_TRUE(data->USERSDB.locate(QStringLiteral("USER_ID"), 1));
    {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(gc::hooks::Answer::Ok);
        c("SuppBtn")->click();
        EXPECT_EQ(prompts.texts().size(), 1);
    }
    EXPECT_EQ(stored(count, 1), QStringLiteral("0"));
    state.CurrentUserId = signedIn;
}

// No change may leave the installation without an administrator: the only one cannot be made
// "Commercial" or "Magasinier", by OK or by closing the screen; with a second administrator
// stored, the first one can.
TEST_F(UsersScreen, TheLastAdministratorKeepsTheRole)
{
    const QString refusal = QStringLiteral("Il doit rester au moins un administrateur.");
    // Both roles other than administrator are tried. Each pass ends with a cancel, so the next one
    // starts again from the stored role 0.
    for (int role : {1, 2}) {
        SCOPED_TRACE(role);
        ASSERT_TRUE(data->USERSDB.locate(QStringLiteral("USER_ID"), 1));
        c<QCheckBox>("FRAIS")->click();
        c<gc::ui::DBRadioGroup>("DBRadioGroup1")->button(role)->click();
        gc::hooks::ScriptedPrompts prompts;
        c("OKBtn")->click();
        EXPECT_EQ(prompts.texts(), QStringList {refusal});
        EXPECT_FALSE(browsing()); // the change stays on screen, to be corrected or given up
        EXPECT_EQ(stored(QStringLiteral("TP"), 1), QStringLiteral("0"));
        c("AnnulBtn")->click();
    }
    {
        // Closing the screen on such a change gives it up.
        ASSERT_TRUE(data->USERSDB.locate(QStringLiteral("USER_ID"), 1));
        c<QCheckBox>("FRAIS")->click();
        c<gc::ui::DBRadioGroup>("DBRadioGroup1")->button(1)->click();
        // These two conditions are checked before closing, so that the end of the edit seen
        // afterwards is the work of close() and not a click that had no effect.
        ASSERT_EQ(F(data->USERSDB, "TP").asInteger(), 1);
        ASSERT_TRUE(data->USERSDB.isEditing());
        gc::hooks::ScriptedPrompts prompts;
        screen->show();
        screen->close();
        EXPECT_EQ(prompts.texts(), QStringList {refusal});
        EXPECT_EQ(stored(QStringLiteral("TP"), 1), QStringLiteral("0"));
        EXPECT_FALSE(data->USERSDB.isEditing());
    }
    // The old screen is destroyed before the new one is built. Assigning the new one directly
    // would construct it while the old one was still alive.
    screen.reset();
    screen = std::make_unique<TUtilisats1>();
    // A second administrator lets the first one change role.
    c("NouvBtn")->click();
    const int manager = int(F(data->USERSDB, "USER_ID").asInteger());
    typeInto(c<gc::ui::DBEdit>("DBEdit1"), QStringLiteral("GERANT"));
    c("OKBtn")->click();
    ASSERT_EQ(stored(QStringLiteral("TP"), manager), QStringLiteral("0"));
    ASSERT_TRUE(data->USERSDB.locate(QStringLiteral("USER_ID"), 1));
    c<gc::ui::DBRadioGroup>("DBRadioGroup1")->button(1)->click();
    // This recorder serves both saves: it must be empty after the first and hold exactly one
    // refusal after the second.
    gc::hooks::ScriptedPrompts prompts;
    c("OKBtn")->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored(QStringLiteral("TP"), 1), QStringLiteral("1"));
    // ... and the second one is now the last.
    ASSERT_TRUE(data->USERSDB.locate(QStringLiteral("USER_ID"), manager));
    // Row 1 has just given up the role, so the same kind of change is now refused for the other
    // user: the rule counts stored administrators and is not tied to row 1.
    c<gc::ui::DBRadioGroup>("DBRadioGroup1")->button(2)->click();
    c("OKBtn")->click();
    EXPECT_EQ(prompts.texts(), QStringList {refusal});
    EXPECT_EQ(stored(QStringLiteral("TP"), manager), QStringLiteral("0"));
    c("AnnulBtn")->click();
}

TEST_F(UsersScreen, NewPasswordDialogIsEmptyMaskedAndUnderItsCaption)
{
    struct Case {
        const char *typed; // nullptr: nothing typed
        bool ok;
        std::optional<QString> result;
    };
    // Confirming an empty box returns an empty string, while cancelling returns no value even when
    // text was typed. The caller can therefore tell "no password" from "given up".
    const Case cases[] = {
        {nullptr, true, QString()},
        {"nouveau", true, QStringLiteral("nouveau")},
        {"nouveau", false, std::nullopt},
    };
    for (const Case &k : cases) {
        // askNewPassword() does not return until its modal dialog closes, so the clicks are
        // scheduled beforehand and run inside the dialog's event loop. The case can be captured by
        // reference because the call ends before the loop moves on.
        QTimer::singleShot(0, [&k] {
            auto *dialog = qobject_cast<gc::core::Tpasse21 *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(dialog->Edit1()->text().isEmpty());
            EXPECT_EQ(dialog->Edit1()->echoMode(), QLineEdit::Password);
            EXPECT_TRUE(
                dialog->findChild<QLabel *>(QStringLiteral("Label1"))->text().contains(QStringLiteral("Confirmez")));
            if (k.typed)
                dialog->Edit1()->setText(QString::fromLatin1(k.typed));
            (k.ok ? dialog->BitBtn1() : dialog->BitBtn2())->click();
        });
        EXPECT_EQ(gc::core::askNewPassword(QString::fromUtf8(gc::core::kConfirmPasswordCaption)), k.result);
    }

    // "Annuler (Esc)" drops a pending change of the company record.
    ASSERT_TRUE(data->SOCIETE.edit());
    F(data->SOCIETE, "PASSE").setAsString(QStringLiteral("xx"));
    // This dialog is cancelled without typing anything, and the returned value is left aside: what
    // counts is that the edit of SOCIETE ends with it.
    QTimer::singleShot(
        0, [] { qobject_cast<gc::core::Tpasse21 *>(QApplication::activeModalWidget())->BitBtn2()->click(); });
    gc::core::askNewPassword(QString());
    EXPECT_FALSE(data->SOCIETE.isEditing());
}

} // namespace
