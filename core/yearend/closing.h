#pragma once
// The year closing of a company folder: the balance of each party carried into an opening row
// of the new year, the year's documents, payments, side documents and expenses deleted, the
// closing stock made the opening stock, the fiscal year incremented.
//
// Refused, with nothing changed, while another workstation is attached or the folder holds
// documents dated after the closing date or documents still being entered. The closing is one
// bulk transaction (the bookkeeping triggers skip it): an interruption leaves the year as it
// was, or the new year whole.

#include "core/codes.h"
#include "platform/base/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

namespace gc::db {
class Connection;
class Transaction;
} // namespace gc::db

namespace gc::core {

class ClosingError : public std::runtime_error {
public:
    explicit ClosingError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) { }
    const QString &message() const { return message_; }

private:
    QString message_;
};

// One opening row: the balance a party carries into the new year.
struct OpeningRow {
    int tiereId = 0;
    DocKind tp {}; // DocKind::Purchase: a debt to a supplier, DocKind::Sale: a receivable, DocKind::Annex: an annex's
    int bonNum = 0;
    gc::Money amount;
};

// The proposed closing date of the folder whose fiscal year is `fiscalYear`: 1 January of the
// year the closing opens, whatever today's date.
QDate proposedClosingDate(int fiscalYear);
// Why `closingDate` cannot date the opening rows of the year after `fiscalYear`, in French;
// empty when it can. The opening rows belong to the year they open.
QString closingDateProblem(const QDate &closingDate, int fiscalYear);
// The folder's fiscal year (SOCIETE.ANNEE), 0 when it is not set.
int folderFiscalYear(gc::db::Connection &c);

// The attachments to the folder other than `c`'s own (other workstations, other programs).
int otherWorkstations(gc::db::Connection &c);
inline constexpr const char *kClosingInUseText = "La clôture est refusée : le dossier est ouvert sur un autre poste.\r"
                                                 "Quittez le programme sur les autres postes puis recommencez.";

// What stops a closing at `closingDate`, one line each; empty when nothing does. A document
// dated after the closed year (the year before `closingDate`'s) would be deleted with it.
QStringList closingObstacles(gc::db::Connection &c, const QDate &closingDate);

// The opening rows the parties' balances give: suppliers, then customers, then the parties
// that are both, then the annexes, each in name order; a zero balance gives none.
std::vector<OpeningRow> openingRows(gc::db::Connection &c);
// The same, read inside the transaction `t`.
std::vector<OpeningRow> openingRows(gc::db::Connection &c, gc::db::Transaction &t);

struct ClosingResult {
    int openingRows = 0;
    int newYear = 0;
};

// The closing of the folder on `c` (connected, nothing else working on it): the year's stocks,
// weighted costs and balances counted in full, the opening rows, the deletions, the opening
// stock, the new year, in one transaction. `step` is called after each stage, for a progress
// bar (the last one once committed). Throws ClosingError: the obstacles, or the failure, with
// nothing changed.
ClosingResult closeYear(gc::db::Connection &c, const QDate &closingDate, int userId,
                        const std::function<void()> &step = {});

} // namespace gc::core
