// The login dialog's folder administration, keys and Caps Lock, the companion program, the
// password dialog and the print-history dialog.

#include "tests/core/login/loginfixture.h"

#include "core/database/installation.h"
#include "core/database/printlog.h"
#include "core/screens/impbons.h"
#include "core/screens/passe.h"
#include "core/screens/passe2.h"
#include "core/screens/sos.h"
#include "platform/db/connection.h"
#include "platform/os/process.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "tests/support/fbserver.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gc::logintest {
namespace {

using gc::hooks::Answer;
using gc::hooks::ScriptedPrompts;

// The tests type this as the administrator's password. Case counts: WrongPasswordIsRefused types
// the same letters in capitals and expects a refusal.
const QString kAdmin = QStringLiteral("admin");

// Fires a menu action looked up by its object name. The action's handler runs inside a->trigger(),
// modal dialogs included, so callers queue answerPassword and the folder dialog's script before
// calling this. A missing action records a fatal failure but leaves only this helper, not the test
// that called it.
void trigger(gc::core::Tab1 &dialog, const char *item)
{
    QAction *a = dialog.findChild<QAction *>(QString::fromLatin1(item));
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
}

// The folder dialog: types a name, ticks "Caché" when asked, and presses OK or cancel.
void fillFolderDialog(const QString &name, bool hide, bool ok = true)
{
    // The script runs later, when the dialog opens, well after this function has returned; that is
    // why name, hide and ok are captured by value.
    onNextModal<gc::core::TSOS1>([name, hide, ok](gc::core::TSOS1 &d) {
        // A null name leaves the edit box as the dialog filled it. Otherwise everything is
        // selected first, so that typing replaces the old text: editing DEUX gives RENOMME and not
        // the two names run together.
        if (!name.isNull()) {
            d.DBEdit2()->setFocus();
            d.DBEdit2()->selectAll();
            QTest::keyClicks(d.DBEdit2(), name);
        }
        // The click toggles the box, so hide results in a hidden folder only where the box starts
        // unticked, as it does for the folders these tests edit.
        if (hide) // on the box itself
            QTest::mouseClick(d.DBCheckBox1(), Qt::LeftButton, {}, QPoint(6, d.DBCheckBox1()->height() / 2));
        QTest::mouseClick(ok ? d.BitBtn1() : d.BitBtn2(), Qt::LeftButton);
    });
}

// Walks the dataset as the user would see it, so hidden folders appear only while the dialog shows
// them. The walk leaves the cursor past the last row; a test that needs a given folder afterwards
// has to select it again.
QStringList folderIds(gc::db::Dataset &doss)
{
    QStringList out;
    for (doss.first(); !doss.eof(); doss.next())
        out << doss.fieldByName(QStringLiteral("DOS_ID")).asString();
    return out;
}

// ---- Folder administration ----

TEST_F(LoginTest, NewFolderIdFollowsHiddenFoldersAndKeepsTheirDatabase)
{
    copyFolderDatabase(2);
    addFolder(2, QStringLiteral("CACHE"), true);
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    // Row 2 exists but is not listed. An id worked out from the visible rows would be 2 and would
    // land on the hidden folder's database, whereas the expected id is 3.
    EXPECT_EQ(folderIds(data->DOSS), QStringList {QStringLiteral("1")});

    answerPassword(kAdmin);
    fillFolderDialog(QStringLiteral("NOUVEAU"), false);
    trigger(*dialog, "Nouveau1");

    // GC03 holds no database, so nothing has to be confirmed: any text here would mean the
    // deletion question was raised for a folder that is really new.
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    // DOS_TP is the hidden mark: 0 here because the box was left unticked, 1 in the test that
    // ticks it.
    EXPECT_EQ(usersQuery(QStringLiteral("SELECT DOS_NAME || '/' || DOS_TP FROM DOSS WHERE DOS_ID=3")),
              QStringLiteral("NOUVEAU/0"));
    EXPECT_TRUE(QFile::exists(folderDatabase(2)));
    EXPECT_TRUE(QDir(gc::core::folderDir(inst.root(), 3)).exists());
    EXPECT_FALSE(QFile::exists(folderDatabase(3))); // no database is made for a new folder
    // The new folder must also be the current row of the list once the dialog is back.
    EXPECT_EQ(data->DOSS.fieldByName(QStringLiteral("DOS_ID")).asInteger(), 3);
}

TEST_F(LoginTest, NewFolderOverAnExistingDatabaseAsksBeforeDeletingIt)
{
    copyFolderDatabase(2); // a database left in GC02 without a folder row
    // The size serves as evidence that the refused rounds left the file alone: a database deleted
    // and recreated, or missing, would give another value (0 for a missing file).
    const qint64 size = QFileInfo(folderDatabase(2)).size();
    const QString question = QStringLiteral("Suprimer le dossier ;  AUTRE ?");
    auto dialog = showDialog();
    // All three rounds repeat the same request in one dialog. The first two must take their row
    // away again, otherwise the next attempt would get id 3 and never meet the database in GC02.
    auto newFolder = [&] {
        answerPassword(kAdmin);
        fillFolderDialog(QStringLiteral("AUTRE"), false);
        trigger(*dialog, "Nouveau1");
    };
    {
        // Cancel: the database stays and the new row goes.
        ScriptedPrompts prompts;
        prompts.answer(Answer::Cancel);
        newFolder();
        EXPECT_EQ(prompts.texts(), QStringList {question});
        EXPECT_EQ(QFileInfo(folderDatabase(2)).size(), size);
        EXPECT_EQ(usersQuery(QStringLiteral("SELECT COUNT(*) FROM DOSS")), QStringLiteral("1"));
    }
    {
        // Another workstation works on it: refused whatever the answer.
        gc::db::Connection other;
        // This attachment lasts until the end of the block, so it is in force while newFolder runs
        // and gone before the round that expects the deletion to succeed.
        gc::test::openDatabase(other, folderDatabase(2));
        ScriptedPrompts prompts;
        prompts.answer(Answer::Ok);
        newFolder();
        // The order matters: the question comes first, and the use of the database is reported
        // only after OK. The folder is named by its directory, GC02, and not by the name typed.
        EXPECT_EQ(prompts.texts(),
                  (QStringList {question, QString::fromUtf8(gc::core::kFolderInUseText).arg(QStringLiteral("GC02"))}));
        EXPECT_EQ(QFileInfo(folderDatabase(2)).size(), size);
        EXPECT_EQ(usersQuery(QStringLiteral("SELECT COUNT(*) FROM DOSS")), QStringLiteral("1"));
    }
    {
        // OK: the database is deleted and the new folder stays, empty.
        ScriptedPrompts prompts;
        prompts.answer(Answer::Ok);
        newFolder();
        EXPECT_EQ(prompts.texts(), QStringList {question});
        EXPECT_FALSE(QFile::exists(folderDatabase(2)));
        // Only the database goes; the directory remains because the new folder with the same id,
        // 2, now uses it.
        EXPECT_TRUE(QDir(gc::core::folderDir(inst.root(), 2)).exists());
        EXPECT_EQ(usersQuery(QStringLiteral("SELECT LIST(DOS_ID || '/' || DOS_NAME) FROM DOSS")),
                  QStringLiteral("1/DOSSIER 01,2/AUTRE"));
    }
}

TEST_F(LoginTest, NewFolderCancelledLeavesNoRow)
{
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    answerPassword(kAdmin);
    fillFolderDialog(QStringLiteral("ABANDON"), false, false);
    trigger(*dialog, "Nouveau1");
    EXPECT_EQ(usersQuery(QStringLiteral("SELECT COUNT(*) FROM DOSS")), QStringLiteral("1"));
    // A row count of 1 alone would not show an insert still pending in the dataset, so the editing
    // state is checked too. The missing GC02 directory shows that nothing is made on disk before
    // OK.
    EXPECT_FALSE(data->DOSS.isEditing());
    EXPECT_FALSE(QDir(gc::core::folderDir(inst.root(), 2)).exists());
}

TEST_F(LoginTest, EditRenamesOrHidesAndF5ShowsHiddenFolders)
{
    addFolder(2, QStringLiteral("DEUX"), false);
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    selectFolder(*dialog, 2);

    answerPassword(kAdmin);
    // The new name is typed and then cancelled, so the row must still read DEUX; the second pass
    // types the same name, ticks the box and confirms.
    fillFolderDialog(QStringLiteral("RENOMME"), false, false);
    trigger(*dialog, "Modifier1");
    EXPECT_EQ(usersQuery(QStringLiteral("SELECT DOS_NAME FROM DOSS WHERE DOS_ID=2")), QStringLiteral("DEUX"));

    answerPassword(kAdmin);
    fillFolderDialog(QStringLiteral("RENOMME"), true);
    trigger(*dialog, "Modifier1");
    EXPECT_EQ(usersQuery(QStringLiteral("SELECT DOS_NAME || '/' || DOS_TP FROM DOSS WHERE DOS_ID=2")),
              QStringLiteral("RENOMME/1"));
    // After the reread the folder just hidden drops out of the list, although its row is still in
    // the table.
    data->DOSS.refresh();
    EXPECT_EQ(folderIds(data->DOSS), QStringList {QStringLiteral("1")});

    // F5 works as a switch: the first press lists 1 and 2, the second goes back to 1 alone.
    QTest::keyClick(dialog.get(), Qt::Key_F5);
    EXPECT_EQ(folderIds(data->DOSS), (QStringList {QStringLiteral("1"), QStringLiteral("2")}));
    QTest::keyClick(dialog.get(), Qt::Key_F5);
    EXPECT_EQ(folderIds(data->DOSS), QStringList {QStringLiteral("1")});
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(LoginTest, DeleteAsksThenRemovesDatabaseRowAndEmptyFolder)
{
    copyFolderDatabase(2);
    addFolder(2, QStringLiteral("DEUX"), false);
    // Without its print log, folder 2 has nothing left in its directory once the database is
    // deleted, so the directory can go as well. Folder 3 keeps its log and shows the opposite
    // case.
    QFile::remove(gc::core::printLogPath(inst.root(), 2));
    copyFolderDatabase(3);
    addFolder(3, QStringLiteral("TROIS"), false);
    auto dialog = showDialog();
    {
        ScriptedPrompts prompts;
        prompts.answer(Answer::Cancel);
        selectFolder(*dialog, 2);
        answerPassword(kAdmin);
        trigger(*dialog, "Suprimer1");
        EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Suprimer le dossier ;  DEUX ?")});
        EXPECT_TRUE(QFile::exists(folderDatabase(2)));
    }
    {
        // The same request as in the cancelled round, now confirmed. The directory itself must be
        // gone, which also proves that the database in it was deleted.
        ScriptedPrompts prompts;
        prompts.answer(Answer::Ok);
        selectFolder(*dialog, 2);
        answerPassword(kAdmin);
        trigger(*dialog, "Suprimer1");
        EXPECT_FALSE(QDir(gc::core::folderDir(inst.root(), 2)).exists());
    }
    {
        // The print log keeps the folder's directory.
        ScriptedPrompts prompts;
        prompts.answer(Answer::Ok);
        selectFolder(*dialog, 3);
        answerPassword(kAdmin);
        trigger(*dialog, "Suprimer1");
        EXPECT_FALSE(QFile::exists(folderDatabase(3)));
        EXPECT_TRUE(QFile::exists(gc::core::printLogPath(inst.root(), 3)));
    }
    // One check covers both deletions: row 3 goes even though its directory stayed behind for the
    // print log.
    EXPECT_EQ(usersQuery(QStringLiteral("SELECT LIST(DOS_ID) FROM DOSS")), QStringLiteral("1"));
}

// A folder database in use is never deleted: neither the open folder's nor one another
// workstation is attached to.
TEST_F(LoginTest, DeleteRefusesADatabaseInUse)
{
    copyFolderDatabase(2);
    addFolder(2, QStringLiteral("DEUX"), false);
    auto dialog = showDialog();
    // The folder is selected anew for each attempt, since the menu item acts on the current row,
    // and each attempt asks for the password again.
    auto deleteFolder = [&](int id) {
        selectFolder(*dialog, id);
        answerPassword(kAdmin);
        trigger(*dialog, "Suprimer1");
    };
    {
        // Declared inside the block so that the attachment to folder 2 covers the whole attempt
        // and ends with it.
        gc::db::Connection other;
        gc::test::openDatabase(other, folderDatabase(2));
        ScriptedPrompts prompts;
        prompts.answer(Answer::Ok);
        deleteFolder(2);
        EXPECT_EQ(prompts.texts(),
                  (QStringList {QStringLiteral("Suprimer le dossier ;  DEUX ?"),
                                QString::fromUtf8(gc::core::kFolderInUseText).arg(QStringLiteral("GC02"))}));
        EXPECT_TRUE(QFile::exists(folderDatabase(2)));
    }
    {
        // The folder open in this program.
        data->FBConnection1.setDatabase(folderDatabase(1));
        data->FBConnection1.connect();
        ScriptedPrompts prompts;
        prompts.answer(Answer::Ok);
        deleteFolder(1);
        // value(1) is the message after the question. If the refusal never came it yields an empty
        // string, so the comparison fails cleanly instead of indexing past the end of the list.
        EXPECT_EQ(prompts.texts().value(1), QString::fromUtf8(gc::core::kFolderOpenText).arg(QStringLiteral("GC01")));
        EXPECT_TRUE(QFile::exists(folderDatabase(1)));
        data->FBConnection1.close();
    }
    EXPECT_EQ(usersQuery(QStringLiteral("SELECT LIST(DOS_ID) FROM DOSS")), QStringLiteral("1,2"));
}

// Deleting a folder where the data are reached through a server: a workstation (the data on
// another computer, its own program folder holding no database) refuses and the folder stays
// for everyone; the computer that holds the data, going through its own server, sees a
// workstation attached there, and deletes the data root's file once nobody is.
TEST_F(LoginTest, DeleteThroughTheServerChecksTheDataWhereTheyAre)
{
    copyFolderDatabase(2);
    addFolder(2, QStringLiteral("DEUX"), false);
    // Declared outside the try so that the server lives until the end of the test. A server that
    // cannot start throws, and the catch turns that into a test failure carrying its message.
    std::unique_ptr<gc::test::FirebirdServer> server;
    try {
        server = std::make_unique<gc::test::FirebirdServer>(0);
    } catch (const std::exception &e) {
        FAIL() << e.what();
    }
    gc::test::TempDir programFolder;
    // Opens a login dialog whose data root is given by the caller and whose program folder is an
    // empty temporary directory, so a check that looked beside the program would find no database.
    // root is copied into the callback because the string passed in may be a temporary that dies
    // before the dialog calls it; programFolder is held by reference and outlives every dialog.
    const auto dialogOn = [&](const QString &root) {
        gc::core::LoginHost h = host();
        h.databaseRoot = [root] { return root; };
        h.programDir = [&programFolder] { return programFolder.path(); };
        auto dialog = std::make_unique<gc::core::Tab1>(h);
        gc::uitest::showActive(*dialog);
        return dialog;
    };
    const auto deleteFolder = [&](gc::core::Tab1 &dialog) {
        selectFolder(dialog, 2);
        answerPassword(kAdmin);
        trigger(dialog, "Suprimer1");
    };
    const QString question = QStringLiteral("Suprimer le dossier ;  DEUX ?");
    {
        // The part before the colon names the computer that holds the data. The expected refusal
        // repeats it, together with GC02, after the question has been answered with OK.
        auto dialog = dialogOn(QStringLiteral("SERVEUR:") + inst.root());
        ScriptedPrompts prompts;
        prompts.answer(Answer::Ok);
        deleteFolder(*dialog);
        EXPECT_EQ(prompts.texts(),
                  (QStringList {question, QString::fromUtf8(gc::core::kFolderElsewhereText)
                                              .arg(QStringLiteral("GC02"), QStringLiteral("SERVEUR"))}));
    }
    // Checked on the real data root: the refusal must leave both the file and its row, even though
    // the program folder of that dialog held no database at all.
    EXPECT_TRUE(QFile::exists(folderDatabase(2)));
    EXPECT_EQ(usersQuery(QStringLiteral("SELECT LIST(DOS_ID) FROM DOSS")), QStringLiteral("1,2"));

    const QString served = QStringLiteral("127.0.0.1/%1:%2").arg(server->port()).arg(inst.root());
    {
        // This attachment goes through the same server as the dialog, so the use has to be
        // detected there.
        gc::db::Connection workstation;
        workstation.setDatabase(server->database(folderDatabase(2)));
        workstation.connect();
        auto dialog = dialogOn(served);
        ScriptedPrompts prompts;
        prompts.answer(Answer::Ok);
        deleteFolder(*dialog);
        EXPECT_EQ(prompts.texts(),
                  (QStringList {question, QString::fromUtf8(gc::core::kFolderInUseText).arg(QStringLiteral("GC02"))}));
        EXPECT_TRUE(QFile::exists(folderDatabase(2)));
        // Released before the last round, which makes the same request with nobody attached and
        // expects the question alone, then the deletion.
        workstation.close();
    }
    {
        auto dialog = dialogOn(served);
        ScriptedPrompts prompts;
        prompts.answer(Answer::Ok);
        deleteFolder(*dialog);
        EXPECT_EQ(prompts.texts(), QStringList {question});
    }
    EXPECT_FALSE(QFile::exists(folderDatabase(2)));
    EXPECT_EQ(usersQuery(QStringLiteral("SELECT LIST(DOS_ID) FROM DOSS")), QStringLiteral("1"));
}

// One menu item of the folder administration; both guard tests below run once for each.
struct GuardCase {
    const char *item;
};
// GoogleTest finds this by the argument's type and prints the item name in failure messages
// instead of the bytes of the struct.
void PrintTo(const GuardCase &c, std::ostream *os) { *os << c.item; }

class FolderGuards : public LoginTest, public ::testing::WithParamInterface<GuardCase> { };

// No password answer is queued here: the refusal depends on the selected user and is the only
// prompt expected.
TEST_P(FolderGuards, NonAdministratorIsNotAllowed)
{
    addUser(7, QStringLiteral("VENDEUR"), QStringLiteral("v7"), 1);
    // Ids and names are taken as one string before the attempt, so an added, renamed or deleted
    // folder would all show up in the comparison afterwards.
    const QString before = usersQuery(QStringLiteral("SELECT LIST(DOS_ID || '/' || DOS_NAME) FROM DOSS"));
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    selectUser(*dialog, 7);
    trigger(*dialog, GetParam().item);
    EXPECT_EQ(prompts.texts(), QStringList {QString::fromUtf8(gc::core::kNotAllowedText)});
    EXPECT_EQ(usersQuery(QStringLiteral("SELECT LIST(DOS_ID || '/' || DOS_NAME) FROM DOSS")), before);
    EXPECT_TRUE(QFile::exists(inst.gestion()));
}

TEST_P(FolderGuards, WrongPasswordIsRefused)
{
    const QString before = usersQuery(QStringLiteral("SELECT LIST(DOS_ID || '/' || DOS_NAME) FROM DOSS"));
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    // Same letters as the right password, wrong case. It also equals the text a user would produce
    // with Caps Lock left on.
    answerPassword(QStringLiteral("ADMIN"));
    trigger(*dialog, GetParam().item);
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Mot de passe Incorrecte")});
    EXPECT_EQ(usersQuery(QStringLiteral("SELECT LIST(DOS_ID || '/' || DOS_NAME) FROM DOSS")), before);
    EXPECT_TRUE(QFile::exists(inst.gestion()));
}

// The last argument builds the test names, for example
// Items/FolderGuards.WrongPasswordIsRefused/Nouveau1. GoogleTest accepts only letters, digits and
// underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Items, FolderGuards,
                         ::testing::Values(GuardCase {"Nouveau1"}, GuardCase {"Modifier1"}, GuardCase {"Suprimer1"}),
                         [](const auto &info) { return std::string(info.param.item); });

// ---- Keys of the user list ----

TEST_F(LoginTest, TypingInTheUserListFillsThePasswordAndMovingClearsIt)
{
    auto dialog = showDialog();
    dialog->Lookup2()->setFocus();
    // The keys go to the list, not to the password box, yet the letter, the digit and the
    // underscore must all arrive in Edit1 in order.
    QTest::keyClicks(dialog->Lookup2(), QStringLiteral("a1_"));
    EXPECT_EQ(dialog->Edit1()->text(), QStringLiteral("a1_"));
    // Moving to another user empties the box, so what was typed for one user is not carried over
    // to the next.
    QTest::keyClick(dialog->Lookup2(), Qt::Key_Down);
    EXPECT_TRUE(dialog->Edit1()->text().isEmpty());
}

// ---- Caps Lock ----

TEST_F(LoginTest, CapsLockStateIsRecordedOnceAndSwitchedOnAtClose)
{
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    // The first activation reads the key while it is off and records 0. The key is then pressed,
    // so a second reading would record 1 and raise the counter to 2.
    EXPECT_EQ(main.capsLockState, 0);
    // Activated again (after a message box, say): not read again.
    caps.press();
    dialog->setFormActive(false);
    dialog->setFormActive(true);
    EXPECT_EQ(main.capsLockRecorded, 1);
    // Off again before signing in, so that finding it on afterwards can only come from the
    // dialog's closing. The recorded state must stay 0, since it keeps what the user had before.
    caps.press(); // off again
    ASSERT_TRUE(signIn(*dialog, kAdmin));
    EXPECT_TRUE(caps.isOn());
    EXPECT_EQ(main.capsLockState, 0);

    // A change of folder leaves the recorded state alone.
    main.changeFolderMode = 1;
    auto change = showDialog();
    QTest::mouseClick(change->BitBtn1(), Qt::LeftButton);
    EXPECT_EQ(main.capsLockRecorded, 1);
    EXPECT_TRUE(caps.isOn());
}

// ---- Companion program ----

TEST_F(LoginTest, CompanionProgramStartsWhenPresentAndExecutable)
{
    const QString program = QDir(inst.root()).filePath(QString::fromLatin1(gc::core::kCompanionProgram));
    const QString witness = QDir(inst.root()).filePath(QStringLiteral("companion.started"));
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(witness).toUtf8());
    // Closing flushes the script to disk and releases the write handle; a file still open for
    // writing cannot be executed on Linux.
    f.close();
    {
        gc::core::LoginFlow flow(*data, host());
        // A file that is present but lacks the execute permission counts as no program. The
        // permission is added only after this check, so the witness can come only from the dialog
        // shown next.
        EXPECT_FALSE(flow.startCompanion()); // not executable
        ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    }
    auto dialog = showDialog();
    // The program runs as a separate process, so its file may appear some time after the dialog
    // does; hence the wait.
    EXPECT_TRUE(gc::test::waitUntil([&] { return QFile::exists(witness); }));
}

