/*
 * Keeps the marks that tell which workstation is modifying a document, as rows of DOC_EDITS with
 * the workstation's name, the time and the data to undo the modification. A mark is taken by
 * inserting a row, so the table's key decides between two workstations, and given up by deleting
 * it. The undo data is added to a mark already taken and can be read back later for that
 * workstation. Each write commits in a transaction of its own, so that the other workstations can
 * see it without waiting for the document's own work.
 */
#include "core/database/documentedits.h"

#include "core/database/schema.h"
#include "core/database/workstation.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace gc::core {

namespace {

constexpr int kWorkstationLength = 20; // DOC_EDITS.PC_NAME

// A null result becomes an empty string, which the callers read as "not marked". The connection
// must already be open; both callers see to that.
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
        // The inner block ends the statement's life before its transaction commits.
        gc::db::Statement s(folder, &t);
        s.setSql(sql);
        // The statement of clearWorkstationMarks() has no :ID, and the 0 it passes is then
        // ignored.
        if (s.hasParam(QStringLiteral("ID")))
            s.setParam(QStringLiteral("ID"), bonId);
        // Names are cut the same way when stored and when searched: one of 24 characters is
        // written, and later found, by its first 20.
        s.setParam(QStringLiteral("PC"), workstation.left(kWorkstationLength));
        s.execute();
    }
    t.commit();
}

} // namespace

QString documentBeingModifiedText(const QString &workstation)
{
    return QStringLiteral("Ce bon est en cours de modification sur %1").arg(workstationLabel(workstation));
}

std::optional<DocumentMark> documentMark(gc::db::Connection &folder, int bonId)
{
    folder.ensureConnected();
    // Without the table nothing can be marked, and the query below would fail.
    if (!folder.tableExists(QStringLiteral("DOC_EDITS")))
        return std::nullopt;
    gc::db::Transaction t(folder);
    t.setReadOnly(true);
    gc::db::Statement s(folder, &t);
    s.setSql(QStringLiteral("SELECT TRIM(PC_NAME), SINCE FROM DOC_EDITS WHERE BON_ID = :ID"));
    s.setParam(QStringLiteral("ID"), bonId);
    s.open();
    std::optional<DocumentMark> out;
    if (s.fetch()) {
        DocumentMark m;
        m.workstation = s.value(0).toString();
        m.since = s.value(1).isNull() ? QDateTime() : s.value(1).toDateTime();
        out = m;
    }
    s.close();
    t.rollback();
    return out;
}

bool releaseDocumentMark(gc::db::Connection &folder, int bonId, const DocumentMark &mark)
{
    // The mark of a workstation still attached to the folder is in use and must stay; false tells
    // the caller that nothing was deleted.
    if (workstationAttachedElsewhere(folder, mark.workstation))
        return false;
    // The name is part of the condition because the mark may have changed hands since it was read:
    // a new holder's row then stays, and the result is still true.
    run(folder, QStringLiteral("DELETE FROM DOC_EDITS WHERE BON_ID = :ID AND PC_NAME = :PC"), bonId, mark.workstation);
    return true;
}

// Inserts first and asks questions afterwards: a check before the insert would leave a gap in
// which two workstations both find the document free. An empty result means that this workstation
// holds the mark; otherwise the holder's name is returned and the document must not be modified.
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
        // A mark already under this workstation's name counts as obtained. Its row isn't
        // rewritten, so its time and any undo data remain.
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

// The condition on the name protects a mark held by another workstation, and having no mark to
// delete is not an error.
void clearDocumentModified(gc::db::Connection &folder, int bonId, const QString &workstation)
{
    folder.ensureConnected();
    run(folder, QStringLiteral("DELETE FROM DOC_EDITS WHERE BON_ID = :ID AND PC_NAME = :PC"), bonId, workstation);
}

// The undo data goes with the rows, so interruptedModifications() has to be read before this call
// if it is still needed.
void clearWorkstationMarks(gc::db::Connection &folder, const QString &workstation)
{
    folder.ensureConnected();
    run(folder, QStringLiteral("DELETE FROM DOC_EDITS WHERE PC_NAME = :PC"), 0, workstation);
}

QString otherWorkstationModifying(gc::db::Connection &folder, int bonId, const QString &workstation)
{
    folder.ensureConnected();
    QString holder;
    try {
        holder = holderOf(folder, bonId);
    } catch (const gc::db::DatabaseError &) {
        // An older folder without the table (made at the next sign-in): nothing is marked. Any
        // other failure meets the command's own statements next.
    }
    // An empty result covers two cases, no mark at all or this workstation's own mark; any other
    // name is returned as it is stored.
    return holder.compare(workstation.left(kWorkstationLength), Qt::CaseInsensitive) == 0 ? QString() : holder;
}

