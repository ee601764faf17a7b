/*
 * Builds the name a workstation goes by in a folder and asks the database whether that name is at
 * work. The id is read from the settings database, or made there, then joined to the shortened
 * host name; the result is stored as a session variable on the folder's attachment, where other
 * attachments look it up through the monitoring tables. A name with an id is found only once it
 * has been announced, so the announcement comes before any such question.
 */
#include "core/database/workstation.h"

#include "core/database/schema.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QRandomGenerator>

namespace gc::core {

namespace {

// Also the SUBSTRING length in workstationAttachedElsewhere: a remote host must be cut exactly as
// the stored name was, or long names would not match.
constexpr int kLegacyLength = 15;  // what earlier releases kept of the host name
constexpr int kIdLength = 4;       // "#" and the id fill PC_NAME's 20 characters
constexpr QChar kSeparator = u'#'; // never in a host name
const char *const kVariable = "GC_WORKSTATION";

QString makeId()
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString id;
    for (int i = 0; i < kIdLength; ++i)
        id += QLatin1Char(digits[QRandomGenerator::system()->bounded(36)]);
    return id;
}

// Runs in a transaction of its own because Firebird keeps one snapshot of the monitoring tables
// per transaction: a new one sees the attachments of this moment.
std::int64_t count(gc::db::Connection &c, const QString &sql, const std::vector<std::pair<QString, QString>> &params)
{
    gc::db::Transaction t(c);
    t.setReadOnly(true);
    gc::db::Statement s(c, &t);
    s.setSql(sql);
    for (const auto &[name, value] : params)
        s.setParam(name, value);
    const gc::db::Value v = s.scalar();
    t.rollback();
    return v.isNull() ? 0 : v.toInt();
}

} // namespace

QString legacyWorkstationName(const QString &hostName) { return hostName.left(kLegacyLength); }

// "CAISSE-MAGASIN-2" with id "K3F9" is cut to "CAISSE-MAGASIN-" and gives "CAISSE-MAGASIN-#K3F9",
// 20 characters.
QString workstationName(const QString &hostName, const QString &id)
{
    const QString host = legacyWorkstationName(hostName);
    return id.isEmpty() ? host : host + kSeparator + id;
}

QString workstationLabel(const QString &stored)
{
    const qsizetype at = stored.indexOf(kSeparator);
    return at < 0 ? stored : stored.left(at);
}

// An empty string counts as legacy too.
bool isLegacyWorkstationName(const QString &stored) { return !stored.contains(kSeparator); }

QString workstationId(gc::db::Connection &params)
{
    params.ensureConnected();
    if (!params.columnExists(QStringLiteral("PARAMS"), QStringLiteral("WS_ID"))) {
        // Committed apart, since Firebird shows a new column to statements only after the commit.
        gc::db::Transaction t(params);
        gc::db::Statement s(params, &t);
        s.setSql(SchemaCatalogue::of(SchemaDb::Params)
                     .addColumnStatement(QStringLiteral("PARAMS"), QStringLiteral("WS_ID")));
        s.execute();
        t.commit();
    }
    const auto stored = [&params] {
        gc::db::Transaction t(params);
        t.setReadOnly(true);
        gc::db::Statement s(params, &t);
        s.setSql(QStringLiteral("SELECT FIRST 1 TRIM(WS_ID) FROM PARAMS WHERE WS_ID IS NOT NULL"));
        const gc::db::Value v = s.scalar();
        t.rollback();
        return v.isNull() ? QString() : v.toString();
    };
    if (const QString id = stored(); !id.isEmpty())
        return id;
    gc::db::Transaction t(params);
    {
        // Only where none is stored: two copies started at once keep the same one.
        const QString id = makeId();
        gc::db::Statement s(params, &t);
        s.setSql(QStringLiteral("UPDATE PARAMS SET WS_ID = :ID WHERE WS_ID IS NULL OR TRIM(WS_ID) = ''"));
        s.setParam(QStringLiteral("ID"), id);
        s.execute();
        // An update that changed nothing may mean an id already there or a table without rows; the
        // count tells them apart.
        gc::db::Statement rows(params, &t);
        rows.setSql(QStringLiteral("SELECT COUNT(*) FROM PARAMS"));
        if (rows.scalar().toInt() == 0) {
            // A settings database without its row: the row with the id alone.
            gc::db::Statement insert(params, &t);
            insert.setSql(QStringLiteral("INSERT INTO PARAMS (WS_ID) VALUES (:ID)"));
            insert.setParam(QStringLiteral("ID"), id);
            insert.execute();
        }
    }
    t.commit();
    // Read again instead of returning the id made above: when the update found one already stored,
    // that one is kept.
    return stored();
}

void announceWorkstation(gc::db::Connection &folder, const QString &name)
{
    gc::db::Transaction t(folder);
    t.setReadOnly(true); // a context variable is no data: a read-only database takes it too
    gc::db::Statement s(folder, &t);
    // RDB$DATABASE has one row, so the function is called once. USER_SESSION variables belong to
    // the attachment and outlive this transaction.
    s.setSql(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', '%1', :NAME) FROM RDB$DATABASE")
                 .arg(QLatin1String(kVariable)));
    s.setParam(QStringLiteral("NAME"), name);
    s.scalar();
    t.commit();
}

bool workstationAttachedElsewhere(gc::db::Connection &folder, const QString &name)
{
    folder.ensureConnected();
    // Correlated with the outer alias A and left open at its WHERE, so that each query below can
    // add a condition on the value before closing the parenthesis.
    const QString said = QStringLiteral("SELECT 1 FROM MON$CONTEXT_VARIABLES V"
                                        " WHERE V.MON$ATTACHMENT_ID = A.MON$ATTACHMENT_ID"
                                        " AND V.MON$VARIABLE_NAME = '%1'")
                             .arg(QLatin1String(kVariable));
    // A name with an id must match whole, ignoring case. For a bare "PC1", the prefix "PC1#"
    // accepts "PC1#K3F9" but not "PC10#K3F9"; the remote host is compared only for attachments
    // that announced nothing.
    if (!isLegacyWorkstationName(name))
        return count(folder,
                     QStringLiteral(
                         "SELECT COUNT(*) FROM MON$ATTACHMENTS A WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION"
                         " AND EXISTS (%1 AND UPPER(V.MON$VARIABLE_VALUE) = UPPER(:NAME))")
                         .arg(said),
                     {{QStringLiteral("NAME"), name}})
               > 0;
    // A bare host name: an earlier release at work on that host, or a workstation of that name.
    return count(folder,
                 QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS A WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION"
                                " AND A.MON$SYSTEM_FLAG = 0 AND ("
                                " EXISTS (%1 AND (UPPER(V.MON$VARIABLE_VALUE) = UPPER(:NAME)"
                                "   OR UPPER(V.MON$VARIABLE_VALUE) STARTING WITH UPPER(:PREFIX)))"
                                " OR (NOT EXISTS (%1)"
                                "   AND UPPER(SUBSTRING(A.MON$REMOTE_HOST FROM 1 FOR %2)) = UPPER(:NAME)))")
                     .arg(said)
                     .arg(kLegacyLength),
                 {{QStringLiteral("NAME"), name}, {QStringLiteral("PREFIX"), name + kSeparator}})
           > 0;
}

} // namespace gc::core
