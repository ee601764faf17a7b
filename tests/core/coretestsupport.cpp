/*
 * Gives tests throwaway installations to work on and reads databases back as plain text lines that
 * can be compared. A template installation is made once and each TestInstallation copies its
 * files; openDatabase connects to such a copy directly, while openFolder goes through the data
 * module. Reading passes through queryRows, on which the schema snapshots, table dumps and single
 * values are built, and snapshotDiff compares two such lists. Some state belongs to the whole
 * process: the sign-in waiter, the current folder and the computer name.
 */
#include "tests/core/coretestsupport.h"

#include "core/data.h"
#include "core/database/installation.h"
#include "core/passwords.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/os/system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <mutex>
#include <stdexcept>

namespace gc::test {

namespace {

// Paths relative to both the template and a test's own folder. The path methods of
// TestInstallation repeat these names, so a change here must be made there too.
const QStringList kInstallationFiles = {QStringLiteral("USERS.FDB"), QStringLiteral("PARAMS.FDB"),
                                        QStringLiteral("DATA/GC01/GESTION.FDB"), QStringLiteral("DATA/GC01/SYSCO.GDB")};

// The presence of GESTION.FDB decides whether the shared template is used; otherwise this process
// makes its own.
QString templateSource()
{
    const QString dir = installationTemplateDir();
    if (QFileInfo::exists(dir + QStringLiteral("/DATA/GC01/GESTION.FDB")))
        return dir;
    // Run outside ctest: a private template, once per process.
    static QTemporaryDir own;
    // The flag and the folder are static, so later calls find the same template, and the folder is
    // removed when the process ends. If the creation throws, call_once does not count it as done
    // and the next call tries again.
    static std::once_flag once;
    std::call_once(once, [] { gc::core::createInstallation(own.path()); });
    return own.path();
}

// Creates a new database at path and runs a script from the program's resources in it. The script
// is opened first, so a missing one throws before any database is made.
void runStatements(const QString &path, const QString &resource)
{
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing legacy script");
    gc::db::Connection c;
    gc::db::ConnectParams p;
    p.path = path;
    c.setParams(p);
    c.createDatabase(4096, QStringLiteral("WIN1256"));
    for (const QString &sql : gc::db::Script::split(QString::fromUtf8(f.readAll()))) {
        // Each statement has its own transaction, because Firebird lets later statements use a new
        // table only once its creation is committed. The inner block ends the statement before its
        // transaction commits.
        gc::db::Transaction t(c);
        {
            gc::db::Statement s(c, &t);
            s.setSql(sql);
            s.execute();
        }
        t.commit();
    }
    c.close();
}

// Turns the current row into one line. A blob is replaced by a hash of its bytes in hexadecimal,
// so a long or multi-line trigger body still fits on one line and a change in it still shows.
QString rowText(gc::db::Statement &s)
{
    QStringList cells;
    for (const gc::db::Value &v : s.row()) {
        if (v.type() == gc::db::ValueType::Blob)
            cells.append(QString::number(qHash(v.toBytes()), 16));
        else
            cells.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
    }
    return cells.join(QLatin1Char('|'));
}

} // namespace

QString installationTemplateDir() { return QFileInfo(templatePath()).absolutePath() + QStringLiteral("/gc_template"); }

TestInstallation::TestInstallation()
{
    // The engine has to be ready before templateSource(), which may have to create databases
    // itself.
    ensureEngine();
    // The pauses after wrong passwords are not slept through: a test that counts them puts its own.
    gc::core::setSignInWaiter([](int) {});
    const QString source = templateSource();
    for (const QString &file : kInstallationFiles) {
        const QString target = dir_.filePath(file);
        // QFile::copy does not create folders, so DATA/GC01 must exist before the files in it are
        // copied.
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(source + QLatin1Char('/') + file, target))
            throw std::runtime_error("cannot copy the template installation");
        // QFile::copy carries the source's permissions over. Setting them here keeps the copy
        // writable even when the template is read-only.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    }
}

QString TestInstallation::users() const { return dir_.filePath(QStringLiteral("USERS.FDB")); }
QString TestInstallation::params() const { return dir_.filePath(QStringLiteral("PARAMS.FDB")); }
QString TestInstallation::gestion() const { return dir_.filePath(QStringLiteral("DATA/GC01/GESTION.FDB")); }
QString TestInstallation::sysco() const { return dir_.filePath(QStringLiteral("DATA/GC01/SYSCO.GDB")); }

// An empty syscoPath means that only the folder database is made.
void createLegacyFolder(const QString &gestionPath, const QString &syscoPath)
{
    ensureEngine();
    runStatements(gestionPath, QStringLiteral(":/legacy/gestion_legacy.sql"));
    if (!syscoPath.isEmpty())
        runStatements(syscoPath, QStringLiteral(":/legacy/sysco_legacy.sql"));
}

void openDatabase(gc::db::Connection &c, const QString &path)
{
    ensureEngine();
    gc::db::ConnectParams p;
    p.path = path;
    c.setParams(p);
    c.connect();
}

// Builds one sorted list per kind of object, each line starting with a tag such as COL or TRG, so
// that lines of different kinds cannot be mistaken for each other in a comparison.
QStringList schemaSnapshot(gc::db::Connection &c)
{
    QStringList out;
    auto add = [&](const QString &tag, const QString &sql) {
        for (const QString &row : queryRows(c, sql))
            out.append(tag + QLatin1Char(' ') + row);
    };
    // A column's own nullability and default win over those of its domain. The default is cast to
    // text because rowText would show a blob only as a hash.
    add(QStringLiteral("COL"),
        QStringLiteral(
            "SELECT TRIM(R.RDB$RELATION_NAME), TRIM(R.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE,"
            " F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE, COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH),"
            " COALESCE(R.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0),"
            " TRIM(CAST(COALESCE(R.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) AS VARCHAR(200)))"
            " FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE"
            " JOIN RDB$RELATIONS T ON T.RDB$RELATION_NAME = R.RDB$RELATION_NAME"
            " WHERE COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 2"));
    add(QStringLiteral("TRG"),
        QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE,"
                       " COALESCE(RDB$TRIGGER_INACTIVE, 0), RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS"
                       " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    // The inner query sorts the parameters, inputs before outputs, and LIST then joins them, so a
    // changed parameter order changes the line.
    add(QStringLiteral("PRC"),
        QStringLiteral(
            "SELECT TRIM(P.RDB$PROCEDURE_NAME), (SELECT LIST(N, ',') FROM (SELECT TRIM(PP.RDB$PARAMETER_NAME) AS N"
            "   FROM RDB$PROCEDURE_PARAMETERS PP WHERE PP.RDB$PROCEDURE_NAME = P.RDB$PROCEDURE_NAME"
            "   ORDER BY PP.RDB$PARAMETER_TYPE, PP.RDB$PARAMETER_NUMBER)),"
            " P.RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES P WHERE COALESCE(P.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    add(QStringLiteral("GEN"),
        QStringLiteral(
            "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    // Only keys and unique constraints are listed here; nullability is already part of the COL
    // lines.
    add(QStringLiteral("CON"),
        QStringLiteral(
            "SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$CONSTRAINT_TYPE), TRIM(RDB$CONSTRAINT_NAME)"
            " FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE IN ('FOREIGN KEY', 'UNIQUE', 'PRIMARY KEY')"
            " ORDER BY 1, 3"));
    // Indexes whose names start with RDB$ are left out: Firebird makes up those names itself, so
    // they can differ between databases with the same layout.
    add(QStringLiteral("IDX"),
        QStringLiteral(
            "SELECT TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0),"
            " (SELECT LIST(F, ',') FROM (SELECT TRIM(S.RDB$FIELD_NAME) AS F FROM RDB$INDEX_SEGMENTS S"
            "   WHERE S.RDB$INDEX_NAME = I.RDB$INDEX_NAME ORDER BY S.RDB$FIELD_POSITION))"
            " FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND I.RDB$INDEX_NAME NOT STARTING WITH 'RDB$'"
            " ORDER BY 1"));
    return out;
}

std::string snapshotDiff(const QStringList &actual, const QStringList &expected)
{
    QStringList out;
    for (const QString &line : actual)
        if (!expected.contains(line))
            out.append(QStringLiteral("+ ") + line);
    for (const QString &line : expected)
        if (!actual.contains(line))
            out.append(QStringLiteral("- ") + line);
    // contains() does not see repetition: with a line twice in one list and once in the other,
    // both loops find nothing. The sizes, 2 and 1, still tell them apart. A different order alone
    // is not reported.
    if (out.isEmpty() && actual.size() != expected.size())
        out.append(QStringLiteral("same lines, different counts"));
    return out.join(QLatin1Char('\n')).toStdString();
}

QStringList queryRows(gc::db::Connection &c, const QString &sql)
{
    QStringList out;
    gc::db::Transaction t(c);
    {
        // The statement lives in an inner block so that it is gone before the transaction commits.
        gc::db::Statement s(c, &t);
        s.setSql(sql);
        s.open();
        while (s.fetch())
            out.append(rowText(s));
        s.close();
    }
    t.commit();
    return out;
}

// The table and the order go into the SQL as they are, so orderBy may name several columns. It
// should settle the order of all rows, since SQL promises none among equal ones.
QStringList tableRows(gc::db::Connection &c, const QString &table, const QString &orderBy)
{
    return queryRows(c, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, orderBy));
}

// No row and a null in the first column both give an empty text. The cell is cut from the line
// made by rowText, at the first separator.
QString queryText(gc::db::Connection &c, const QString &sql)
{
    const QStringList rows = queryRows(c, sql);
    if (rows.isEmpty())
        return {};
    const QString first = rows.first().section(QLatin1Char('|'), 0, 0);
    return first == QLatin1String("<null>") ? QString() : first;
}

// Works in the connection's default transaction, unlike queryRows, which starts its own. The
// retaining commit makes the change visible to other connections while the transaction stays open.
void exec(gc::db::Connection &c, const QString &sql, const std::vector<std::pair<QString, gc::db::Value>> &params)
{
    gc::db::Statement s(c);
    s.setSql(sql);
    for (const auto &[n, v] : params)
        s.setParam(n, v);
    s.execute();
    if (c.defaultTransaction().active())
        c.defaultTransaction().commitRetaining();
}

InProgramFolder::InProgramFolder(const QString &folder) : previous_(QDir::currentPath())
{
    // The computer name is replaced only when the folder could be entered, so a test should check
    // entered() before relying on either.
    entered_ = QDir::setCurrent(folder);
    if (entered_)
        gc::os::setComputerNameOverride(QStringLiteral("POSTE-A"));
}

InProgramFolder::~InProgramFolder()
{
    QDir::setCurrent(previous_);
    gc::os::setComputerNameOverride(std::nullopt);
}

gc::core::TData1Host workstationHost(const TestInstallation &inst)
{
    gc::core::TData1Host host;
    const QString root = inst.root();
    // The functions hold their own copy of the path and do not refer to inst. The files themselves
    // still go when inst does.
    host.databaseRoot = [root] { return root; };
    host.programDir = [root] { return root; };
    host.computerName = [] { return QStringLiteral("POSTE-A"); };
    return host;
}

// The order counts: the database must be set before connecting, and the datasets can open only on
// a live connection.
void openFolder(gc::core::TData1 &data, const gc::core::TData1Host &host, const QString &database)
{
    data.setHost(host);
    data.DataModuleCreate();
    data.FBConnection1.setDatabase(database);
    data.FBConnection1.connect();
    data.TableOpen();
}

bool postNewHeader(gc::db::Dataset &header, int party, int av, int cat)
{
    // A refused insert returns here, before any field is written.
    if (!header.insert())
        return false;
    header.fieldByName(QStringLiteral("AV")).setAsInteger(av);
    header.fieldByName(QStringLiteral("TIERE_ID")).setAsInteger(party);
    header.fieldByName(QStringLiteral("CAT_ID")).setAsInteger(cat);
    return header.post();
}

} // namespace gc::test
