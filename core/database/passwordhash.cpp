/*
 * Makes, checks and stores salted password hashes. passwordHash and passwordHashMatches share
 * derive, and parse is the one gate through which stored text is read back. The two functions that
 * write to a table first make sure the hash column exists, in a committed transaction of its own,
 * then set the hash and empty the clear column in a single UPDATE. Table and column names go into
 * the SQL as text because identifiers cannot be bound, so they must come from the program and
 * never from input.
 */
#include "core/database/passwordhash.h"

#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/value.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/evp.h>

#include <utility>
#include <vector>

namespace gc::core {

namespace {

constexpr int kKeyLength = 32;
// The round count is read from the stored text and decides how long a check takes; this bound
// keeps a damaged count from blocking the caller for minutes.
constexpr int kMostRounds = 10'000'000;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

// PBKDF2 with HMAC-SHA256 (RFC 8018), one block: the key is as long as the hash.
QByteArray derive(const QString &password, const QByteArray &salt, int rounds)
{
    // The bytes hashed are UTF-8. Another encoding would make existing hashes of accented
    // passwords stop matching.
    const QByteArray secret = password.toUtf8();
    QByteArray key(kKeyLength, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), rounds,
                          EVP_sha256(), kKeyLength, reinterpret_cast<unsigned char *>(key.data()))
        != 1)
        return {};
    return key;
}

struct ParsedHash {
    int rounds = 0;
    QByteArray salt;
    QByteArray key;
};

bool parse(const QString &hash, ParsedHash &out)
{
    // "$" is not in the base 64 alphabet, so a well-formed hash splits into exactly four parts.
    const QStringList parts = hash.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    out.rounds = parts[1].toInt(&ok);
    if (!ok || out.rounds < 1 || out.rounds > kMostRounds)
        return false;
    // fromBase64 skips invalid characters instead of failing, so the sizes tested below are what
    // rejects a truncated key.
    out.salt = QByteArray::fromBase64(parts[2].toLatin1());
    out.key = QByteArray::fromBase64(parts[3].toLatin1());
    return !out.salt.isEmpty() && out.key.size() == kKeyLength;
}

} // namespace

// The salt is drawn anew at each call, so the same password gives a different text every time:
// compare with passwordHashMatches, never text with text.
QString passwordHash(const QString &password, int rounds)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(rounds)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, rounds).toBase64()));
}

bool passwordHashMatches(const QString &password, const QString &hash)
{
    ParsedHash h;
    if (!parse(hash, h))
        return false;
    const QByteArray typed = derive(password, h.salt, h.rounds);
    // derive returns an empty array when OpenSSL fails; the loop below would read past its end.
    if (typed.size() != kKeyLength)
        return false;
    // Compared whole, whatever byte differs first.
    unsigned char diff = 0;
    for (int i = 0; i < kKeyLength; ++i)
        diff |= static_cast<unsigned char>(typed[i] ^ h.key[i]);
    return diff == 0;
}

bool passwordHashIsCurrent(const QString &hash)
{
    ParsedHash h;
    return parse(hash, h) && h.rounds >= kPasswordHashRounds;
}

QString hashColumn(const QString &clearColumn) { return clearColumn + QStringLiteral("_H"); }

namespace {

void ensureHashColumn(gc::db::Connection &c, const QString &table, const QString &hashed)
{
    if (c.columnExists(table, hashed))
        return;
    gc::db::Transaction t(c);
    {
        gc::db::Statement s(c, &t);
        // 120 characters are enough: 13 for the scheme, 6 for 600000, 24 for a 16-byte salt, 44
        // for the key and 3 separators make 90.
        s.setSql(QStringLiteral("ALTER TABLE %1 ADD %2 VARCHAR(120)").arg(table, hashed));
        s.execute();
    }
    t.commit();
}

} // namespace

void storePasswordHash(gc::db::Connection &c, const QString &table, const QString &clearColumn,
                       const QString &keyColumn, int key, const QString &password)
{
    const QString hashed = hashColumn(clearColumn);
    ensureHashColumn(c, table, hashed);
    gc::db::Transaction t(c);
    {
        gc::db::Statement s(c, &t);
        s.setSql(QStringLiteral("UPDATE %1 SET %2 = :H, %3 = NULL WHERE %4 = :K")
                     .arg(table, hashed, clearColumn, keyColumn));
        s.setParam(QStringLiteral("H"), passwordHash(password));
        s.setParam(QStringLiteral("K"), key);
        s.execute();
    }
    t.commit();
}

int hashClearPasswords(gc::db::Connection &c, const QString &table, const QString &clearColumn,
                       const QString &keyColumn)
{
    const QString hashed = hashColumn(clearColumn);
    ensureHashColumn(c, table, hashed);
    // The rows by their key, or by their password when the table has none (the company record).
    const QString key = keyColumn.isEmpty() ? clearColumn : keyColumn;
    gc::db::Transaction t(c);
    std::vector<std::pair<gc::db::Value, QString>> clear;
    {
        gc::db::Statement s(c, &t);
        // Rows already hashed have NULL here and are passed over, so running this again does not
        // hash them twice.
        s.setSql(
            QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL AND %2 <> ''").arg(key, clearColumn, table));
        s.open();
        while (s.fetch())
            clear.emplace_back(s.value(0), s.value(1).toString());
    }
    for (const auto &[row, password] : clear) {
        gc::db::Statement s(c, &t);
        // Without a key column, two rows with the same password both match the first UPDATE and
        // get the same hash; the second UPDATE then matches none, and the count returned is still
        // 2.
        s.setSql(QStringLiteral("UPDATE %1 SET %2 = :H, %3 = NULL WHERE %4 = :K").arg(table, hashed, clearColumn, key));
        s.setParam(QStringLiteral("H"), passwordHash(password));
        s.setParam(QStringLiteral("K"), row);
        s.execute();
    }
    t.commit();
    return int(clear.size());
}

} // namespace gc::core
