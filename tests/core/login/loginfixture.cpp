/*
 * Sets up a new installation and its data module for each login test, and hands the login dialog a
 * host whose callbacks write into the `main` member instead of driving a real window. A test adds
 * rows and folder databases, shows the dialog, picks a folder and a user, then signs in. Password
 * answers must be scheduled before the click that opens their dialog. The query helpers read
 * through connections of their own, so they see committed work only.
 */
#include "tests/core/login/loginfixture.h"

#include "core/database/installation.h"
#include "core/screens/passe.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/ui/dbcontrols.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace gc::logintest {

using gc::db::Connection;

void LoginTest::SetUp()
{
    // Put in place before the data module and taken away after it in TearDown, so the module never
    // outlives the keyboard state held in memory.
    scopedCaps = std::make_unique<gc::os::ScopedCapsLock>(caps);
    data = std::make_unique<gc::core::TData1>();
    gc::core::TData1Host h;
    const QString root = inst.root();
    h.databaseRoot = [root] { return root; };
    h.programDir = [root] { return root; };
    h.computerName = [] { return QStringLiteral("POSTE-LOGIN"); };
    // The three user callbacks read `main.user` when called, so a sign-in recorded through host()
    // reaches the data module without a second setHost.
    h.currentUserId = [this] { return main.user.id; };
    h.currentUserType = [this] { return main.user.type; };
    h.currentUserPrivate = [this] { return main.user.privateSales; };
    h.advanceGauge = [] { gc::core::advanceLoginGauge(); };
    data->setHost(h);
    data->DataModuleCreate();
    // The folder's administrator has replaced the default security password, as in a shop at
    // work: the offer to replace it at sign-in comes where a test puts "0000" back.
    folderExec(1, QStringLiteral("UPDATE SOCIETE SET PASSE='secret'"));
}

void LoginTest::TearDown()
{
    data.reset();
    scopedCaps.reset();
}

gc::core::LoginHost LoginTest::host()
{
    gc::core::LoginHost h;
    const QString root = inst.root();
    h.databaseRoot = [root] { return root; };
    h.programDir = [root] { return root; };
    h.changeFolderMode = [this] { return main.changeFolderMode; };
    h.backupTool = [] { return gc::test::gbakProgram(); };
    h.setFolderTheme = [this](int id) { main.themes.push_back(id); };
    h.setCurrentUser = [this](const gc::core::SignedInUser &u) {
        main.user = u;
        main.userSet = true;
    };
    h.setSchemaDate = [this](const QString &d) { main.schemaDate = d; };
    h.setCapsLockState = [this](int s) {
        main.capsLockState = s;
        // The count shows a state recorded twice with the same value, which `capsLockState` alone
        // would hide.
        ++main.capsLockRecorded;
    };
    h.createScreens = [this] { ++main.screensCreated; };
    h.openFolder = [this] {
        // Counted before TableOpen, so folderOpen already answers true while the tables are being
        // opened.
        ++main.foldersOpened;
        data->TableOpen();
    };
    h.restoreBackup = [this](int) { ++main.restores; };
    h.folderOpen = [this] { return main.foldersOpened > 0; };
    h.terminate = [this] { ++main.terminations; };
    return h;
}

std::unique_ptr<gc::core::Tab1> LoginTest::showDialog()
{
    auto dialog = std::make_unique<gc::core::Tab1>(host());
    gc::uitest::showActive(*dialog);
    return dialog;
}

// Adds the row only; a folder that is to be opened also needs copyFolderDatabase.
void LoginTest::addFolder(int id, const QString &name, bool hidden)
{
    gc::db::Statement s(data->USERSConnection);
    s.setSql(QStringLiteral("INSERT INTO DOSS (DOS_ID, DOS_NAME, DOS_TP) VALUES (:ID, :NAME, :TP)"));
    s.setParam(QStringLiteral("ID"), id);
    s.setParam(QStringLiteral("NAME"), name);
    s.setParam(QStringLiteral("TP"), hidden ? 1 : 0);
    s.execute();
    // The retaining commit lets other connections see the row without ending the transaction's
    // context; the refresh then brings it into the dataset.
    data->USERSConnection.defaultTransaction().commitRetaining();
    data->DOSS.refresh();
}

