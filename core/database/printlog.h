#pragma once
// The print log of a folder (SYSCO.GDB): one row per printed sales document, and the history
// of one document that the print-history dialog shows, newest first.

#include "platform/base/money.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace gc::db {
class Connection;
}

namespace gc::core {

// Kinds of print written by the print forms.
inline constexpr const char *kPrintInvoice = "FACT";
inline constexpr const char *kPrintDeliveryNote = "B.L";
inline constexpr const char *kPrintNote = "B.P";
inline constexpr const char *kPrintCashDeliveryNote = "B.L.C";

struct PrintLogEntry {
    int bonId = 0; // BONS.BON_ID of the folder database
    QString kind;  // IMP_TP
    QDate date;    // IMP_DATE
    QTime time;    // IMP_TIME
    int userId = 0;
    QString userName;
    QString workstation; // PC_NAME
    Money amount;        // MONT
};

// The query of the print-history dialog, with :BON_ID.
inline constexpr const char *kPrintHistorySql =
    "SELECT * FROM IMP WHERE BON_ID=:BON_ID ORDER BY BON_ID,IMP_DATE desc,IMP_TIME desc";

// Writes one row (committed on its own transaction). The time is written with its milliseconds;
// when a row of the same document, date and time exists already, the next millisecond is taken.
// Throws the data layer's error.
void writePrintLog(gc::db::Connection &sysco, const PrintLogEntry &entry);

// The rows of one document, newest first.
std::vector<PrintLogEntry> printHistory(gc::db::Connection &sysco, int bonId);

// The dialog's "Date & Heure" column: dd/mm/yyyy, four spaces, HH:MM.
QString printDateTimeText(const QDate &date, const QTime &time);

} // namespace gc::core
