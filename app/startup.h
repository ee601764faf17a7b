#pragma once
// The program's start-up, in its order: the instance warning, the title, the screens that live
// for the whole run (main window first, then the data modules and the dialogs), the login
// dialog shown modally, and the message loop until the main window closes.
// main() only prepares the program folder and the database engine and hands over to this.

#include "platform/os/instancelock.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace gc::core {
class TData1;
class TData21;
class Tab1;
class TINDEX21;
struct LoginHost;
} // namespace gc::core
namespace gc::mainwindow {
class TGcMain1;
}

namespace gc::app {

inline constexpr const char *kInstanceName = "Brevanto.EXE";
inline constexpr const char *kAlreadyRunningText = "L'application est déja en cours d'exécution";
inline constexpr const char *kApplicationTitle = "Gestion commerciale";
// The opening balances of a folder that has no archive of a previous year.
inline constexpr const char *kNoPreviousYearText = "Pas d'exercice précédent pour ce dossier.";

struct StartupOptions {
    QString lockFolder; // where the instance lock lives; empty: the system's temporary folder
};

class Startup {
public:
    explicit Startup(StartupOptions options = {});
    ~Startup();
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    // Steps 1 to 4: the instance lock and its warning, the title, the screens in their order.
    // A screen whose creation fails is reported and the next one is created; a main window
    // without its database root or a data module without its databases ends the start-up.
    void createScreens();
    // Step 5: the login dialog shown modally, then released. Its modal result.
    int showLogin();
    // Step 6: the main window and the message loop until it closes; nothing when the first
    // login was cancelled. The exit code.
    int runLoop();
    // The whole start-up.
    int run();

    bool otherInstanceRunning() const { return otherInstance_; }
    // The start-up stopped at a failure it reported (no database root, no users or settings
    // database): no login, no main window.
    bool startFailed() const { return failed_; }
    bool terminateRequested() const { return terminate_; }

    // The login dialog's view of the main window and the data module.
    gc::core::LoginHost loginHost();
    // The long-lived screens of the first sign-in (the login dialog asks for them).
    void Creation();
    void registerReportCommands();
    void registerAdministrationCommands();
    // Screens made by the start-up and by Creation, by form name ("NumF1", "VEN_TAB1", "Home1"...).
    QWidget *screen(const QString &name) const;
    QStringList screenNames() const;

    // The backup file the login's restore key puts back, chosen from `initialDir` (*.fbk);
    // empty when the user gives up. An open dialog unless replaced.
    std::function<QString(const QString &initialDir)> chooseBackupFile;
    // The login's restore key: the chosen backup put back into folder `dosId`, the folder left
    // closed. A failure is reported and leaves the folder's database as it was.
    void restoreFromLogin(int dosId);

    gc::mainwindow::TGcMain1 *GcMain1() const { return main_.get(); }
    gc::core::TData1 *Data1() const { return data_.get(); }
    gc::core::TData21 *Data21() const { return data21_.get(); }

private:
    void add(const QString &name, QWidget *w);
    template <class T> void createDialog(const QString &name);
    template <class T> void createList(const QString &name);

    StartupOptions options_;
    gc::os::InstanceLock lock_;
    bool otherInstance_ = false;
    bool terminate_ = false;
    bool created_ = false;
    bool failed_ = false;
    // The data module outlives the windows bound to it.
    std::unique_ptr<gc::core::TData1> data_;
    std::unique_ptr<gc::core::TData21> data21_;
    std::unique_ptr<gc::mainwindow::TGcMain1> main_;
    QPointer<gc::core::Tab1> ab1_;
    QHash<QString, QPointer<QWidget>> screens_;
    QStringList order_;
};

// The database engine of the program folder `programFolder`: its root (configuration, plugins) in
// <programFolder>/firebird, its lock tables in engineLockFolder(). Before the first call into the
// client library. Throws gc::db::ExplainedError, in French, when the folder cannot be prepared.
void setUpProgramEngine(const QString &programFolder);
// Where the engine of `programFolder` keeps its lock tables: a folder of that installation in the
// system's memory file system (/dev/shm), which every process of the installation on this
// computer finds by the same name. The engine maps these files into memory and writes them as
// pages of memory: on a full disk such a write is no error but the end of the process (SIGBUS),
// so they are kept off the disk that holds the program and its data. <programFolder>/firebird/lock
// when the system has no such folder.
QString engineLockFolder(const QString &programFolder);

// A file the process maps into memory (the engine's lock tables) that cannot grow because its
// disk or memory is full is no error the program can catch: the system ends the process (SIGBUS)
// at the first page it touches. Installed, the handler writes mappedFileFaultText() to ERREURS.LOG
// in `logFolder` (the temporary folder's when that cannot be written) and to the standard error,
// then runs `program` with `arguments` in place of the process, which tells the user; failing
// that, the process ends with the signal's code. Only async-signal-safe calls in the handler.
void installMappedFileFaultHandler(const QString &logFolder, const QString &program, const QStringList &arguments);
QString mappedFileFaultText();
// The argument that has the program show mappedFileFaultText() and end (main()).
inline constexpr const char *kMappedFileFaultArgument = "--disque-plein";

// Ends the run at a request from outside (end of session, a terminal's interrupt): the open
// dialogs are closed from the innermost out, then the main window, which runs its shutdown
// (automatic backup, disconnects) as when the user closes it.
void endOnRequest();

} // namespace gc::app