TEST_F(LoginTest, NoCompanionProgramNothingStarts)
{
    gc::core::LoginFlow flow(*data, host());
    EXPECT_FALSE(flow.startCompanion());
}

// ---- Password dialog ----

// The sign-in leaves Caps Lock on: every password box says so while it is on, as its
// window comes up and as soon as the key is pressed again.
TEST_F(LoginTest, PasswordDialogsSayWhenCapsLockIsOn)
{
    auto login = showDialog();
    gc::core::Tpasse1 password;
    gc::core::Tpasse21 replacement;
    const std::pair<const char *, QWidget *> dialogs[] = {
        {"login", login.get()}, {"password", &password}, {"new password", &replacement}};
    // The same steps run on the three dialogs, found by object names they share: CapsLockNotice
    // for the label and Edit1 for the box.
    for (const auto &[name, dialog] : dialogs) {
        SCOPED_TRACE(name);
        // Each pass ends with the key on, so it is switched off here before the next dialog comes
        // up and is expected to show no notice.
        if (caps.isOn())
            caps.press();
        gc::uitest::showActive(*dialog);
        auto *notice = dialog->findChild<QLabel *>(QStringLiteral("CapsLockNotice"));
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        ASSERT_TRUE(notice && edit);
        EXPECT_EQ(notice->text(), QStringLiteral("Verr. Maj activé"));
        EXPECT_FALSE(notice->isVisible());
        // The simulated state changes first and the key event follows, so a dialog that reads the
        // state on the event sees the new value.
        caps.press();
        QTest::keyClick(edit, Qt::Key_CapsLock);
        EXPECT_TRUE(notice->isVisible());
        caps.press();
        QTest::keyClick(edit, Qt::Key_CapsLock);
        EXPECT_FALSE(notice->isVisible());
        // Already on when the window comes up.
        dialog->hide();
        caps.press();
        gc::uitest::showActive(*dialog);
        EXPECT_TRUE(notice->isVisible());
        dialog->hide();
    }
}

