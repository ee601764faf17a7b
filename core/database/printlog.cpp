/*
 * Writes and reads the rows of the IMP table. writePrintLog tries insertPrintLog with the time of
 * the entry and, on a duplicate key, again with a slightly later time; each try has its own
 * transaction, so a failed one leaves nothing for the next to deal with. printHistory reads the
 * rows of one document back in the order set by kPrintHistorySql.
 */
#include "core/database/printlog.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace gc::core {

namespace {

constexpr long kUniqueKeyViolation = 335544665; // isc_unique_key_violation
// Retries after the first try: 21 inserts at most, the last one 20 ms after the entry's own time.
constexpr int kClashRetries = 20;

void insertPrintLog(gc::db::Connection &sysco, const PrintLogEntry &entry, const QTime &time)
{
    gc::db::Transaction t(sysco);
    {
        gc::db::Statement s(sysco, &t);
        s.setSql(
            QStringLiteral("INSERT INTO IMP (BON_ID, IMP_DATE, IMP_TIME, USER_ID, PC_NAME, IMP_TP, MONT, USER_NAME)"
                           " VALUES (:BON_ID, :IMP_DATE, :IMP_TIME, :USER_ID, :PC_NAME, :IMP_TP, :MONT, :USER_NAME)"));
        s.setParam(QStringLiteral("BON_ID"), entry.bonId);
        s.setParam(QStringLiteral("IMP_DATE"), entry.date);
        s.setParam(QStringLiteral("IMP_TIME"), time);
        s.setParam(QStringLiteral("USER_ID"), entry.userId);
        // Cut to 20 characters, like the user name below, so a longer name comes back shortened
        // from printHistory.
        s.setParam(QStringLiteral("PC_NAME"), entry.workstation.left(20));
        s.setParam(QStringLiteral("IMP_TP"), entry.kind);
        s.setParam(QStringLiteral("MONT"), entry.amount);
        s.setParam(QStringLiteral("USER_NAME"), entry.userName.left(20));
        s.execute();
    }
    t.commit();
}

} // namespace

void writePrintLog(gc::db::Connection &sysco, const PrintLogEntry &entry)
{
    sysco.ensureConnected();
    // The key is the document, the date and the time: the time keeps its milliseconds, and a
    // row that still meets one of the same instant (two prints at once) takes the next one.
    QTime time = entry.time;
    for (int attempt = 0;; ++attempt) {
        try {
            insertPrintLog(sysco, entry, time);
            return;
        } catch (const gc::db::DatabaseError &e) {
            // QTime wraps at midnight: 23:59:59.999 plus 1 ms is 00:00:00.000, which is less than
            // the time tried. The error is then thrown, since the row would otherwise be filed at
            // the start of the same date.
            const QTime next = time.addMSecs(1);
            // -803 is the SQL code for a duplicate key, accepted beside the engine code; any other
            // failure goes straight to the caller.
            const bool clash = e.gdsCode() == kUniqueKeyViolation || e.sqlCode() == -803;
            if (!clash || attempt >= kClashRetries || next < time)
                throw;
            time = next;
        }
    }
}

std::vector<PrintLogEntry> printHistory(gc::db::Connection &sysco, int bonId)
{
    sysco.ensureConnected();
    std::vector<PrintLogEntry> rows;
    gc::db::Transaction t(sysco);
    {
        gc::db::Statement s(sysco, &t);
        s.setSql(QString::fromLatin1(kPrintHistorySql));
        s.setParam(QStringLiteral("BON_ID"), bonId);
        s.open();
        // The query is a SELECT *, so positions depend on the table; they are looked up by name
        // once, before the loop.
        const int cBon = s.columnIndex(QStringLiteral("BON_ID"));
        const int cDate = s.columnIndex(QStringLiteral("IMP_DATE"));
        const int cTime = s.columnIndex(QStringLiteral("IMP_TIME"));
        const int cUser = s.columnIndex(QStringLiteral("USER_ID"));
        const int cPc = s.columnIndex(QStringLiteral("PC_NAME"));
        const int cTp = s.columnIndex(QStringLiteral("IMP_TP"));
        const int cMont = s.columnIndex(QStringLiteral("MONT"));
        const int cName = s.columnIndex(QStringLiteral("USER_NAME"));
        while (s.fetch()) {
            PrintLogEntry e;
            e.bonId = int(s.value(cBon).toInt());
            e.date = s.value(cDate).toDate();
            e.time = s.value(cTime).toTime();
            e.userId = int(s.value(cUser).toInt());
            e.workstation = s.value(cPc).toString();
            e.kind = s.value(cTp).toString().trimmed(); // CHAR(20) comes back padded
            e.amount = s.value(cMont).toMoney();
            // A negative index means the result has no such column; the name then stays empty and
            // the row is still listed.
            if (cName >= 0)
                e.userName = s.value(cName).toString();
            rows.push_back(std::move(e));
        }
        s.close();
    }
    t.commit();
    return rows;
}

QString printDateTimeText(const QDate &date, const QTime &time)
{
    return date.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("    ")
           + time.toString(QStringLiteral("HH:mm"));
}

} // namespace gc::core
