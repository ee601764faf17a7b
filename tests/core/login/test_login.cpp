// Sign-in through the login dialog, the change of folder and the maintenance keys.

#include "tests/core/login/loginfixture.h"

#include "core/database/installation.h"
#include "core/database/restore.h"
#include "core/database/update.h"
#include "core/passwords.h"
#include "core/screens/index2.h"
#include "core/screens/passe2.h"
#include "platform/db/connection.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/widgets.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gc::logintest {
namespace {

using gc::hooks::Answer;
using gc::hooks::ScriptedPrompts;

// Drives the login dialog with simulated clicks and keys, then checks the dialog, the state
// recorded for the main window and the rows left in the databases. ScriptedPrompts captures the
// messages and supplies scripted answers, while answers to the password and other modal dialogs
// are registered before the click or key that opens them. The plain LoginTest cases begin with
// nobody signed in, and ChangeOfFolder first signs in to folder 1 and then switches to
// change-of-folder mode. MaintenanceKeys and EmptyDatabase press keys on the dialog without any
// sign-in, so their effects are read through the fixture's folder queries.
const QString kAdmin = QStringLiteral("admin");

// Requires an open connection as well as a matching path, because a path that is merely configured
// proves nothing. Both sides go through cleanPath so that redundant separators or dot segments do
// not make the same file look different.
bool on(const gc::db::Connection &c, const QString &database)
{
    return c.connected() && QDir::cleanPath(c.connectionString()) == QDir::cleanPath(database);
}

TEST_F(LoginTest, WrongPasswordIsRefusedAndNothingOpens)
{
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    // Wrong case, a trailing space and nothing at all: the typed text must match exactly, neither
    // case-folded nor trimmed. The field must be emptied after each refusal, so the next attempt
    // starts from a blank one.
    for (const QString &typed : {QStringLiteral("ADMIN"), QStringLiteral("admin "), QStringLiteral("")}) {
        EXPECT_FALSE(signIn(*dialog, typed)) << typed.toStdString();
        EXPECT_TRUE(dialog->Edit1()->text().isEmpty());
    }
    // Three attempts give three identical messages, so the empty password is refused aloud like
    // the others.
    EXPECT_EQ(prompts.texts(), QStringList(3, QStringLiteral("Mot de passe Incorrecte")));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(data->FBConnection1.connected());
    EXPECT_FALSE(data->SOCIETE.active());
    EXPECT_FALSE(main.userSet);
    EXPECT_EQ(main.foldersOpened, 0);
}

TEST_F(LoginTest, SignInOpensTheFolder)
{
    ScriptedPrompts prompts;
    // A document of yesterday not yet validated, and a line without its date.
    folderExec(1, QStringLiteral("INSERT INTO BONS (BON_ID, TP, RG, OK, TIERE_ID, BON_NUM, BON_DATE, VALID) "
                                 "VALUES (40, 2, 0, 1, 0, 40, CURRENT_DATE - 1, 0)"));
    // Documents this workstation (switched off while modifying) and another are marked as modifying.
    folderExec(1, QStringLiteral("INSERT INTO DOC_EDITS (BON_ID, PC_NAME) VALUES (40, '%1')").arg(data->pcName()));
    folderExec(1, QStringLiteral("INSERT INTO DOC_EDITS (BON_ID, PC_NAME) VALUES (41, 'POSTE-B')"));
    auto dialog = showDialog();
    // No empty gauge beside the folders until the sign-in advances it.
    EXPECT_TRUE(dialog->ProgressBar()->isHidden());
    ASSERT_TRUE(signIn(*dialog, kAdmin)) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // An ordinary sign-in says nothing. Any notice, even a harmless one, fails here, and the
    // joined texts show which one it was.
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();

    EXPECT_TRUE(on(data->FBConnection1, inst.gestion()));
    EXPECT_TRUE(on(data->SYSCOConnection, inst.sysco()));
    EXPECT_EQ(data->TablesOpened, 1);
    for (gc::db::Dataset *ds : {&data->SOCIETE, &data->VENTES, &data->ARTICLES, &data->TIERS, &data->PARAMS})
        EXPECT_TRUE(ds->active()) << ds->name().toStdString();
    EXPECT_TRUE(data->IBCAlerter1.isRunning());
    EXPECT_TRUE(data->IBCAlerter2.isRunning());
    EXPECT_GT(dialog->ProgressBar()->value(), 0);
    EXPECT_FALSE(dialog->ProgressBar()->isHidden());

    // The login state on the main window.
    EXPECT_TRUE(main.userSet);
    EXPECT_EQ(main.user.id, 1);
    EXPECT_EQ(main.user.type, 0);
    EXPECT_EQ(main.schemaDate, QString::fromLatin1(gc::core::kSchemaDateText));
    EXPECT_EQ(main.screensCreated, 1);
    EXPECT_EQ(main.foldersOpened, 1);
    // The list holds the number of each folder whose theme was applied, in order. The exact
    // comparison therefore also fails if the theme is applied twice.
    EXPECT_EQ(main.themes, std::vector<int> {1});

    // The next sign-in preselects this user; the user list shows only them.
    EXPECT_EQ(data->PARAMS.fieldByName(QStringLiteral("USER_TP")).asInteger(), 1);
    EXPECT_EQ(data->PARAMS.fieldByName(QStringLiteral("DOSS_TP")).asInteger(), 0);
    EXPECT_TRUE(data->USERS.filtered());
    EXPECT_EQ(data->USERS.recordCount(), 1);

    // The day's validation ran.
    EXPECT_EQ(folderQuery(1, QStringLiteral("SELECT VALID FROM BONS WHERE BON_ID=40")), QStringLiteral("1"));
    // No update run on an up-to-date folder.
    EXPECT_EQ(main.terminations, 0);
    // This workstation's marks are cleared; the other's stays.
    EXPECT_EQ(folderQuery(1, QStringLiteral("SELECT LIST(BON_ID || ' ' || PC_NAME) FROM DOC_EDITS")),
              QStringLiteral("41 POSTE-B"));
}

// The security password a new folder comes with lets anybody who tries it delete confirmed
// sales: an administrator signing in to a folder that still has it is told and offered the
// new-password dialog, on "0000" selected so that typing replaces it. Neither a salesperson nor
// a folder with a password of its own is asked; "0000" again or nothing is refused, and a
// refused offer still signs in.
TEST_F(LoginTest, DefaultSecurityPasswordIsOfferedToTheAdministratorForChange)
{
    addUser(7, QStringLiteral("VENDEUR"), QStringLiteral("v7"), 1);
    const QString question = QString::fromUtf8(gc::core::kDefaultSecurityPasswordQuestion);
    const QString kept = QString::fromUtf8(gc::core::kDefaultSecurityPasswordKept);
    const QString differ = QString::fromUtf8(gc::core::kPasswordsDifferText);
    struct Case {
        const char *name;
        const char *stored;
        int user;                     // 1 the administrator, 7 a salesperson
        std::optional<Answer> answer; // to the question, when it comes
        // An absent value and an empty string are different inputs: std::nullopt clicks Annuler,
        // while QString() types nothing and presses Return, which must bring the refusal text.
        std::optional<QString> typed; // in the new-password dialog; nothing: Annuler
        std::optional<QString> again; // in the confirmation, when it comes; nothing: Annuler
        const char *after;            // the password the folder then accepts
        QStringList said;
    };
    // Where the first entry must be refused ("0000", empty, blank), the confirmation column is
    // nullopt because no second dialog may come. In the last two rows the answer is nullopt
    // because the question itself must not be asked: one folder has its own password, the other
    // user is not the administrator.
    const Case cases[] = {
        {"replaced", "0000", 1, Answer::Yes, QStringLiteral("S3CRET"), QStringLiteral("S3CRET"), "S3CRET", {question}},
        {"declined", "0000", 1, Answer::No, std::nullopt, std::nullopt, "0000", {question}},
        {"dialog cancelled", "0000", 1, Answer::Yes, std::nullopt, std::nullopt, "0000", {question}},
        {"confirmation cancelled", "0000", 1, Answer::Yes, QStringLiteral("S3CRET"), std::nullopt, "0000", {question}},
        {"typed differently",
         "0000",
         1,
         Answer::Yes,
         QStringLiteral("S3CRET"),
         QStringLiteral("S3CRT"),
         "0000",
         {question, differ}},
        {"0000 again", "0000", 1, Answer::Yes, QStringLiteral("0000"), std::nullopt, "0000", {question, kept}},
        {"emptied", "0000", 1, Answer::Yes, QString(), std::nullopt, "0000", {question, kept}},
        {"blank", "0000", 1, Answer::Yes, QStringLiteral("  "), std::nullopt, "0000", {question, kept}},
        {"own password", "1234", 1, std::nullopt, std::nullopt, std::nullopt, "1234", {}},
        {"salesperson", "0000", 7, std::nullopt, std::nullopt, std::nullopt, "0000", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case puts the clear password back, since the cases share one folder and "replaced"
        // leaves S3CRET behind.
        folderExec(1, QStringLiteral("UPDATE SOCIETE SET PASSE='%1'").arg(QString::fromLatin1(c.stored)));
        try {
            // The hash a change of the case before left; its column comes with the first sign-in.
            folderExec(1, QStringLiteral("UPDATE SOCIETE SET PASSE_H=NULL"));
        } catch (const std::exception &) { }
        // A successful sign-in leaves USERS filtered to the user who signed in. Without lifting
        // the filter, the salesperson of the last case could not be selected after the
        // administrator's passes.
        data->USERS.setFiltered(false);
        ScriptedPrompts prompts;
        if (c.answer)
            prompts.answer(*c.answer);
        auto dialog = showDialog();
        selectUser(*dialog, c.user);
        QStringList shown; // what each dialog held when it came: nothing, masked
        // Typed as the administrator does, or Annuler.
        const auto typeOrCancel = [&shown](gc::core::Tpasse21 &d, const std::optional<QString> &text) {
            shown << d.Edit1()->text();
            EXPECT_EQ(d.Edit1()->echoMode(), QLineEdit::Password);
            if (!text) {
                QTest::mouseClick(d.BitBtn2(), Qt::LeftButton);
                return;
            }
            QTest::keyClicks(d.Edit1(), *text);
            QTest::keyClick(d.Edit1(), Qt::Key_Return);
        };
        if (c.answer == Answer::Yes) {
            onNextModal<gc::core::Tpasse21>([&](gc::core::Tpasse21 &d) {
                // Predicts whether the confirmation should come: only for a text that is not blank
                // and is not "0000". "S3CRET" gives true, while two spaces trim to nothing and
                // give false.
                const bool confirmed = c.typed && !c.typed->trimmed().isEmpty() && *c.typed != QLatin1String("0000");
                // The handler for the confirmation is registered before anything is typed in the
                // first dialog, because the Return sent by typeOrCancel is what leads to the
                // second one.
                if (confirmed)
                    onNextModal<gc::core::Tpasse21>([&](gc::core::Tpasse21 &second) { typeOrCancel(second, c.again); });
                typeOrCancel(d, c.typed);
            });
        }
        // Asserted in every case, including those where the offer is declined, cancelled or
        // refused: the outcome of the offer must not block the sign-in.
        ASSERT_TRUE(signIn(*dialog, c.user == 1 ? kAdmin : QStringLiteral("v7")))
            << prompts.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(prompts.texts(), c.said);
        // Zero pending means the scripted Yes or No was really consumed, so the question was asked
        // and not skipped.
        EXPECT_EQ(prompts.pending(), 0);
        for (const QString &text : shown)
            EXPECT_TRUE(text.isEmpty()) << text.toStdString();
        // Rereads the company record before the check, so that the comparison uses what the
        // database holds now and not the values loaded earlier.
        data->SOCIETE.refresh();
        EXPECT_TRUE(
            gc::core::storedPasswordMatches(data->SOCIETE, QStringLiteral("PASSE"), QString::fromLatin1(c.after)));
        // From the second case on, the dialog runs as a change of folder, since the previous case
        // left a folder open.
        main.changeFolderMode = 1;
    }
}

TEST_F(LoginTest, SignInPreselectsTheLastUser)
{
    addUser(7, QStringLiteral("VENDEUR"), QStringLiteral("v7"), 1);
    {
        ScriptedPrompts prompts;
        auto dialog = showDialog();
        EXPECT_EQ(data->USERS.fieldByName(QStringLiteral("USER_ID")).asInteger(), 1); // user_tp 0: the first
        selectUser(*dialog, 7);
        ASSERT_TRUE(signIn(*dialog, QStringLiteral("v7")));
        EXPECT_EQ(main.user.id, 7);
        EXPECT_EQ(main.user.type, 1);
    }
    // The first sign-in narrowed USERS to user 7. The filter is lifted and the cursor sent back to
    // the first row, so that finding 7 after the dialog opens shows the dialog moved there itself.
    data->USERS.setFiltered(false);
    data->USERS.first();
    main.changeFolderMode = 1;
    auto again = showDialog();
    EXPECT_EQ(data->USERS.fieldByName(QStringLiteral("USER_ID")).asInteger(), 7);
    // Checks the selector as well as the dataset cursor, since the two could disagree: the user
    // displayed must be the one the password will be checked for.
    EXPECT_EQ(again->Lookup2()->keyValue().toInt(), 7);
}

TEST_F(LoginTest, OlderFolderIsBroughtUpToDateAtSignIn)
{
    // The directory has to exist before the legacy database and its print log database are created
    // for folder 2.
    QDir().mkpath(gc::core::folderDir(inst.root(), 2));
    gc::test::createLegacyFolder(folderDatabase(2), gc::core::printLogPath(inst.root(), 2));
    addFolder(2, QStringLiteral("ANCIEN"), false);

    ScriptedPrompts prompts;
    auto dialog = showDialog();
    selectFolder(*dialog, 2);
    // Counts the offers so that the test fails both when the recomputation is never proposed and
    // when the handler is not reached.
    int offers = 0;
    // The recomputation is offered (marker 27/07/2020) and postponed.
    onNextModal<gc::core::TINDEX21>([&offers](gc::core::TINDEX21 &d) {
        ++offers;
        QTest::mouseClick(d.BitBtn2(), Qt::LeftButton);
    });
    ASSERT_TRUE(signIn(*dialog, kAdmin)) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(prompts.texts().contains(QString::fromUtf8(gc::core::kUpdateDoneText)));
    EXPECT_FALSE(dialog->MAJ()->isVisible());

    EXPECT_EQ(folderQuery(2, QStringLiteral("SELECT WIL FROM SOCIETE")),
              QString::fromLatin1(gc::core::kSchemaDateText));
    // The new columns are looked up over a separate connection, so the check reads the database
    // itself and not what the program's open datasets remember.
    gc::db::Connection c;
    gc::test::openDatabase(c, folderDatabase(2));
    EXPECT_TRUE(c.columnExists(QStringLiteral("BONS"), QStringLiteral("STATUS")));
    EXPECT_TRUE(c.columnExists(QStringLiteral("SOCIETE"), QStringLiteral("BANQ_INI")));
    EXPECT_TRUE(data->SOCIETE.active());
    EXPECT_EQ(data->TablesOpened, 1);
    EXPECT_EQ(main.themes, std::vector<int> {2});
}

// ---- Change of folder ----

class ChangeOfFolder : public LoginTest {
protected:
    // Leaves folder 1 open with one sign-in counted, then destroys the dialog before switching the
    // mode. A failed ASSERT here is a fatal failure in SetUp, so GoogleTest skips the test body
    // instead of running it without an open folder.
    void SetUp() override
    {
        LoginTest::SetUp();
        ScriptedPrompts prompts;
        auto first = showDialog();
        ASSERT_TRUE(signIn(*first, kAdmin));
        first.reset();
        main.changeFolderMode = 1;
    }
    // The argument is the expected total of openings, the sign-in of SetUp included: 1 when the
    // change was refused before the switch, 2 when the failure came after it and folder 1 had to
    // be opened again. Terminations must stay at 0, as a failed change never ends the program.
    void expectBackOnFolder1(int opened)
    {
        EXPECT_TRUE(on(data->FBConnection1, inst.gestion()));
        EXPECT_TRUE(data->SOCIETE.active());
        EXPECT_TRUE(data->VENTES.active());
        EXPECT_EQ(main.foldersOpened, opened);
        EXPECT_EQ(main.terminations, 0);
    }
};

TEST_F(ChangeOfFolder, OpensTheChosenFolderWithoutCreatingScreensAgain)
{
    copyFolderDatabase(2);
    addFolder(2, QStringLiteral("DEUX"), false);
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    selectFolder(*dialog, 2);
    ASSERT_TRUE(signIn(*dialog, kAdmin));
    EXPECT_TRUE(on(data->FBConnection1, folderDatabase(2)));
    EXPECT_TRUE(on(data->SYSCOConnection, gc::core::printLogPath(inst.root(), 2)));
    // Stays at 1 while the openings go from 1 to 2: the screens built at the first sign-in serve
    // the second folder too.
    EXPECT_EQ(main.screensCreated, 1);
    EXPECT_EQ(main.foldersOpened, 2);
    EXPECT_EQ(main.themes.back(), 2);
    EXPECT_TRUE(data->VENTES.active());
}

TEST_F(ChangeOfFolder, FolderWithoutDatabaseLeavesTheCurrentOneOpen)
{
    // The folder is registered in the list but no database is created for it, so the failure comes
    // from the missing file.
    addFolder(3, QStringLiteral("VIDE"), false);
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    selectFolder(*dialog, 3);
    EXPECT_FALSE(signIn(*dialog, kAdmin));
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].kind, gc::hooks::PromptKind::Error);
    EXPECT_TRUE(dialog->isVisible());
    expectBackOnFolder1(1);
}

