#include "core/database/documentedits.h"

#include "core/database/schema.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace gc::core {

namespace {

constexpr int kWorkstationLength = 20; // DOC_EDITS.PC_NAME

QString holderOf(gc::db::Connection &folder, int bonId)
{
    gc::db::Transaction t(folder);
    t.setReadOnly(true);
    gc::db::Statement s(folder, &t);
    s.setSql(QStringLiteral("SELECT TRIM(PC_NAME) FROM DOC_EDITS WHERE BON_ID = :ID"));
    s.setParam(QStringLiteral("ID"), bonId);
    const gc::db::Value v = s.scalar();
    return v.isNull() ? QString() : v.toString();
}

void run(gc::db::Connection &folder, const QString &sql, int bonId, const QString &workstation)
{
    gc::db::Transaction t(folder);
    {
        gc::db::Statement s(folder, &t);
        s.setSql(sql);
        if (s.hasParam(QStringLiteral("ID")))
            s.setParam(QStringLiteral("ID"), bonId);
        s.setParam(QStringLiteral("PC"), workstation.left(kWorkstationLength));
        s.execute();
    }
    t.commit();
}

} // namespace

QString documentBeingModifiedText(const QString &workstation)
{
    return QStringLiteral("Ce bon est en cours de modification sur %1").arg(workstation);
}

QString markDocumentModified(gc::db::Connection &folder, int bonId, const QString &workstation)
{
    folder.ensureConnected();
    const QString me = workstation.left(kWorkstationLength);
    // Twice at most: a mark found then gone (its workstation just finished) is tried again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            run(folder,
                QStringLiteral("INSERT INTO DOC_EDITS (BON_ID, PC_NAME, SINCE) VALUES (:ID, :PC, CURRENT_TIMESTAMP)"),
                bonId, me);
            return {};
        } catch (const gc::db::DatabaseError &) {
            // The key is taken (or the other's mark is not committed yet): whose is it?
        }
        const QString holder = holderOf(folder, bonId);
        if (holder.compare(me, Qt::CaseInsensitive) == 0)
            return {};
        if (!holder.isEmpty())
            return holder;
    }
    // Neither made nor held: the table is out of reach; the engine's own error says why.
    run(folder, QStringLiteral("INSERT INTO DOC_EDITS (BON_ID, PC_NAME, SINCE) VALUES (:ID, :PC, CURRENT_TIMESTAMP)"),
        bonId, me);
    return {};
}

void clearDocumentModified(gc::db::Connection &folder, int bonId, const QString &workstation)
{
    folder.ensureConnected();
    run(folder, QStringLiteral("DELETE FROM DOC_EDITS WHERE BON_ID = :ID AND PC_NAME = :PC"), bonId, workstation);
}

void clearWorkstationMarks(gc::db::Connection &folder, const QString &workstation)
{
    folder.ensureConnected();
    run(folder, QStringLiteral("DELETE FROM DOC_EDITS WHERE PC_NAME = :PC"), 0, workstation);
}

void ensureDocumentEditsTable(gc::db::Connection &folder)
{
    folder.ensureConnected();
    if (folder.tableExists(QStringLiteral("DOC_EDITS")))
        return;
    gc::db::Transaction t(folder);
    {
        gc::db::Statement s(folder, &t);
        s.setSql(SchemaCatalogue::of(SchemaDb::Gestion).object(QStringLiteral("DOC_EDITS")));
        s.execute();
    }
    t.commit();
}

} // namespace gc::core
