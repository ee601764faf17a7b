#pragma once
// A new installation with its data module created as at start-up, a main window that records
// what the login does to it, a keyboard held in memory, and the means to answer the dialogs
// the login dialog opens modally.

#include "core/data.h"
#include "core/login.h"
#include "core/screens/ab.h"
#include "platform/hooks/prompt.h"
#include "platform/os/capslock.h"
#include "tests/core/coretestsupport.h"
#include "tests/platform/ui/widgettest.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

namespace gc::logintest {

// What the login wrote into, and asked of, the main window.
struct FakeMainWindow {
    int changeFolderMode = 0;
    gc::core::SignedInUser user;
    bool userSet = false;
    QString schemaDate;
    int capsLockState = -1;
    int capsLockRecorded = 0;
    int screensCreated = 0;
    int foldersOpened = 0;
    int restores = 0;
    int terminations = 0;
    std::vector<int> themes;
};

// Runs `act` on the next modal dialog of type T once it is shown and active (the password
// dialog empties itself when it becomes active). A dialog that never comes is not waited for
// beyond a generous limit.
template <class T> void onNextModal(std::function<void(T &)> act)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        const bool ready = w && w->isVisible() && w->isActiveForm();
        if (!ready && ++*tries < 2000)
            return;
        timer->stop();
        timer->deleteLater();
        if (w)
            act(*w);
    });
    timer->start();
}

class LoginTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gc::uitest::ensureQtApp(); }
    void SetUp() override;
    void TearDown() override;

    gc::core::LoginHost host();
    // A login dialog on the main window's state, shown and active.
    std::unique_ptr<gc::core::Tab1> showDialog();

    // Folder rows and databases.
    void addFolder(int id, const QString &name, bool hidden);
    QString folderDatabase(int id) const; // <root>/DATA/GC<id>/GESTION.FDB
    void copyFolderDatabase(int id);      // a copy of folder 1's database and print log
    void addUser(int id, const QString &name, const QString &password, int type);
    // The row of DOSS the login works on, and the user.
    void selectFolder(gc::core::Tab1 &dialog, int id);
    void selectUser(gc::core::Tab1 &dialog, int id);
    // Signs in through the dialog's OK button.
    bool signIn(gc::core::Tab1 &dialog, const QString &password);

    // The Tpasse1 the next action opens: types `text` and presses OK, or cancels.
    void answerPassword(const QString &text);
    // The next Tpasse1 dialogs, one after the other, get these texts.
    void answerPasswords(QStringList texts);
    void cancelPassword();

    QString usersQuery(const QString &sql);
    QString folderQuery(int id, const QString &sql);
    void folderExec(int id, const QString &sql);

    gc::test::TestInstallation inst;
    std::unique_ptr<gc::core::TData1> data;
    FakeMainWindow main;
    gc::os::FakeCapsLock caps {false};
    std::unique_ptr<gc::os::ScopedCapsLock> scopedCaps;
};

} // namespace gc::logintest