TEST_F(ChangeOfFolder, FailureAfterSwitchingReconnectsThePreviousFolder)
{
    // A database with the tables of a folder but not their columns nor a company record: the
    // sign-in fails after the switch.
    QDir().mkpath(gc::core::folderDir(inst.root(), 4));
    // QFile::copy neither creates directories nor overwrites an existing file, hence the mkpath
    // before it and the assertion on its result.
    ASSERT_TRUE(QFile::copy(gc::test::freshDatabase(), folderDatabase(4)));
    {
        // The inner scope closes this connection before the sign-in, so the dialog does not find
        // the database already in use by the test.
        gc::db::Connection c;
        gc::test::openDatabase(c, folderDatabase(4));
        for (const char *table : {"SOCIETE", "BONS", "ARTICLES", "TIERS"})
            gc::test::exec(c, QStringLiteral("CREATE TABLE %1 (X INTEGER)").arg(QLatin1String(table)));
    }
    addFolder(4, QStringLiteral("CASSE"), false);
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    selectFolder(*dialog, 4);
    EXPECT_FALSE(signIn(*dialog, kAdmin));
    EXPECT_EQ(prompts.asked().size(), 1u);
    // 2 openings here against 1 in the tests refused earlier: the four table names were enough to
    // get past the check made before the switch.
    expectBackOnFolder1(2);
}

