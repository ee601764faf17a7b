#include "core/passwords.h"

#include "core/data.h"
#include "core/database/restore.h"
#include "core/session/rights.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/hooks/prompt.h"
#include "platform/os/clock.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

namespace gc::core {

namespace {

// Runs `sql` in its own transaction; an error is ignored.
void runIgnoring(gc::db::Connection &c, const QString &sql)
{
    try {
        gc::db::Transaction t(c);
        {
            gc::db::Statement s(c, &t);
            s.setSql(sql);
            s.execute();
        }
        t.commit();
    } catch (const gc::db::DatabaseError &) { }
}

std::function<void(int)> &waiter()
{
    static std::function<void(int)> w;
    return w;
}

} // namespace

bool storedPasswordMatches(const gc::db::Dataset &ds, const QString &clearColumn, const QString &typed)
{
    if (!ds.active() || ds.isEmpty())
        return false;
    // A password in clear was written after the hash (by an older release of the program, or
    // by hand): it is the one in force.
    const gc::db::Field *clear = ds.findField(clearColumn);
    if (clear && !clear->asString().isEmpty())
        return typed == clear->asString();
    if (const gc::db::Field *h = ds.findField(hashColumn(clearColumn)); h && !h->asString().trimmed().isEmpty())
        return passwordHashMatches(typed, h->asString());
    return clear && typed.isEmpty();
}

void hashStoredPassword(gc::db::Dataset &ds, const QString &clearColumn, const QString &typed)
{
    gc::db::Field *h = ds.findField(hashColumn(clearColumn));
    const gc::db::Field *clear = ds.findField(clearColumn);
    if (!h || ((!clear || clear->asString().isEmpty()) && passwordHashIsCurrent(h->asString())))
        return;
    setStoredPassword(ds, clearColumn, typed);
    try {
        ds.post();
    } catch (const gc::db::Error &) {
        // Kept as it was until a later success: the sign-in goes on.
        ds.cancel();
    }
}

void setStoredPassword(gc::db::Dataset &ds, const QString &clearColumn, const QString &password)
{
    if (!ds.isEditing())
        ds.edit();
    gc::db::Field *h = ds.findField(hashColumn(clearColumn));
    if (!h) {
        ds.fieldByName(clearColumn).setAsString(password);
        return;
    }
    h->setAsString(passwordHash(password));
    ds.fieldByName(clearColumn).setAsString(QString());
}

const std::vector<PasswordKindRow> &passwordKinds()
{
    static const std::vector<PasswordKindRow> rows = {
        {PasswordKind::User, "", ""},
        {PasswordKind::Security, "PASSE", "mot de passe de sécurité"},
        {PasswordKind::Security2, "PASSE2", "mot de passe de sécurité 2"},
        {PasswordKind::MaintenanceCode, "CODE", "code de vidage"},
    };
    return rows;
}

PasswordKind passwordKindOfColumn(const QString &clearColumn)
{
    if (clearColumn.compare(QLatin1String("PASSE"), Qt::CaseInsensitive) == 0)
        return PasswordKind::Security;
    if (clearColumn.compare(QLatin1String("PASSE2"), Qt::CaseInsensitive) == 0)
        return PasswordKind::Security2;
    return PasswordKind::User;
}

namespace {

// The record and the column holding the secret of `kind`; none for the maintenance code.
gc::db::Dataset *secretRecord(TData1 &data, PasswordKind kind, QString &column)
{
    switch (kind) {
    case PasswordKind::User: column = QStringLiteral("PASSWORD"); return &data.USERS;
    case PasswordKind::Security: column = QStringLiteral("PASSE"); return &data.SOCIETE;
    case PasswordKind::Security2: column = QStringLiteral("PASSE2"); return &data.SOCIETE;
    case PasswordKind::MaintenanceCode: break;
    }
    return nullptr;
}

} // namespace

bool checkTypedPassword(TData1 &data, PasswordKind kind, const QString &typed)
{
    QString column;
    gc::db::Dataset *record = secretRecord(data, kind, column);
    // A table that cannot be read says why (the server lost...), not that the password is wrong.
    if (record && !record->active())
        record->open();

    // Whoever types is the current user of USERS: the one chosen in the login dialog, or the
    // one signed in (USERS is then filtered to them).
    int userId = 0;
    QString userName;
    if (data.USERS.active() && !data.USERS.isEmpty()) {
        userId = int(data.USERS.fieldByName(QStringLiteral("USER_ID")).asInteger());
        userName = data.USERS.fieldByName(QStringLiteral("LIBELET")).asString();
    }
    const PasswordKindRow &row = passwordKinds().at(std::size_t(kind));
    SignInAttempts attempts(data.USERSConnection, data.pcName(), QString::fromLatin1(row.code));
    waitBeforeSignIn(attempts.waitBefore(userId, gc::os::now()));

    const bool accepted = record ? storedPasswordMatches(*record, column, typed)
                                 : !typed.isEmpty() && typed == QLatin1String(kMaintenanceCode);
    if (!accepted) {
        attempts.failed(userId, userName, gc::os::now());
        return false;
    }
    attempts.succeeded(userId);
    if (record)
        hashStoredPassword(*record, column, typed);
    return true;
}

bool companyPasswordMatches(TData1 &data, const QString &column, const QString &typed)
{
    return checkTypedPassword(data, passwordKindOfColumn(column), typed);
}

bool acceptableSecurityPassword(const QString &password)
{
    return !password.trimmed().isEmpty() && password != QLatin1String(kDefaultSecurityPassword);
}

bool companyPasswordIsDefault(TData1 &data)
{
    gc::db::Dataset &societe = data.SOCIETE;
    return societe.active() && !societe.isEmpty()
           && storedPasswordMatches(societe, QStringLiteral("PASSE"), QString::fromLatin1(kDefaultSecurityPassword));
}

bool companyPasswordTyped(TData1 &data)
{
    const std::optional<QString> typed = data.PasswordDialog ? data.PasswordDialog() : std::nullopt;
    if (!typed)
        return false;
    if (!companyPasswordMatches(data, QStringLiteral("PASSE"), *typed)) {
        gc::hooks::showError(QStringLiteral("Mot de passe Incorrecte"));
        return false;
    }
    return true;
}

bool userPasswordMatches(TData1 &data, const QString &typed)
{
    return checkTypedPassword(data, PasswordKind::User, typed);
}

namespace {

// Set in a users database whose clear passwords were hashed but whose file still holds them in
// older record versions, until the file is written anew.
constexpr const char *kRewritePending = "GC_PASSWORDS_REWRITE";

bool rewritePending(gc::db::Connection &users)
{
    try {
        gc::db::Transaction t(users);
        t.setReadOnly(true);
        gc::db::Statement s(users, &t);
        s.setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :N"));
        s.setParam(QStringLiteral("N"), QString::fromLatin1(kRewritePending));
        const bool pending = s.scalar().toInt() > 0;
        t.rollback();
        return pending;
    } catch (const gc::db::Error &) {
        return false;
    }
}

// The file of a users database whose passwords were hashed is written anew: the engine leaves
// the replaced record versions, clear passwords and all, in the file's pages. Done only on the
// computer that holds the file while nobody else is attached; otherwise at a later opening.
void rewriteWithoutClearPasswords(gc::db::Connection &users)
{
    if (!rewritePending(users))
        return;
    const QString database = users.connectionString();
    if (fileOfThisComputer(database).isEmpty())
        return;
    users.close();
    rewriteDatabaseFile(database, backupToolProgram(), [](gc::db::Connection &copy) {
        runIgnoring(copy, QStringLiteral("DROP SEQUENCE %1").arg(QLatin1String(kRewritePending)));
    });
    users.connect();
}

} // namespace

void repairUserPasswords(gc::db::Connection &users)
{
    // The passwords an older release kept in clear are hashed at once, and the file written anew.
    try {
        if (hashClearPasswords(users, QStringLiteral("USERS"), QStringLiteral("PASSWORD"), QStringLiteral("USER_ID"))
            > 0)
            runIgnoring(users, QStringLiteral("CREATE SEQUENCE %1").arg(QLatin1String(kRewritePending)));
    } catch (const gc::db::Error &) { }
    if (!users.tableExists(QStringLiteral("LOGIN_FAILS"))) {
        runIgnoring(users,
                    QStringLiteral("CREATE TABLE LOGIN_FAILS (FAIL_TIME TIMESTAMP NOT NULL, PC_NAME VARCHAR(40), "
                                   "USER_ID INTEGER, USER_NAME VARCHAR(40), CLEARED SMALLINT DEFAULT 0 NOT NULL, "
                                   "SEEN SMALLINT DEFAULT 0 NOT NULL, PROMPT VARCHAR(10))"));
        // The rows are kept: each sign-in reads only the open series and the unread ones.
        runIgnoring(users,
                    QStringLiteral("CREATE INDEX IDX_LOGIN_FAILS_SERIES ON LOGIN_FAILS (USER_ID, PC_NAME, CLEARED)"));
        runIgnoring(users, QStringLiteral("CREATE INDEX IDX_LOGIN_FAILS_SEEN ON LOGIN_FAILS (SEEN)"));
    } else if (!users.columnExists(QStringLiteral("LOGIN_FAILS"), QStringLiteral("PROMPT"))) {
        // What the password was asked for; empty for a user's own password.
        runIgnoring(users, QStringLiteral("ALTER TABLE LOGIN_FAILS ADD PROMPT VARCHAR(10)"));
    }
    rewriteWithoutClearPasswords(users);
}

void repairUserRightColumns(gc::db::Connection &users)
{
    for (const RightColumn &c : rightColumns())
        if (!users.columnExists(QStringLiteral("USERS"), QString::fromLatin1(c.column)))
            runIgnoring(users, QStringLiteral("ALTER TABLE USERS ADD %1 SMALLINT").arg(QLatin1String(c.column)));
}

void repairCompanyPasswords(gc::db::Connection &folder)
{
    // The security passwords an older release kept in clear ("0000" included) are hashed at once.
    for (const char *column : {"PASSE", "PASSE2"}) {
        try {
            hashClearPasswords(folder, QStringLiteral("SOCIETE"), QString::fromLatin1(column));
        } catch (const gc::db::Error &) { }
    }
}

int signInDelay(int failures)
{
    if (failures <= 0)
        return 0;
    return failures > 5 ? 30 : std::min(30, 1 << (failures - 1));
}

void setSignInWaiter(std::function<void(int)> w) { waiter() = std::move(w); }

void waitBeforeSignIn(int seconds)
{
    if (seconds <= 0)
        return;
    if (waiter()) {
        waiter()(seconds);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

SignInAttempts::SignInAttempts(gc::db::Connection &users, const QString &workstation, const QString &prompt)
    : users_(users), workstation_(workstation), prompt_(prompt)
{ }

int SignInAttempts::waitBefore(int userId, const QDateTime &now)
{
    // Without its table (a users database that could not be repaired) nothing is kept.
    try {
        gc::db::Transaction t(users_);
        gc::db::Statement s(users_, &t);
        s.setSql(QStringLiteral(
            "SELECT COUNT(*), MAX(FAIL_TIME) FROM LOGIN_FAILS WHERE USER_ID = :U AND PC_NAME = :W AND CLEARED = 0 "
            "AND COALESCE(PROMPT, '') = COALESCE(CAST(:P AS VARCHAR(10)), '')"));
        s.setParam(QStringLiteral("U"), userId);
        s.setParam(QStringLiteral("W"), workstation_);
        s.setParam(QStringLiteral("P"), prompt_);
        s.open();
        if (!s.fetch())
            return 0;
        const int failures = int(s.value(0).toInt());
        if (failures == 0 || s.value(1).isNull())
            return 0;
        const QDateTime last = s.value(1).toDateTime();
        const qint64 since = std::max<qint64>(0, last.secsTo(now));
        return int(std::max<qint64>(0, signInDelay(failures) - since));
    } catch (const gc::db::Error &) {
        return 0;
    }
}

namespace {

// One write to the failures table, in its own transaction. Without the table (a users database
// that could not be repaired) nothing is kept.
void writeFailures(gc::db::Connection &users, const QString &sql, const std::function<void(gc::db::Statement &)> &bind)
{
    try {
        gc::db::Transaction t(users);
        {
            gc::db::Statement s(users, &t);
            s.setSql(sql);
            bind(s);
            s.execute();
        }
        t.commit();
    } catch (const gc::db::Error &) { }
}

} // namespace

void SignInAttempts::failed(int userId, const QString &userName, const QDateTime &now)
{
    writeFailures(users_,
                  QStringLiteral("INSERT INTO LOGIN_FAILS (FAIL_TIME, PC_NAME, USER_ID, USER_NAME, PROMPT) "
                                 "VALUES (:T, :W, :U, :N, :P)"),
                  [&](gc::db::Statement &s) {
                      s.setParam(QStringLiteral("P"), prompt_);
                      s.setParam(QStringLiteral("T"), now);
                      s.setParam(QStringLiteral("W"), workstation_.left(40));
                      s.setParam(QStringLiteral("U"), userId);
                      s.setParam(QStringLiteral("N"), userName.left(40));
                  });
}

void SignInAttempts::succeeded(int userId)
{
    writeFailures(
        users_,
        QStringLiteral("UPDATE LOGIN_FAILS SET CLEARED = 1 WHERE USER_ID = :U AND PC_NAME = :W AND CLEARED = 0 "
                       "AND COALESCE(PROMPT, '') = COALESCE(CAST(:P AS VARCHAR(10)), '')"),
        [&](gc::db::Statement &s) {
            s.setParam(QStringLiteral("P"), prompt_);
            s.setParam(QStringLiteral("U"), userId);
            s.setParam(QStringLiteral("W"), workstation_);
        });
}

QStringList SignInAttempts::takeUnread()
{
    // Without its table (a users database that could not be repaired) nothing is kept.
    try {
        QStringList lines;
        gc::db::Transaction t(users_);
        {
            gc::db::Statement s(users_, &t);
            s.setSql(QStringLiteral(
                "SELECT CAST(MIN(FAIL_TIME) AS DATE), PC_NAME, USER_NAME, COUNT(*), MIN(FAIL_TIME), MAX(FAIL_TIME), "
                "COALESCE(PROMPT, '') FROM LOGIN_FAILS WHERE SEEN = 0 "
                "GROUP BY CAST(FAIL_TIME AS DATE), PC_NAME, USER_NAME, COALESCE(PROMPT, '') ORDER BY 5"));
            s.open();
            while (s.fetch()) {
                const QDateTime first = s.value(4).toDateTime(), last = s.value(5).toDateTime();
                const int count = int(s.value(3).toInt());
                QString line = QStringLiteral("%1 de %2 à %3 : poste %4, utilisateur %5")
                                   .arg(first.toString(QStringLiteral("dd/MM/yyyy")),
                                        first.toString(QStringLiteral("HH:mm")), last.toString(QStringLiteral("HH:mm")),
                                        s.value(1).toString().trimmed(), s.value(2).toString().trimmed());
                const QString prompt = s.value(6).toString().trimmed();
                for (const PasswordKindRow &k : passwordKinds())
                    if (*k.label && prompt == QLatin1String(k.code))
                        line += QStringLiteral(", ") + QString::fromUtf8(k.label);
                line += count > 1 ? QStringLiteral(" (%1 essais)").arg(count) : QStringLiteral(" (1 essai)");
                lines << line;
            }
        }
        {
            gc::db::Statement s(users_, &t);
            s.setSql(QStringLiteral("UPDATE LOGIN_FAILS SET SEEN = 1 WHERE SEEN = 0"));
            s.execute();
        }
        t.commit();
        return lines;
    } catch (const gc::db::Error &) {
        return {};
    }
}

QString failedSignInsText(const QStringList &lines)
{
    if (lines.isEmpty())
        return {};
    const int shown = 12;
    QStringList list = lines.mid(std::max<qsizetype>(0, lines.size() - shown));
    QString text =
        QStringLiteral("Mots de passe erronés depuis la dernière lecture :\r- ") + list.join(QStringLiteral("\r- "));
    if (lines.size() > shown)
        text += QStringLiteral("\r(et %1 jours ou postes plus anciens)").arg(lines.size() - shown);
    return text;
}

} // namespace gc::core
