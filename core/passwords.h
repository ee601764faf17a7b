#pragma once
// Passwords: the users' (USERS.PASSWORD) and the company's security passwords (SOCIETE.PASSE,
// PASSE2) are kept as salted PBKDF2 hashes in a column beside the old one (PASSWORD_H, PASSE_H,
// PASSE2_H), which the open-time repair adds. A row still holding its password in clear is
// checked as before and hashed at its first success, its clear column then emptied.
// Failed sign-ins are recorded (date, workstation, user) in the users database and slow the
// next attempts of that user on that workstation down: 1, 2, 4 ... 30 seconds.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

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

// "pbkdf2-sha256$<iterations>$<salt>$<key>", salt and key in base 64; a new salt each time.
QString passwordHash(const QString &password);
// Whether `password` gives `hash`; false for anything that is not such a hash.
bool passwordHashMatches(const QString &password, const QString &hash);

// The hash column of a password column ("PASSWORD" -> "PASSWORD_H").
QString hashColumn(const QString &clearColumn);
// The current row of `ds` accepts `typed` for its password in `clearColumn`.
bool storedPasswordMatches(const gc::db::Dataset &ds, const QString &clearColumn, const QString &typed);
// After a match: a password still in clear is hashed and its clear column emptied (posted).
void hashStoredPassword(gc::db::Dataset &ds, const QString &clearColumn, const QString &typed);
// A new password for the current row: its hash, the clear column emptied. The row is put in
// edit and left there for the caller to post. Without the hash column the password stays in clear.
void setStoredPassword(gc::db::Dataset &ds, const QString &clearColumn, const QString &password);

// The security password `column` ("PASSE" or "PASSE2") of the company record accepts `typed`;
// a password still in clear is hashed on this success.
bool companyPasswordMatches(TData1 &data, const QString &column, const QString &typed);
// The data module's password dialog (TData1::PasswordDialog), its text compared with the
// company record's PASSE as shown. True when they match; a wrong one is told, a cancelled
// dialog is not.
bool companyPasswordTyped(TData1 &data);
// The signed-in user (the current row of USERS) accepts `typed`; hashed on success as above.
bool userPasswordMatches(TData1 &data, const QString &typed);

// The columns and the table of this file, added when missing; errors are ignored (the
// passwords then stay as they are).
void repairUserPasswords(gc::db::Connection &users);
// The right columns of the rights table (core/session/rights.h) a users database made before
// them lacks, added empty: only administrators have such a right until a box grants it. Errors
// are ignored (another workstation may hold the table; the right then stays unreadable).
void repairUserRightColumns(gc::db::Connection &users);
void repairCompanyPasswords(gc::db::Connection &folder);

// ---- Failed sign-ins ----

// The pause before the next attempt after `failures` failures in a row: 0, then 1, 2, 4 ... 30 s.
int signInDelay(int failures);
// Waits `seconds` before an attempt; the program waits for real (input ignored meanwhile),
// a test puts its own.
void setSignInWaiter(std::function<void(int seconds)> waiter);
void waitBeforeSignIn(int seconds);

class SignInAttempts {
public:
    SignInAttempts(gc::db::Connection &users, const QString &workstation);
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
};

// "Echecs de connexion ..." for an administrator, from the lines of takeUnread(); empty for none.
QString failedSignInsText(const QStringList &lines);

} // namespace gc::core