// A sound database that is not a folder's (no tables of one) is refused in French before the
// switch: the open folder stays as it is and nothing is written in the other file.
TEST_F(ChangeOfFolder, ADatabaseOfAnotherKindIsRefusedBeforeTheSwitch)
{
    QDir().mkpath(gc::core::folderDir(inst.root(), 4));
    ASSERT_TRUE(QFile::copy(inst.params(), folderDatabase(4)));
    addFolder(4, QStringLiteral("COPIE"), false);
    // Lists the user tables only. RDB$SYSTEM_FLAG may be null for them, which COALESCE turns into
    // 0. The list is taken before and after the attempt to show that no table was added to the
    // foreign database.
    const QString tables = QStringLiteral("SELECT LIST(TRIM(RDB$RELATION_NAME)) FROM RDB$RELATIONS "
                                          "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    const QString before = folderQuery(4, tables);
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    selectFolder(*dialog, 4);
    EXPECT_FALSE(signIn(*dialog, kAdmin));
    ASSERT_EQ(prompts.texts().size(), 1) << prompts.texts().join('|').toStdString();
    EXPECT_TRUE(prompts.texts()[0].contains(QStringLiteral("n'est pas la base du dossier GC04 « COPIE »")))
        << prompts.texts()[0].toStdString();
    expectBackOnFolder1(1);
    EXPECT_EQ(folderQuery(4, tables), before);
}

TEST_F(ChangeOfFolder, CancelKeepsTheCurrentFolderAndTheProgram)
{
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    QTest::mouseClick(dialog->BitBtn1(), Qt::LeftButton);
    EXPECT_EQ(dialog->modalResult(), gc::ui::ModalResult::Cancel);
    expectBackOnFolder1(1);
}

TEST_F(LoginTest, CancellingTheFirstLoginEndsTheProgram)
{
    ScriptedPrompts prompts;
    // The file is created by the test so that its disappearance can be observed: cancelling the
    // first login must remove it as well as ask for the end of the program.
    const QString marker = QDir(inst.root()).filePath(QStringLiteral("01"));
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    auto dialog = showDialog();
    QTest::mouseClick(dialog->BitBtn1(), Qt::LeftButton);
    EXPECT_GE(main.terminations, 1);
    EXPECT_FALSE(QFile::exists(marker));
}

// ---- Maintenance keys: the administrator's password first ----

struct KeyCase {
    // Becomes the last part of the test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *name;
    QKeyCombination key;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of KeyCase.
// Without it, failures would print the parameter as raw bytes.
void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }

class MaintenanceKeys : public LoginTest, public ::testing::WithParamInterface<KeyCase> {
protected:
    void press(gc::core::Tab1 &dialog)
    {
        // A real key press goes to the focused widget, so the test aims there and lets the event
        // travel up to the dialog. The dialog itself is the target when nothing has the focus.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
        QTest::keyClick(target, GetParam().key.key(), GetParam().key.keyboardModifiers());
    }
    // Whether the key did its work: a restore asked, the documents validated, the run's notice.
    bool acted(const ScriptedPrompts &prompts)
    {
        // Each key leaves a different trace: F9 a counted restore, F12 both the validated row and
        // its notice, and the default branch, which serves F11, the update notice. A new key in
        // the suite needs its own case here, or it would be judged as an update.
        switch (GetParam().key.key()) {
        case Qt::Key_F9: return main.restores > 0;
        case Qt::Key_F12:
            return folderQuery(1, QStringLiteral("SELECT VALID FROM BONS WHERE BON_ID=41")) == QStringLiteral("1")
                   && prompts.texts().contains(QString::fromUtf8(gc::core::kValidateAllDone));
        default: return prompts.texts().contains(QString::fromUtf8(gc::core::kUpdateDoneText));
        }
    }
    void SetUp() override
    {
        LoginTest::SetUp();
        // An unvalidated document three days old gives F12 something to change. VALID turning to 1
        // on this row is what acted() looks for.
        folderExec(1, QStringLiteral("INSERT INTO BONS (BON_ID, TP, RG, OK, TIERE_ID, BON_NUM, BON_DATE, VALID) "
                                     "VALUES (41, 2, 0, 1, 0, 41, CURRENT_DATE - 3, 0)"));
    }
};

TEST_P(MaintenanceKeys, CancelledPasswordDoesNothing)
{
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    cancelPassword();
    press(*dialog);
    EXPECT_FALSE(acted(prompts));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_P(MaintenanceKeys, WrongPasswordIsRefused)
{
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    // Differs from the right password by one capital only, so it also shows that the guard
    // compares case.
    answerPassword(QStringLiteral("Admin"));
    press(*dialog);
    EXPECT_FALSE(acted(prompts));
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Mot de passe Incorrecte")});
}

TEST_P(MaintenanceKeys, NonAdministratorIsRefusedBeforeAnyPassword)
{
    addUser(8, QStringLiteral("MAGASIN"), QStringLiteral("m8"), 2);
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    selectUser(*dialog, 8);
    // No password answer is prepared, because the refusal must come from the user's type alone,
    // before any dialog.
    press(*dialog);
    EXPECT_FALSE(acted(prompts));
    EXPECT_EQ(prompts.texts(), QStringList {QString::fromUtf8(gc::core::kNotAllowedText)});
}

TEST_P(MaintenanceKeys, AdministratorPasswordLetsItAct)
{
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    answerPassword(kAdmin);
    press(*dialog);
    EXPECT_TRUE(acted(prompts)) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(data->FBConnection1.connected()); // worked on the side: nothing is open yet
}

// The administrator's update key while another workstation is attached: refused in French
// before any step, as at sign-in.
TEST_F(LoginTest, UpdateKeyIsRefusedWhileAnotherWorkstationIsAttached)
{
    // The older date makes the folder due for an update and also serves as a witness: the same
    // text at the end shows that no step changed it.
    folderExec(1, QStringLiteral("UPDATE SOCIETE SET WIL = '01/03/2026'"));
    // Plays the other workstation. It must stay open until after the key press, and its scope is
    // the whole test. The password given is the right one, so the attachment is the only reason
    // left for the refusal.
    gc::db::Connection other;
    gc::test::openDatabase(other, folderDatabase(1));
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    answerPassword(kAdmin);
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get();
    QTest::keyClick(target, Qt::Key_F11);
    EXPECT_EQ(prompts.texts(), QStringList {QString::fromUtf8(gc::core::kUpdateRefusedText)});
    EXPECT_EQ(folderQuery(1, QStringLiteral("SELECT WIL FROM SOCIETE")), QStringLiteral("01/03/2026"));
}

// Runs the 4 parameterised tests once per key, 12 in all, under names such as
// Keys/MaintenanceKeys.WrongPasswordIsRefused/F9_restore.
INSTANTIATE_TEST_SUITE_P(Keys, MaintenanceKeys,
                         ::testing::Values(KeyCase {"F9_restore", QKeyCombination(Qt::Key_F9)},
                                           KeyCase {"F11_update", QKeyCombination(Qt::Key_F11)},
                                           KeyCase {"F12_validate", QKeyCombination(Qt::Key_F12)}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Emptying a folder database, behind the administrator's password and the maintenance code ----

class EmptyDatabase : public LoginTest {
protected:
    // One third party, one document that refers to it and one sales user. The document count is
    // therefore 1 before the emptying, and 0 only if it took place.
    void SetUp() override
    {
        LoginTest::SetUp();
        folderExec(
            1, QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, T_CREANCE, T_DETTE, USER_ID2, TR_WEB) "
                              "VALUES (9, 2, 'CLIENT', 1, 0, 0, 0, 0)"));
        folderExec(1, QStringLiteral("INSERT INTO BONS (BON_ID, TP, RG, OK, TIERE_ID, BON_NUM, BON_DATE) "
                                     "VALUES (42, 2, 0, 1, 9, 42, CURRENT_DATE)"));
        addUser(7, QStringLiteral("VENDEUR"), QStringLiteral("v7"), 1);
    }
    void press(gc::core::Tab1 &dialog)
    {
        // Ctrl+Shift+F9 empties the folder, whereas F9 alone asks for a restore, so the modifiers
        // must not be lost.
        QTest::keyClick(&dialog, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    }
    QString documents() { return folderQuery(1, QStringLiteral("SELECT COUNT(*) FROM BONS")); }
    QStringList backups() const
    {
        // Only the backups made before an emptying match the pattern. entryList returns an empty
        // list when the directory does not exist, so this also works before the first backup.
        return QDir(QDir(inst.root()).filePath(QStringLiteral("AutoSave/GC01")))
            .entryList({QStringLiteral("AVANT_VIDAGE_*.fbk")}, QDir::Files);
    }
};

// Whoever cannot show both the administrator's password and the code, or says no, or works
// while another workstation is attached, leaves the folder whole and no backup behind.
TEST_F(EmptyDatabase, RefusedWithoutTheAdministratorsPasswordAndTheCodeOrWhileInUse)
{
    const QString code = QString::fromLatin1(gc::core::kMaintenanceCode);
    struct Case {
        const char *name;
        int user;
        QStringList typed; // the password dialogs, in order
        bool attached;     // another workstation on the folder
        QStringList said;
    };
    // Each row breaks one condition and meets those checked before it. The last row shows the
    // order: the question is asked first, and the attached workstation is reported only after the
    // answer.
    const Case cases[] = {
        {"a sales user, even with the code", 7, {}, false, {QString::fromUtf8(gc::core::kNotAllowedText)}},
        {"the code alone, in place of the password", 1, {code}, false, {QStringLiteral("Mot de passe Incorrecte")}},
        {"the password twice", 1, {kAdmin, kAdmin}, false, {QStringLiteral("Mot de passe Incorrecte")}},
        {"the question declined", 1, {kAdmin, code}, false, {QString::fromUtf8(gc::core::kEmptyDatabaseQuestion)}},
        {"another workstation attached",
         1,
         {kAdmin, code},
         true,
         {QString::fromUtf8(gc::core::kEmptyDatabaseQuestion),
          QString::fromUtf8(gc::core::kEmptyDatabaseInUseText).arg(QStringLiteral("GC01"))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = showDialog();
        selectUser(*dialog, c.user);
        gc::db::Connection other;
        if (c.attached)
            gc::test::openDatabase(other, inst.gestion());
        ScriptedPrompts prompts;
        // In the first three cases the question never comes and this answer stays unused. Cancel
        // is what "the question declined" tests, and Ok is needed for the attached case to reach
        // the check on other workstations.
        prompts.answer(c.attached ? Answer::Ok : Answer::Cancel);
        answerPasswords(c.typed);
        press(*dialog);
        EXPECT_EQ(prompts.texts(), c.said);
        EXPECT_EQ(documents(), QStringLiteral("1"));
        EXPECT_EQ(backups(), QStringList());
        if (c.attached)
            other.close();
        dialog->close();
    }
}

TEST_F(EmptyDatabase, BacksTheFolderUpIntoAutoSaveThenEmptiesIt)
{
    auto dialog = showDialog();
    ScriptedPrompts prompts;
    prompts.answer(Answer::Ok);
    answerPasswords({kAdmin, QString::fromLatin1(gc::core::kMaintenanceCode)});
    press(*dialog);
    // Asserted, not merely expected, because the next lines index the second prompt.
    ASSERT_EQ(prompts.asked().size(), 2u) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompts.asked()[1].kind, gc::hooks::PromptKind::Notice);
    EXPECT_EQ(prompts.asked()[1].text, QString::fromUtf8(gc::core::kEmptyDatabaseDone));

    EXPECT_EQ(documents(), QStringLiteral("0"));
    // Client 9 is gone and only the row numbered 0 is left, so the table is not completely blank
    // after the emptying.
    EXPECT_EQ(folderQuery(1, QStringLiteral("SELECT LIST(TIERE_ID) FROM TIERS")), QStringLiteral("0"));
    EXPECT_EQ(folderQuery(1, QStringLiteral("SELECT COUNT(*) FROM SOCIETE")), QStringLiteral("1"));
    // Compares five settings of the surviving company record at once. In SQL a null operand makes
    // the whole concatenation null, so the match also shows that none of them was left null.
    EXPECT_EQ(folderQuery(1, QStringLiteral("SELECT ANNEE || FACT || STOCK || MODEL || PRIXDT FROM SOCIETE")),
              QStringLiteral("2019H212"));
    // GEN_ID with a step of 0 reads the generator without advancing it. At 0, the next document
    // drawn with a step of 1 gets number 1.
    EXPECT_EQ(folderQuery(1, QStringLiteral("SELECT GEN_ID(BONS_BON_ID_GEN, 0) FROM RDB$DATABASE")),
              QStringLiteral("0"));

    // The folder as it was, restorable from AutoSave.
    const QStringList kept = backups();
    ASSERT_EQ(kept.size(), 1);
    // Restored under another name beside the folder's database, so the emptied file is not
    // replaced and both states can be checked.
    const QString restored = QDir(inst.root()).filePath(QStringLiteral("DATA/GC01/AVANT.FDB"));
    gc::core::RestoreOptions options;
    options.keepReplaced = false;
    gc::core::restoreFolderDatabase(QDir(inst.root()).filePath(QStringLiteral("AutoSave/GC01/") + kept[0]), restored,
                                    gc::test::gbakProgram(), options);
    gc::db::Connection c;
    gc::test::openDatabase(c, restored);
    // Document 42 is in the restored copy although the folder now has none, which shows that the
    // backup was taken before the deletion.
    EXPECT_EQ(gc::test::queryText(c, QStringLiteral("SELECT LIST(BON_ID) FROM BONS")), QStringLiteral("42"));
    c.close();
}

} // namespace
} // namespace gc::logintest
