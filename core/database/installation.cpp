/*
 * Builds database files from the creation and seed statements of SchemaCatalogue. The public
 * creators go through createDatabase, which leaves no half-made file behind; two of them then open
 * the new file a second time to put password hashes in it. createInstallation works out the four
 * paths, refuses if one is taken, and calls the creators in turn, undoing the finished ones when a
 * later one fails. Engine errors are turned into InstallationError on the way, and
 * runInstallerWork turns that into an exit code.
 */
#include "core/database/installation.h"

#include "core/database/passwordhash.h"
#include "core/database/schema.h"
#include "core/database/update.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <utility>
#include <vector>

namespace gc::core {

namespace {

using Params = std::vector<std::pair<QString, gc::db::Value>>;

// Creates the file, runs the creation statements (each committed, so that the next one sees
// it) and the seed with its parameters bound. A failure removes the file.
void createDatabase(const QString &path, SchemaDb db, const Params &seedParams)
{
    // Tested before the try block, so this refusal never reaches the handler that removes the
    // file: a database already there stays untouched.
    if (QFileInfo::exists(path))
        throw InstallationError(
            QStringLiteral("La base de données existe déjà : %1").arg(QDir::toNativeSeparators(path)));
    // The engine creates the file but not its folder. mkpath makes the missing parents too (DATA,
    // then GC01) and also succeeds when the folder is already there.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw InstallationError(QStringLiteral("Impossible de créer le dossier %1")
                                    .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    const SchemaCatalogue &catalogue = SchemaCatalogue::of(db);
    QString current;
    try {
        gc::db::Connection c;
        gc::db::ConnectParams p;
        p.path = path;
        c.setParams(p);
        c.createDatabase(4096, QStringLiteral("WIN1256"));
        auto run = [&](const QString &sql, const Params &params) {
            // Kept outside the lambda so that the handler can quote the statement that failed, cut
            // to its first 200 characters.
            current = sql;
            gc::db::Transaction t(c);
            {
                gc::db::Statement s(c, &t);
                s.setSql(sql);
                for (const auto &[name, value] : params) {
                    // The same parameter list goes to every seed statement, and a statement names
                    // only some of them or none; binding is limited to the names it has.
                    if (s.hasParam(name))
                        s.setParam(name, value);
                }
                s.execute();
            }
            t.commit();
        };
        for (const QString &sql : catalogue.creationStatements())
            run(sql, {});
        for (const QString &sql : catalogue.seedStatements())
            run(sql, seedParams);
        c.close();
    } catch (const gc::db::Error &e) {
        // The connection was declared inside the try block, so it is already destroyed here and no
        // longer stands in the way of removing the file.
        QFile::remove(path);
        throw InstallationError(QStringLiteral("Création de %1 impossible : %2\n%3")
                                    .arg(QDir::toNativeSeparators(path), e.message(), current.left(200)));
    }
}

} // namespace

// Two digits are a minimum, not a limit: 7 gives "GC07" and 123 gives "GC123".
QString folderCode(int dosId) { return QStringLiteral("GC%1").arg(dosId, 2, 10, QLatin1Char('0')); }

QString folderDir(const QString &dataRoot, int dosId)
{
    return QDir(dataRoot).filePath(QStringLiteral("DATA/") + folderCode(dosId));
}

QString folderDatabasePath(const QString &dataRoot, int dosId)
{
    return folderDir(dataRoot, dosId) + QStringLiteral("/GESTION.FDB");
}

QString printLogPath(const QString &dataRoot, int dosId)
{
    return folderDir(dataRoot, dosId) + QStringLiteral("/SYSCO.GDB");
}
QString usersDatabasePath(const QString &dataRoot) { return QDir(dataRoot).filePath(QStringLiteral("USERS.FDB")); }
QString paramsDatabasePath(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("PARAMS.FDB"));
}

namespace {

// The passwords a new database is seeded with are kept as hashes from the start.
void hashSeededPasswords(const QString &path, const QString &table, const QStringList &columns, const QString &key)
{
    // Opens the file again once createDatabase has closed it. A failure here also removes the
    // file, so a caller gets a database with its passwords hashed or none at all.
    try {
        gc::db::Connection c;
        c.setDatabase(path);
        c.connect();
        for (const QString &column : columns)
            hashClearPasswords(c, table, column, key);
        c.close();
    } catch (const gc::db::Error &e) {
        QFile::remove(path);
        throw InstallationError(
            QStringLiteral("Création de %1 impossible : %2").arg(QDir::toNativeSeparators(path), e.message()));
    }
}

} // namespace

