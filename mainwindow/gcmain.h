#pragma once
// "Gestion commerciale", the main window: the frame of every other screen and the owner of the
// run's shared state (the signed-in user, the program folder, the database root, the colour
// theme, the edit mode).
//
// Its creation touches only the locale, the files beside the program and its own controls:
// it runs before the data modules exist. Opening a folder (DossierdeTravails1Click) and the
// shutdown work on the data module Data1 when there is one.

#include "core/session/loginstate.h"
#include "platform/os/screensaver.h"

#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace Ui {
class TGcMain1;
}
class QAction;
class QMenu;
class QAbstractButton;
class QPlainTextEdit;
class QFrame;
class QProcess;

namespace gc::ui {
class ChildWindows;
class AppShortcuts;
} // namespace gc::ui

namespace gc::mainwindow {

// The host that names the database server machine in a new PATCH.TXT of a workstation
// (a program folder without DATA).
inline constexpr const char *kServerHostName = "SERVEUR";
using gc::core::kThemeFolder2;
using gc::core::kThemeNormal;

class TGcMain1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TGcMain1(QWidget *parent = nullptr); // runs FormCreate
    ~TGcMain1() override;

    // The run's shared state (core/session/loginstate.h), under the names the screens know.
    gc::core::LoginState &state() const { return gc::core::loginState(); }
    std::int16_t &CurrentUserId = gc::core::loginState().CurrentUserId;
    gc::core::UserType &CurrentUserType = gc::core::loginState().CurrentUserType;
    std::int16_t &CurrentUserPrivate = gc::core::loginState().CurrentUserPrivate;
    QString &SchemaDate = gc::core::loginState().SchemaDate;
    std::int16_t &CapsLockState = gc::core::loginState().CapsLockState;
    std::int16_t &BlockOutOfStock = gc::core::loginState().BlockOutOfStock;
    std::int16_t &BlockOverQuota = gc::core::loginState().BlockOverQuota;
    std::uint16_t &TodayYear = gc::core::loginState().TodayYear;
    std::uint16_t &TodayMonth = gc::core::loginState().TodayMonth;
    std::uint16_t &TodayDay = gc::core::loginState().TodayDay;
    std::int16_t &ChangeFolderMode = gc::core::loginState().ChangeFolderMode;
    QString &EditMode = gc::core::loginState().EditMode;
    QString &ProgramDir = gc::core::loginState().ProgramDir;
    bool &RestoreFromLogin = gc::core::loginState().RestoreFromLogin;
    int &ScreenWidth = gc::core::loginState().ScreenWidth;
    bool &PrintBalance = gc::core::loginState().PrintBalance;

    // This computer's name, at most 15 characters; empty when it cannot be read.
    QString ComputerName() const;
    // The database root to prefix to every database path: the text of PATCH.TXT (Memo1), except
    // that a root naming this computer (or no host at all) is given as the plain folder, so that
    // the local databases are opened by the embedded engine rather than through a server.
    QString databaseRoot() const;
    // PATCH.TXT as read (trimmed): "host:folder".
    QString Memo1() const;
    // The colour theme as text (a BGR integer), as every screen parses it.
    QString Memo3() const;
    void setMemo3(const QString &text);
    // Theme colours: P1 the normal theme, P2 the theme of folder 2, P3 while a past year is consulted.
    QColor P1() const;
    QColor P2() const;
    QColor P3() const;
    // Decodes today's date into TodayYear, TodayMonth, TodayDay.
    void decodeToday();

    // ---- Lifecycle ----
    void FormCreate();
    void FormActivate();
    void FormClose();
    bool closed() const { return closed_; }
    // The system asks the program to end (a shutdown, a log-out): the close that follows asks
    // nothing and shows nothing; the automatic backup is made and what became of it is logged.
    void setEndRequested() { endRequested_ = true; }

    // ---- Commands ----
    void DossierdeTravails1Click(); // opens the folder FBConnection1 now points at
    void Dossiers1Click();          // change of company folder
    void BarBtn12Click();           // quit (asks first)
    void AUTOSAV();                 // automatic backup of the open folder's database
    void ActiveMenu2();             // the rights of the signed-in user on menus, toolbar and screens