QString LoginTest::folderDatabase(int id) const { return gc::core::folderDatabasePath(inst.root(), id); }

// QFile::copy neither creates directories nor overwrites, hence the mkpath first, and a second
// call for the same id fails.
void LoginTest::copyFolderDatabase(int id)
{
    QDir().mkpath(gc::core::folderDir(inst.root(), id));
    ASSERT_TRUE(QFile::copy(inst.gestion(), folderDatabase(id)));
    ASSERT_TRUE(QFile::copy(inst.sysco(), gc::core::printLogPath(inst.root(), id)));
}

void LoginTest::addUser(int id, const QString &name, const QString &password, int type)
{
    gc::db::Statement s(data->USERSConnection);
    s.setSql(QStringLiteral("INSERT INTO USERS (USER_ID, LIBELET, PASSWORD, TP) VALUES (:ID, :NAME, :PW, :TP)"));
    s.setParam(QStringLiteral("ID"), id);
    s.setParam(QStringLiteral("NAME"), name);
    s.setParam(QStringLiteral("PW"), password);
    s.setParam(QStringLiteral("TP"), type);
    s.execute();
    data->USERSConnection.defaultTransaction().commitRetaining();
    data->USERS.refresh();
}

void LoginTest::selectFolder(gc::core::Tab1 &, int id)
{
    ASSERT_TRUE(data->DOSS.locate(QStringLiteral("DOS_ID"), id)) << id;
}

void LoginTest::selectUser(gc::core::Tab1 &dialog, int id)
{
    dialog.Lookup2()->setFocus();
    dialog.Lookup2()->setKeyValue(id);
    ASSERT_TRUE(data->USERS.locate(QStringLiteral("USER_ID"), id)) << id;
}

// The click returns only once the dialogs it opened modally are closed. A refused sign-in leaves a
// result other than Ok and gives false.
bool LoginTest::signIn(gc::core::Tab1 &dialog, const QString &password)
{
    dialog.Edit1()->setText(password);
    QTest::mouseClick(dialog.BitBtn2(), Qt::LeftButton);
    return dialog.modalResult() == gc::ui::ModalResult::Ok;
}

void LoginTest::answerPassword(const QString &text)
{
    onNextModal<gc::core::Tpasse1>([text](gc::core::Tpasse1 &d) {
        d.Edit1()->setText(text);
        QTest::mouseClick(d.BitBtn1(), Qt::LeftButton);
    });
}

// Each answer schedules the next only after its own click, so two timers never type into the same
// dialog: {"a", "b"} answers "a", then waits with {"b"}, and the empty list ends the chain.
void LoginTest::answerPasswords(QStringList texts)
{
    if (texts.isEmpty())
        return;
    const QString first = texts.takeFirst();
    onNextModal<gc::core::Tpasse1>([this, first, texts](gc::core::Tpasse1 &d) {
        d.Edit1()->setText(first);
        QTest::mouseClick(d.BitBtn1(), Qt::LeftButton);
        answerPasswords(texts);
    });
}

void LoginTest::cancelPassword()
{
    onNextModal<gc::core::Tpasse1>([](gc::core::Tpasse1 &d) { QTest::mouseClick(d.BitBtn2(), Qt::LeftButton); });
}

QString LoginTest::usersQuery(const QString &sql)
{
    Connection c;
    gc::test::openDatabase(c, inst.users());
    return gc::test::queryText(c, sql);
}

QString LoginTest::folderQuery(int id, const QString &sql)
{
    Connection c;
    gc::test::openDatabase(c, folderDatabase(id));
    return gc::test::queryText(c, sql);
}

void LoginTest::folderExec(int id, const QString &sql)
{
    Connection c;
    gc::test::openDatabase(c, folderDatabase(id));
    gc::db::Statement s(c);
    s.setSql(sql);
    s.execute();
    // Without the commit, the change would stay invisible to the other connections.
    c.defaultTransaction().commit();
}

} // namespace gc::logintest