TEST_F(LoginTest, PasswordDialogIsMaskedAndClearedAtEachActivation)
{
    gc::core::Tpasse1 dialog;
    EXPECT_EQ(dialog.Edit1()->echoMode(), QLineEdit::Password);
    gc::uitest::showActive(dialog);
    dialog.Edit1()->setText(QStringLiteral("secret"));
    // Showing another window takes the activation away from the dialog; coming back to it is what
    // clears the box, not leaving it.
    QWidget other;
    gc::uitest::showActive(other);
    EXPECT_EQ(dialog.Edit1()->text(), QStringLiteral("secret")); // deactivation keeps it
    gc::uitest::showActive(dialog);
    EXPECT_TRUE(dialog.Edit1()->text().isEmpty());
    dialog.hide();

    // Cancel gives no value at all, which keeps it distinct from OK with an empty box.
    struct Case {
        bool ok;
        std::optional<QString> expected;
    };
    for (const Case &c : {Case {true, QStringLiteral("x Y")}, Case {false, std::nullopt}}) {
        onNextModal<gc::core::Tpasse1>([c](gc::core::Tpasse1 &d) {
            // A capital and a space in the middle show that the text is returned exactly as typed.
            QTest::keyClicks(d.Edit1(), QStringLiteral("x Y"));
            QTest::mouseClick(c.ok ? d.BitBtn1() : d.BitBtn2(), Qt::LeftButton);
        });
        EXPECT_EQ(gc::core::askPassword(), c.expected);
    }
    onNextModal<gc::core::Tpasse1>([](gc::core::Tpasse1 &d) { QTest::mouseClick(d.BitBtn1(), Qt::LeftButton); });
    EXPECT_EQ(dialog.showModal(), gc::ui::ModalResult::Ok);
    onNextModal<gc::core::Tpasse1>([](gc::core::Tpasse1 &d) { QTest::mouseClick(d.BitBtn2(), Qt::LeftButton); });
    EXPECT_EQ(dialog.showModal(), gc::ui::ModalResult::Cancel);
}