    // ---- Screen openers (the handlers of the command table) ----
    // The shared first steps of the openers and report drivers: the statement and movement
    // datasets closed (step 1), the search boxes emptied and the filters of ARTICLES and TIERS
    // removed (step 2).
    void reset(bool closeDatasets = true, bool clearSearches = true);
    void F1Click();                  // article families
    void F2Click();                  // article file
    void F3Click();                  // customers
    void F4Click();                  // suppliers
    void ANNEXES1Click();            // annex outlets
    void FactAchat1Click();          // purchases
    void FactVente1Click();          // wholesale sales
    void A1Click();                  // orders
    void FactProformat1Click();      // quotes
    void BarBtn7Click();             // delivery notes ("Factures")
    void SortieExeptioneles1Click(); // counter sales
    void Production2Click();         // production (PRODUCTION1Click is the same)
    void Commandesenligne1Click();   // web orders
    void T9Click();                  // recomputation (also "Recalculer les benifices")

    // Runs the command of a row of the command table (menu item, button or key) when its item
    // is usable; false when it is not (disabled, hidden, or no folder open).
    bool runCommand(const QString &name);
    // Whether the command of a row of the table may run now.
    bool commandUsable(const QString &name) const;
    // The commands reached by a key only, offered to an administrator by the toolbar's context menu.
    QStringList contextCommands() const;

    // While a backup or a past year is consulted, the quit button runs this instead of quitting
    // (the return to the current year); empty: it quits.
    std::function<void()> quitButtonReturns;

    // The login dialog, shown modally by Dossiers1Click. The start-up installs it (the dialog is
    // built on this window, not the other way round). Returns its modal result.
    std::function<int()> showLoginDialog;
    // The recomputation dialog of "Maintenance" and "Recalculer les benifices"; without it the
    // two items stay disabled.
    std::function<void()> showRecomputeDialog;
    // One step of the login dialog's progress gauge, asked by the data module while it opens a folder.
    std::function<void()> advanceGauge;

    // The id of the open folder (DOSS.DOS_ID of the data module's current row); 0 when none.
    int currentFolderId() const;
    // The backup tool the automatic backup starts: "gbak" in the program folder when there is
    // one, otherwise the installed one.
    QString backupProgram() const;
    // The last automatic backup started: its file (empty when none was started), and its
    // second copy on the drive of the settings (empty when none).
    QString lastAutoSaveFile() const { return lastAutoSave_; }
    QString lastAutoSaveCopy() const { return lastAutoSaveCopy_; }

    // ---- Frame ----
    // The lists and the dashboard are child windows of this window.
    gc::ui::ChildWindows &childWindows();
    QAction *action(const QString &name) const;         // a menu item by component name
    QMenu *menu(const QString &name) const;             // a (sub)menu by component name
    QAbstractButton *button(const QString &name) const; // a toolbar button by component name
    // Whether a folder has been opened in this run.
    bool folderOpen() const;
    // A long-lived screen by form name ("Art_Tab1", "VEN_TAB1"...): a child window or a dialog
    // of this window; a list the start-up has not made is made here.
    QWidget *findScreen(const QString &name);

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void setUpCommands();
    void registerOpeners();
    void applyCommandStates();
    void showAdministratorMenu(const QPoint &pos);
    void showList(const QString &name);
    void showDashboard();
    void restoreCapsLock();

    Ui::TGcMain1 *ui = nullptr;
    QHash<QString, QObject *> commands_; // menu items, buttons and key actions by name
    std::unique_ptr<gc::ui::ChildWindows> children_;
    gc::ui::AppShortcuts *shortcuts_ = nullptr;
    gc::os::ScreenSaverInhibitor screenSaver_;
    QString lastAutoSave_;
    QString lastAutoSaveCopy_;
    bool closed_ = false;
    bool endRequested_ = false;
};

// The one main window of the run (the first one created); null before it exists.
TGcMain1 *GcMain1();

} // namespace gc::mainwindow
