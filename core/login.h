#pragma once
// Sign-in and company folders, without windows: the checks and the order of the sign-in, the
// administration of the folder rows, the maintenance actions of the login dialog. The login
// dialog (core/screens/ab.h) drives it; what it needs from the main window and from the small dialogs
// comes in as functions, so that it runs the same under a test.

#include "core/database/update.h"
#include "core/passwords.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace gc::core {

class TData1;

// Texts of the sign-in and of the folder administration.
inline constexpr const char *kWrongPasswordText = "Mot de passe Incorrecte";
inline constexpr const char *kNotAllowedText = "Vous n'êtes pas autorisé à effectuer cette opération";
inline constexpr const char *kEmptyDatabaseQuestion = "Vider la base de données ?";
inline constexpr const char *kEmptyDatabaseDone = "OK la base de données est vide";
// The emptying of a folder is refused while another workstation works on it, and when the
// backup made first could not be written.
inline constexpr const char *kEmptyDatabaseInUseText =
    "La base de données du dossier %1 est utilisée par un autre poste : elle n'est pas vidée.";
inline constexpr const char *kEmptyDatabaseNoBackupText =
    "La sauvegarde avant vidage a échoué : la base de données n'est pas vidée.\r%1";
// The backup taken before a folder is emptied, in the folder's AutoSave folder:
// AVANT_VIDAGE_<yyyy_MM_dd_HHmmss>.fbk
QString emptyingBackupName(const QDateTime &when);
inline constexpr const char *kValidateAllDone = "OK toutes les opérations sont validées";
// Refusals of the deletion of a folder's database.
inline constexpr const char *kFolderOpenText =
    "Le dossier %1 est ouvert : sa base de données ne peut pas être supprimée.";
inline constexpr const char *kFolderInUseText =
    "La base de données du dossier %1 est utilisée par un autre poste : elle ne peut pas être supprimée.";
inline constexpr const char *kFolderElsewhereText =
    "La base de données du dossier %1 est sur le poste qui contient les données (%2) : supprimez le dossier "
    "depuis ce poste.";
// An administrator who signs in to a folder whose security password is still the one every new
// folder came with (kDefaultSecurityPassword, core/passwords.h) is told and offered to change it.
inline constexpr const char *kDefaultSecurityPasswordQuestion =
    "Le mot de passe de sécurité de ce dossier est toujours « 0000 » : quiconque l'essaie peut supprimer "
    "des ventes confirmées.\rVoulez-vous le changer maintenant ?";
// The companion program of the web orders, beside the program.
inline constexpr const char *kCompanionProgram = "Quorvel.EXE";
// "Suprimer le dossier ;  <name> ?"
QString deleteFolderQuestion(const QString &folderName);

// The user who signed in, as the main window keeps it.
struct SignedInUser {
    int id = 0;
    int type = 0;         // 0 administrator, 1 sales, 2 storekeeper
    int privateSales = 0; // 5: sees only their own sales documents
};

// What the login reads from, and does through, the main window. Any member may be left empty.
struct LoginHost {
    std::function<QString()> databaseRoot; // "host:folder" or a folder
    std::function<QString()> programDir;
    std::function<int()> changeFolderMode;         // 1 once the user changed folder
    std::function<void(int dosId)> setFolderTheme; // normal theme, or folder 2's
    std::function<void(const SignedInUser &)> setCurrentUser;
    std::function<void(const QString &)> setSchemaDate;
    std::function<void(int)> setCapsLockState;    // 1 on, 0 off
    std::function<void()> createScreens;          // the screens that live for the whole run
    std::function<void()> openFolder;             // every dataset, rights, dashboard
    std::function<void(int dosId)> restoreBackup; // restore into that folder, not opening it
    std::function<bool()> folderOpen;             // a folder is open in the main window
    std::function<void()> terminate;              // the application is asked to end
    std::function<QString()> backupTool;          // the engine's backup tool ("gbak" unless set)
};

// One login dialog's work. Made when the dialog is created: it remembers the folder open at
// that moment, to go back to it when a change of folder fails or is given up.
class LoginFlow {
public:
    LoginFlow(TData1 &data, LoginHost host);

    // ---- Supplied by the dialog ----
    // The password dialog: the typed text on OK, nothing on cancel.
    std::function<std::optional<QString>()> askPassword;
    // The folder dialog on the current folder row: true on OK.
    std::function<bool()> editFolderRow;
    // The new-password dialog under `caption`, empty and masked: the text on OK, nothing on
    // cancel. Without it nobody is offered to change the default security password.
    std::function<std::optional<QString>(const QString &caption)> askNewPassword;
    // Gauge, panel and recomputation offer of the update run.
    UpdateRunOptions updateOptions;
    // The date of the daily validation (today unless set).
    std::function<QDate()> today;

    // ---- The selection ----
    int selectedFolderId() const; // 0 when no folder row is current
    QString selectedFolderName() const;
    QString folderDatabase(int dosId) const; // under the database root
    QString folderPrintLog(int dosId) const;
    QString programFolderDir(int dosId) const; // <program folder>/DATA/GC<id>
    QString markerFile(int dosId) const;       // <program folder>/<id>

    // ---- Activation ----
    // The user list opened on the first user, or on the last one who signed in.
    void preselectUser();
    // Starts the companion program, hidden and without waiting, when it is there and can run.
    bool startCompanion() const;

    // ---- Sign-in ----
    // The whole sign-in with the selected folder and the current user. False when the password
    // is wrong (already reported). A database failure is thrown after the previous folder, if
    // any, has been connected again.
    bool signIn(const QString &password);
    // After an administrator's sign-in: when the folder's security password is still the
    // default one, says so and offers the new-password dialog; a new password is stored. True
    // when it was changed.
    bool offerSecurityPasswordChange();

    // ---- Folder administration (administrator and password first) ----
    bool newFolder();
    bool editFolder();
    bool deleteFolder();
    void toggleHiddenFolders();

    // ---- Maintenance keys ----
    bool restoreBackup(); // F9
    // Ctrl+Shift+F9: the chosen administrator's password, then the maintenance code; refused
    // while another workstation is attached; a backup into AutoSave/GC<id> first.
    bool emptyDatabase();
    // Where the backup before the last emptying went ("" when none was written).
    const QString &lastEmptyingBackup() const { return emptyingBackup_; }
    bool runUpdate();   // F11
    bool validateAll(); // F12

    // ---- Closing ----
    // The dialog closes without signing in: the folder open before is connected again when a
    // maintenance action or a failed sign-in left the connection elsewhere, the selected
    // folder's marker file is deleted, and a first login ends the program.
    void closedWithoutSignIn();
    // The folder database FBConnection1 was on when the flow started ("" for none).
    const QString &previousFolder() const { return previousDatabase_; }

    // The chosen user is an administrator and types their own password. Reports and returns
    // false otherwise.
    bool adminGuard();

private:
    // The folder's database may be deleted: it is not the open one and nobody is attached to
    // it. Reports and returns false otherwise. `database` as it is connected to (a path, or
    // through this computer's server).
    bool databaseFree(int dosId, const QString &database);
    void openSelectedFolder(int dosId);
    void reconnectPrevious();
    // The selected folder's database: FBConnection1 when it is on it, otherwise `side`.
    gc::db::Connection &folderConnection(gc::db::Connection &side);
    QDate todayDate() const;
    QString rootDir() const;
    QString programDir() const;

    TData1 &data_;
    LoginHost host_;
    QString previousDatabase_;
    QString previousPrintLog_;
    QString emptyingBackup_;
};

} // namespace gc::core