void createFolderDatabase(const QString &path, int fiscalYear)
{
    createDatabase(
        path, SchemaDb::Gestion,
        {{QStringLiteral("ANNEE"), fiscalYear}, {QStringLiteral("WIL"), QString::fromLatin1(kSchemaDateText)}});
    // No key column is given, so the rows of SOCIETE are found by the password itself; PASSE and
    // PASSE2 are handled one after the other, in a transaction each.
    hashSeededPasswords(path, QStringLiteral("SOCIETE"), {QStringLiteral("PASSE"), QStringLiteral("PASSE2")}, {});
}

void createPrintLog(const QString &path) { createDatabase(path, SchemaDb::Sysco, {}); }

void createUsersDatabase(const QString &path, const QString &adminName, const QString &adminPassword)
{
    // Checked before anything is created, so a refusal leaves no file. The bounds are inclusive: a
    // name of 30 characters and a password of 10 pass.
    if (adminName.isEmpty() || adminName.size() > 30 || adminPassword.size() > 10)
        throw InstallationError(QStringLiteral("Nom d'administrateur (30 caractères au plus) ou mot de passe"
                                               " (10 caractères au plus) invalide"));
    // The password never reaches the file in clear, not even in a record version the hash
    // replaces: the seed's row has none, and its hash is written next.
    createDatabase(path, SchemaDb::Users,
                   {{QStringLiteral("ADMIN_NAME"), adminName}, {QStringLiteral("ADMIN_PASSWORD"), gc::db::Value()}});
    try {
        gc::db::Connection c;
        c.setDatabase(path);
        c.connect();
        // The administrator must be the seeded row with USER_ID 1: an UPDATE that matches no row
        // raises no error, so a seed with another id would leave the account without a hash.
        storePasswordHash(c, QStringLiteral("USERS"), QStringLiteral("PASSWORD"), QStringLiteral("USER_ID"), 1,
                          adminPassword);
        c.close();
    } catch (const gc::db::Error &e) {
        QFile::remove(path);
        throw InstallationError(
            QStringLiteral("Création de %1 impossible : %2").arg(QDir::toNativeSeparators(path), e.message()));
    }
}

void createParamsDatabase(const QString &path) { createDatabase(path, SchemaDb::Params, {}); }

void createInstallation(const QString &dataRoot, const InstallationOptions &options)
{
    const QString programDir = options.programDir.isEmpty() ? dataRoot : options.programDir;
    const QString users = usersDatabasePath(dataRoot);
    const QString params = paramsDatabasePath(programDir);
    const QString gestion = folderDatabasePath(dataRoot, 1);
    const QString sysco = printLogPath(dataRoot, 1);
    QStringList existing;
    // All four paths are tested before the first creation, so the message can name every file in
    // the way at once and nothing has to be undone.
    for (const QString &path : {users, params, gestion, sysco}) {
        if (QFileInfo::exists(path))
            existing.append(QDir::toNativeSeparators(path));
    }
    if (!existing.isEmpty())
        throw InstallationError(QStringLiteral("Des bases de données existent déjà ; rien n'a été créé :\n%1")
                                    .arg(existing.join(QLatin1Char('\n'))));
    // Zero and negative years both mean the current year.
    const int year = options.fiscalYear > 0 ? options.fiscalYear : QDate::currentDate().year();
    // Holds finished files only. If the folder database fails, its own creator removes
    // GESTION.FDB, and the list still has USERS.FDB and PARAMS.FDB for the handler below. A path
    // must be added after its creator returns, never before.
    std::vector<QString> done;
    try {
        createUsersDatabase(users, options.adminName, options.adminPassword);
        done.push_back(users);
        createParamsDatabase(params);
        done.push_back(params);
        createFolderDatabase(gestion, year);
        done.push_back(gestion);
        createPrintLog(sysco);
        done.push_back(sysco);
    } catch (...) {
        for (const QString &path : done)
            QFile::remove(path);
        // Rethrows the same exception, so the caller reads the first cause and not the cleanup.
        throw;
    }
}

// Prints message() in the console's local encoding, as what() of an InstallationError holds UTF-8.
// The two types have separate handlers; an exception of another type passes through to the caller.
int runInstallerWork(const std::function<void()> &work)
{
    try {
        work();
    } catch (const InstallationError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    } catch (const gc::db::Error &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

} // namespace gc::core
