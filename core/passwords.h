#pragma once
// Passwords: the users' (USERS.PASSWORD) and the company's security passwords (SOCIETE.PASSE,
// PASSE2) are kept as salted PBKDF2 hashes in a column beside the old one (PASSWORD_H, PASSE_H,
// PASSE2_H; core/database/passwordhash.h) from the creation of the database on; the open-time
// repair hashes what an older release left in clear. A password found in clear all the same
// (written since by an older release) is the one in force, checked as such and hashed at its
// first success; so is a hash of fewer rounds than today's.
// Every password a prompt asks for (a user's at the sign-in and at the administrator's guard of
// the login dialog, the company's security passwords, the emptying code) is checked by one
// function, checkTypedPassword(): its failures are recorded (date, workstation, user, what was
// asked) in the users database and slow the next attempts of that user on that workstation
// down: 1, 2, 4 ... 30 seconds.

#include "core/database/passwordhash.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace gc::db {
class Connection;
class Dataset;
} // namespace gc::db

namespace gc::core {

class TData1;

// A new password is typed twice.
inline constexpr const char *kNewPasswordCaption = "Nouveau Mot de Passe";
inline constexpr const char *kConfirmPasswordCaption = "Confirmez le nouveau mot de passe";
inline constexpr const char *kPasswordsDifferText =
    "Les deux mots de passe saisis sont différents : rien n'est changé.";

// The current row of `ds` accepts `typed` for its password in `clearColumn`.
bool storedPasswordMatches(const gc::db::Dataset &ds, const QString &clearColumn, const QString &typed);
// After a match: a password still in clear is hashed and its clear column emptied (posted).
void hashStoredPassword(gc::db::Dataset &ds, const QString &clearColumn, const QString &typed);
// A new password for the current row: its hash, the clear column emptied. The row is put in
// edit and left there for the caller to post. Without the hash column the password stays in clear.
void setStoredPassword(gc::db::Dataset &ds, const QString &clearColumn, const QString &password);

// The secrets a prompt may ask for. Each one has its own series of failures.
enum class PasswordKind {
    User,            // the current row of USERS: the sign-in, the administrator's guard, its change
    Security,        // SOCIETE.PASSE
    Security2,       // SOCIETE.PASSE2
    MaintenanceCode, // the code that unlocks the emptying of a folder
};
struct PasswordKindRow {
    PasswordKind kind;
    const char *code;  // LOGIN_FAILS.PROMPT ("" for a user's password)
    const char *label; // how the failures report names it ("" for a user's password)
};
// Every kind, in the order of the enum.
const std::vector<PasswordKindRow> &passwordKinds();
// The kind whose secret a password column holds ("PASSWORD", "PASSE", "PASSE2").
PasswordKind passwordKindOfColumn(const QString &clearColumn);

// The code that unlocks the emptying of a folder database.
inline constexpr const char *kMaintenanceCode = "53820961";
// The security password the folders of older releases came with (SOCIETE.PASSE, PASSE2).
inline constexpr const char *kDefaultSecurityPassword = "0000";
// A security password is neither empty, nor blank, nor the default one.
bool acceptableSecurityPassword(const QString &password);
inline constexpr const char *kDefaultSecurityPasswordKept =
    "Le nouveau mot de passe de sécurité doit être différent de « 0000 » et non vide : il n'a pas été changé.";

// The one check of a password typed at a prompt. It waits the pause the failures in a row of
// the current user of USERS on this workstation call for, compares, records a failure, and ends
// the series on a success (a password still in clear is then hashed). Nothing is shown.
bool checkTypedPassword(TData1 &data, PasswordKind kind, const QString &typed);

// The security password `column` ("PASSE" or "PASSE2") of the company record accepts `typed`,
// through checkTypedPassword().
bool companyPasswordMatches(TData1 &data, const QString &column, const QString &typed);
// The company record still holds `kDefaultSecurityPassword` for PASSE (no attempt is recorded).
bool companyPasswordIsDefault(TData1 &data);
// The data module's password dialog (TData1::PasswordDialog), its text compared with the
// company record's PASSE as shown. True when they match; a wrong one is told, a cancelled
// dialog is not.
bool companyPasswordTyped(TData1 &data);
// The user of the current row of USERS accepts `typed`, through checkTypedPassword().
bool userPasswordMatches(TData1 &data, const QString &typed);

// The columns and the table of this file, added when missing; errors are ignored (the
// passwords then stay as they are). Clear passwords of an older release are hashed, and the
// file is then written anew (restore.h, rewriteDatabaseFile) so that their older record versions
// leave it: at once when the file is this computer's and nobody else is attached, else at a
// later opening (the users connection is closed and opened again meanwhile).
void repairUserPasswords(gc::db::Connection &users);
// The right columns of the rights table (core/session/rights.h) a users database made before
// them lacks, added empty: only administrators have such a right until a box grants it. Errors
// are ignored (another workstation may hold the table; the right then stays unreadable).
void repairUserRightColumns(gc::db::Connection &users);
void repairCompanyPasswords(gc::db::Connection &folder);

// ---- Failed attempts ----

// The pause before the next attempt after `failures` failures in a row: 0, then 1, 2, 4 ... 30 s.
int signInDelay(int failures);
// Waits `seconds` before an attempt at any password prompt; the program waits for real (input
// ignored meanwhile, the waiter the start-up installs says "Patientez N s"), a test puts its own.
void setSignInWaiter(std::function<void(int seconds)> waiter);
void waitBeforeSignIn(int seconds);

class SignInAttempts {
public:
    // `prompt`: the code of the kind of password (passwordKinds()); a user's password by default.
    SignInAttempts(gc::db::Connection &users, const QString &workstation, const QString &prompt = QString());
    // The seconds still to wait before user `userId` may try again on this workstation.
    int waitBefore(int userId, const QDateTime &now);
    void failed(int userId, const QString &userName, const QDateTime &now);
    // The series of failures of the user on this workstation ends (they stay recorded).
    void succeeded(int userId);
    // The failures no administrator has read yet, one line each, oldest first; then read.
    QStringList takeUnread();

private:
    gc::db::Connection &users_;
    QString workstation_;
    QString prompt_;
};

// "Echecs de connexion ..." for an administrator, from the lines of takeUnread(); empty for none.
QString failedSignInsText(const QStringList &lines);

} // namespace gc::core
