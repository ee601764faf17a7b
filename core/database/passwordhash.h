#pragma once
// The passwords as the databases keep them: salted PBKDF2-HMAC-SHA256 hashes,
// "pbkdf2-sha256$<rounds>$<salt>$<key>" (salt and key in base 64), in a column beside the old
// clear one: PASSWORD_H beside USERS.PASSWORD, PASSE_H and PASSE2_H beside SOCIETE.PASSE and
// PASSE2. Each hash says its own number of rounds: one made with fewer than today's still
// verifies, and is made again at the next right password.

#include <QString>

namespace gc::db {
class Connection;
}

namespace gc::core {

// The rounds of a new hash: the count current guidance gives for PBKDF2-HMAC-SHA256.
inline constexpr int kPasswordHashRounds = 600000;

// The hash of `password` with a new salt, at `rounds`.
QString passwordHash(const QString &password, int rounds = kPasswordHashRounds);
// Whether `password` gives `hash`; false for anything that is not such a hash.
bool passwordHashMatches(const QString &password, const QString &hash);
// The hash was made with today's rounds or more.
bool passwordHashIsCurrent(const QString &hash);

// The hash column of a password column ("PASSWORD" -> "PASSWORD_H").
QString hashColumn(const QString &clearColumn);
// Every row of `table` whose `clearColumn` still holds a password gets its hash, its clear
// column emptied, in one transaction; the hash column is added first when missing. The rows are
// told apart by `keyColumn` (none: by their password). Returns the number of rows hashed.
// Throws the engine's error.
int hashClearPasswords(gc::db::Connection &c, const QString &table, const QString &clearColumn,
                       const QString &keyColumn = QString());
// Stores the hash of `password` for the row of `table` whose `keyColumn` is `key`, its clear
// column emptied; the hash column is added first when missing. Throws the engine's error.
void storePasswordHash(gc::db::Connection &c, const QString &table, const QString &clearColumn,
                       const QString &keyColumn, int key, const QString &password);

} // namespace gc::core