std::vector<MarkedDocument> documentsModifiedElsewhere(gc::db::Connection &folder, const QString &workstation, int tp)
{
    folder.ensureConnected();
    if (!folder.tableExists(QStringLiteral("DOC_EDITS")))
        return {}; // an older folder: the table comes at the next sign-in, nothing is marked yet
    gc::db::Transaction t(folder);
    t.setReadOnly(true);
    gc::db::Statement s(folder, &t);
    // The join drops marks whose document is not in BONS. A negative tp lists the documents of
    // every TP, while 2, for instance, adds the condition on :TP.
    s.setSql(QStringLiteral("SELECT E.BON_ID, B.BON_NUM, TRIM(E.PC_NAME) FROM DOC_EDITS E"
                            " JOIN BONS B ON B.BON_ID = E.BON_ID"
                            " WHERE UPPER(E.PC_NAME) <> UPPER(:PC)%1"
                            " ORDER BY B.TP, B.BON_NUM, E.BON_ID")
                 .arg(tp < 0 ? QString() : QStringLiteral(" AND B.TP = :TP")));
    s.setParam(QStringLiteral("PC"), workstation.left(kWorkstationLength));
    // The parameter exists in the text only when the condition was added, so the two tests on tp
    // must agree.
    if (tp >= 0)
        s.setParam(QStringLiteral("TP"), tp);
    s.open();
    std::vector<MarkedDocument> out;
    while (s.fetch()) {
        MarkedDocument m;
        m.bonId = int(s.value(0).toInt());
        m.number = s.value(1).isNull() ? QString() : s.value(1).toString();
        m.workstation = s.value(2).toString();
        out.push_back(m);
    }
    s.close();
    t.rollback();
    return out;
}

// The mark must have been taken first: without a row for this document and workstation, the update
// changes nothing and reports no error.
void keepModificationUndo(gc::db::Connection &folder, int bonId, const QString &workstation, const QByteArray &undo)
{
    folder.ensureConnected();
    gc::db::Transaction t(folder);
    {
        gc::db::Statement s(folder, &t);
        s.setSql(QStringLiteral("UPDATE DOC_EDITS SET UNDO = :UNDO WHERE BON_ID = :ID AND PC_NAME = :PC"));
        s.setParam(QStringLiteral("UNDO"), gc::db::Value(undo));
        s.setParam(QStringLiteral("ID"), bonId);
        s.setParam(QStringLiteral("PC"), workstation.left(kWorkstationLength));
        s.execute();
    }
    t.commit();
}

std::vector<InterruptedModification> interruptedModifications(gc::db::Connection &folder, const QString &workstation)
{
    folder.ensureConnected();
    gc::db::Transaction t(folder);
    t.setReadOnly(true);
    gc::db::Statement s(folder, &t);
    // The oldest mark comes first, and BON_ID settles equal times so that the order is stable.
    s.setSql(QStringLiteral("SELECT BON_ID, UNDO, SINCE FROM DOC_EDITS WHERE PC_NAME = :PC ORDER BY SINCE, BON_ID"));
    s.setParam(QStringLiteral("PC"), workstation.left(kWorkstationLength));
    s.open();
    std::vector<InterruptedModification> out;
    while (s.fetch()) {
        InterruptedModification m;
        m.bonId = int(s.value(0).toInt());
        // Empty data means that the mark was taken but no undo was stored with it.
        m.undo = s.value(1).isNull() ? QByteArray() : s.value(1).toBytes();
        m.since = s.value(2).isNull() ? QDateTime() : s.value(2).toDateTime();
        out.push_back(m);
    }
    s.close();
    t.rollback();
    return out;
}

void ensureDocumentEditsTable(gc::db::Connection &folder)
{
    folder.ensureConnected();
    // Three cases follow: a table with UNDO is left alone, one without it gets the column, and a
    // missing table is created from the schema catalogue. Rows that existed before the column was
    // added hold null there, which interruptedModifications() reads as empty data.
    const bool table = folder.tableExists(QStringLiteral("DOC_EDITS"));
    if (table && folder.columnExists(QStringLiteral("DOC_EDITS"), QStringLiteral("UNDO")))
        return;
    gc::db::Transaction t(folder);
    {
        gc::db::Statement s(folder, &t);
        // A table made by an earlier release lacks the undo of the modification.
        s.setSql(table ? QStringLiteral("ALTER TABLE DOC_EDITS ADD UNDO BLOB SUB_TYPE 0")
                       : SchemaCatalogue::of(SchemaDb::Gestion).object(QStringLiteral("DOC_EDITS")));
        s.execute();
    }
    t.commit();
}

} // namespace gc::core