// ---- Print history ----

TEST_F(LoginTest, PrintHistoryShowsTheDocumentsPrintsNewestFirst)
{
    gc::db::Connection sysco;
    gc::test::openDatabase(sysco, inst.sysco());
    // Written out of order on purpose: 09:05, 09:30, 09:10 must come back as 09:30, 09:10, 09:05,
    // which neither insertion order nor its reverse would give.
    for (int minute : {5, 30, 10}) {
        gc::core::PrintLogEntry e;
        e.bonId = 12;
        e.kind = QString::fromLatin1(gc::core::kPrintInvoice);
        e.date = QDate(2026, 3, 2);
        e.time = QTime(9, minute);
        e.userName = QStringLiteral("ADMIN");
        e.workstation = QStringLiteral("POSTE-A");
        gc::core::writePrintLog(sysco, e);
    }
    // Another document's print, later than all the others. At 11:00 it would head the list if the
    // dialog did not restrict the rows to document 12.
    gc::core::PrintLogEntry other;
    other.bonId = 13;
    other.date = QDate(2026, 3, 2);
    other.time = QTime(11, 0);
    gc::core::writePrintLog(sysco, other);
    data->SYSCOConnection.setDatabase(inst.sysco());
    data->SYSCOConnection.connect();

    gc::core::TIMPBONS1 dialog(nullptr, 12);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dernier Prix"));
    gc::uitest::showActive(dialog);
    // The dialog shows the data module's own IMP dataset, so the test can read the rows there
    // directly instead of through the grid.
    gc::db::Dataset &imp = data->IMP;
    ASSERT_TRUE(imp.active());
    QStringList when;
    for (imp.first(); !imp.eof(); imp.next())
        when << imp.fieldByName(QStringLiteral("DATEHEURE")).asString();
    EXPECT_EQ(when, (QStringList {QStringLiteral("02/03/2026    09:30"), QStringLiteral("02/03/2026    09:10"),
                                  QStringLiteral("02/03/2026    09:05")}));
    EXPECT_EQ(dialog.DBGrid1()->column(2).title(), QStringLiteral("Date & Heure"));
    EXPECT_EQ(dialog.DBGrid1()->model()->rowCount(), 3);
    QTest::mouseClick(dialog.SCSpeedButton1(), Qt::LeftButton);
    // Closing has to hand the shared dataset back: inactive, and linked to S_VENTES as its master.
    EXPECT_FALSE(imp.active());
    EXPECT_EQ(imp.masterSource(), &data->S_VENTES);
}

