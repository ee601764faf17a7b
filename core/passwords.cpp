#include "core/passwords.h"

#include "core/data.h"
#include "core/session/rights.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/hooks/prompt.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

namespace gc::core {

namespace {

constexpr int kIterations = 20000;
constexpr int kKeyLength = 32;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

// PBKDF2 with HMAC-SHA256 (RFC 8018), one block: the key is as long as the hash.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password.toUtf8());
    mac.addData(salt);
    mac.addData(QByteArray("\0\0\0\1", 4));
    QByteArray u = mac.result();
    QByteArray key = u;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int j = 0; j < key.size(); ++j)
            key[j] = char(key[j] ^ u[j]);
    }
    return key.left(kKeyLength);
}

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

QString passwordHash(const QString &password)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, kIterations).toBase64()));
}

bool passwordHashMatches(const QString &password, const QString &hash)
{
    const QStringList parts = hash.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > 10'000'000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || key.size() != kKeyLength)
        return false;
    const QByteArray typed = derive(password, salt, iterations);
    // Compared whole, whatever byte differs first.
    unsigned char diff = 0;
    for (int i = 0; i < kKeyLength; ++i)
        diff |= static_cast<unsigned char>(typed[i] ^ key[i]);
    return diff == 0;
}

QString hashColumn(const QString &clearColumn) { return clearColumn + QStringLiteral("_H"); }

bool storedPasswordMatches(const gc::db::Dataset &ds, const QString &clearColumn, const QString &typed)
{
    if (!ds.active() || ds.isEmpty())
        return false;
    if (const gc::db::Field *h = ds.findField(hashColumn(clearColumn)); h && !h->asString().trimmed().isEmpty())
        return passwordHashMatches(typed, h->asString());
    const gc::db::Field *clear = ds.findField(clearColumn);
    return clear && typed == clear->asString();
}

void hashStoredPassword(gc::db::Dataset &ds, const QString &clearColumn, const QString &typed)
{
    gc::db::Field *h = ds.findField(hashColumn(clearColumn));
    if (!h || !h->asString().trimmed().isEmpty())
        return;
    setStoredPassword(ds, clearColumn, typed);
    try {
        ds.post();
    } catch (const gc::db::Error &) {
        // Kept in clear until a later success: the sign-in goes on.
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

bool companyPasswordMatches(TData1 &data, const QString &column, const QString &typed)
{
    gc::db::Dataset &societe = data.SOCIETE;
    // A table that cannot be read says why (the server lost...), not that the password is wrong.
    societe.open();
    if (!storedPasswordMatches(societe, column, typed))
        return false;
    hashStoredPassword(societe, column, typed);
    return true;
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
    gc::db::Dataset &users = data.USERS;
    users.open();
    if (!storedPasswordMatches(users, QStringLiteral("PASSWORD"), typed))
        return false;
    hashStoredPassword(users, QStringLiteral("PASSWORD"), typed);
    return true;
}

void repairUserPasswords(gc::db::Connection &users)
{
    if (!users.columnExists(QStringLiteral("USERS"), QStringLiteral("PASSWORD_H")))
        runIgnoring(users, QStringLiteral("ALTER TABLE USERS ADD PASSWORD_H VARCHAR(120)"));
    if (!users.tableExists(QStringLiteral("LOGIN_FAILS"))) {
        runIgnoring(users,
                    QStringLiteral("CREATE TABLE LOGIN_FAILS (FAIL_TIME TIMESTAMP NOT NULL, PC_NAME VARCHAR(40), "
                                   "USER_ID INTEGER, USER_NAME VARCHAR(40), CLEARED SMALLINT DEFAULT 0 NOT NULL, "
                                   "SEEN SMALLINT DEFAULT 0 NOT NULL)"));
        // The rows are kept: each sign-in reads only the open series and the unread ones.
        runIgnoring(users,
                    QStringLiteral("CREATE INDEX IDX_LOGIN_FAILS_SERIES ON LOGIN_FAILS (USER_ID, PC_NAME, CLEARED)"));
        runIgnoring(users, QStringLiteral("CREATE INDEX IDX_LOGIN_FAILS_SEEN ON LOGIN_FAILS (SEEN)"));
    }
}

void repairUserRightColumns(gc::db::Connection &users)
{
    for (const RightColumn &c : rightColumns())
        if (!users.columnExists(QStringLiteral("USERS"), QString::fromLatin1(c.column)))
            runIgnoring(users, QStringLiteral("ALTER TABLE USERS ADD %1 SMALLINT").arg(QLatin1String(c.column)));
}

void repairCompanyPasswords(gc::db::Connection &folder)
{
    for (const char *column : {"PASSE_H", "PASSE2_H"})
        if (!folder.columnExists(QStringLiteral("SOCIETE"), QString::fromLatin1(column)))
            runIgnoring(folder, QStringLiteral("ALTER TABLE SOCIETE ADD %1 VARCHAR(120)").arg(QLatin1String(column)));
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

SignInAttempts::SignInAttempts(gc::db::Connection &users, const QString &workstation)
    : users_(users), workstation_(workstation)
{ }

int SignInAttempts::waitBefore(int userId, const QDateTime &now)
{
    // Without its table (a users database that could not be repaired) nothing is kept.
    try {
        gc::db::Transaction t(users_);
        gc::db::Statement s(users_, &t);
        s.setSql(QStringLiteral(
            "SELECT COUNT(*), MAX(FAIL_TIME) FROM LOGIN_FAILS WHERE USER_ID = :U AND PC_NAME = :W AND CLEARED = 0"));
        s.setParam(QStringLiteral("U"), userId);
        s.setParam(QStringLiteral("W"), workstation_);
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
    writeFailures(
        users_,
        QStringLiteral("INSERT INTO LOGIN_FAILS (FAIL_TIME, PC_NAME, USER_ID, USER_NAME) VALUES (:T, :W, :U, :N)"),
        [&](gc::db::Statement &s) {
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
        QStringLiteral("UPDATE LOGIN_FAILS SET CLEARED = 1 WHERE USER_ID = :U AND PC_NAME = :W AND CLEARED = 0"),
        [&](gc::db::Statement &s) {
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
                "SELECT CAST(MIN(FAIL_TIME) AS DATE), PC_NAME, USER_NAME, COUNT(*), MIN(FAIL_TIME), MAX(FAIL_TIME) "
                "FROM LOGIN_FAILS WHERE SEEN = 0 GROUP BY CAST(FAIL_TIME AS DATE), PC_NAME, USER_NAME "
                "ORDER BY 5"));
            s.open();
            while (s.fetch()) {
                const QDateTime first = s.value(4).toDateTime(), last = s.value(5).toDateTime();
                const int count = int(s.value(3).toInt());
                QString line = QStringLiteral("%1 de %2 à %3 : poste %4, utilisateur %5")
                                   .arg(first.toString(QStringLiteral("dd/MM/yyyy")),
                                        first.toString(QStringLiteral("HH:mm")), last.toString(QStringLiteral("HH:mm")),
                                        s.value(1).toString().trimmed(), s.value(2).toString().trimmed());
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