// The pause after wrong passwords, as the program waits it: a window says how long is left,
// counting down, and Esc does not cut it short.
TEST(WaitNotice, SaysHowLongIsLeftAndTakesNoKey)
{
    // No fixture is used here, so the application object that timers and windows need has to be
    // created first.
    gc::uitest::ensureQtApp();
    QStringList seen;
    QTimer probe;
    probe.setInterval(50);
    // The wait blocks the test, so this probe runs from the event loop inside it. Every 50 ms it
    // reads the notice and keeps a text only when it differs from the last one, so about twenty
    // readings of the same second leave a single entry.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        QWidget *box = QApplication::activeModalWidget();
        auto *label = box ? box->findChild<QLabel *>(QStringLiteral("WaitText")) : nullptr;
        if (!label || !label->isVisible() || (!seen.isEmpty() && seen.last() == label->text()))
            return;
        seen << label->text();
        // Esc is sent once for each new text. If it closed the notice, the countdown would stop at
        // its first text and the elapsed time would fall short.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    probe.start();
    QElapsedTimer clock;
    clock.start();
    gc::core::waitWithNotice(2);
    // The two seconds are checked with a margin of 100 ms for timer rounding.
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_EQ(seen, (QStringList {QStringLiteral("Patientez 2 s"), QStringLiteral("Patientez 1 s")}));
}

} // namespace
} // namespace gc::logintest
