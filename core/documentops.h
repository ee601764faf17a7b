#pragma once
// Operations of the document lists that write many rows at once, each as one transaction of the
// folder connection (automatic commit off, commit retaining at the end, rollback retaining and
// the error passed on when a statement fails).

#include "core/codes.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/handlers.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace gc::db {
class Dataset;
}

namespace gc::core {

class TData1;

// Runs `work` on the folder connection `c` with the automatic commit off: committed (retaining)
// when it returns, rolled back (retaining) when it throws; the automatic commit is on again in
// both cases.
template <class F> auto inOneTransaction(gc::db::Connection &c, F &&work)
{
    gc::db::Transaction &t = c.defaultTransaction();
    const gc::db::RestoreOnExit restore([&c] { c.setAutoCommit(true); });
    c.setAutoCommit(false);
    try {
        auto result = work();
        t.commitRetaining();
        return result;
    } catch (...) {
        try {
            t.rollbackRetaining();
        } catch (const gc::db::Error &) {
            // the first failure is the one to report
        }
        throw;
    }
}

// Gives the confirmed documents of kind `tp` the numbers 1, 2, 3... in their present number
// order (document id among equal numbers); documents being entered keep theirs until they are
// confirmed, when the database gives them the next number. The number of documents renumbered;
// -1, nothing changed and the refusal shown, while another workstation modifies one of them.
int renumberDocuments(TData1 &data, DocKind tp);
// Why the documents of kind `tp` cannot be renumbered now (one is being modified on another
// workstation); empty when they can.
QString renumberingRefusal(TData1 &data, DocKind tp);

// A document in one line: kind, number, date and party, e.g. "Vente n° 3 du 12/05/2025, client :
// L'AMI" (`av` negative: a credit note). The second reads document `bonId` (empty when none).
QString documentDescription(int tp, int av, const QString &number, const QDate &date, const QString &partyName);
QString documentDescription(TData1 &data, int bonId);

// The documents this workstation left unconfirmed (a program stopped while they were being
// entered), one line each: kind, number, date and party, e.g. "Vente n° 3 du 12/05/2025,
// client : L'AMI". Empty when there are none, and while another attachment to the folder says
// it is this workstation (they are being entered there now).
QStringList unconfirmedDocuments(TData1 &data);
// The message shown at sign-in for `documents` (unconfirmedDocuments); empty when there are none.
QString unconfirmedDocumentsNotice(const QStringList &documents);

// Deletes document `bonId` of BONS, a new one nobody confirmed; the database removes its lines
// with it.
void dropDocument(TData1 &data, int bonId);

// Deletes the counter tickets of this workstation left unconfirmed without a single line, but
// `keepId` (the ticket being entered, 0 for none). The number deleted.
int dropEmptyTickets(TData1 &data, int keepId);

// A confirmed copy of sale `sourceBonId`, dated now and numbered by the database: the header's
// party, amounts, texts, payment and delivery columns, and every line with its article, rate,
// quantity, price, discount, kind, cost and the copy's date, in the source's line order, the
// order numbers 1 to n. The copy is an ordinary document (AV 1). Its id.
int duplicateSale(TData1 &data, int sourceBonId);

// Each line of document `bonId` (BONS_LIG) takes the expiry date its article has now (DDP2 =
// ARTICLES.DDP), so that a modification abandoned or confirmed starts from it.
void keepArticleExpiryDates(TData1 &data, int bonId);

// A printer run counted on the current row of `document`, a document dataset of the data
// module: `counter` (NBL or NBP; empty: none) goes up by one, to at least 1, and VALID becomes
// `valid` (-1: unchanged). Posted through the document's rules, then committed at once in the
// dataset's transaction. Nothing is done on an empty or closed dataset.
void countPrint(gc::db::Dataset &document, const QString &counter, int valid);

// The quote list's operations. They write in the side documents' transaction
// (TData1::sideTransaction): a failing statement rolls it back whole (rollbackSideDocuments) and
// is passed on; the list commits the work (its commitSideDocuments, which tells a refusal).
//
// A copy of quote `sourceId` (OTHERS, TP 3): confirmed, dated today, from this workstation, with
// the source's party, amounts and payment, and its lines in the source's line order numbered 1
// to n, each with the kind of its source line (the article's when the line has none). Its id,
// 0 when the source is not there (nothing written then).
int duplicateQuote(TData1 &data, int sourceId);
// Every quote's purchase cost (MONT_ACH): the sum of its lines' quantities by their costs.
void costQuotes(TData1 &data);
// Every quote's lines numbered 1 to n (TRIE) in the company's line order (core/rules/lineorder.h).
void numberQuoteLines(TData1 &data);

// The text filter of a document list on one of its columns, `pattern` holding "*" for any run
// of characters. The party's name and address (SOCIETE, ADRESSE) are searched by the server
// (LIKE, the typed text bound as a parameter), so that the rows not fetched yet are not all read
// to be matched; any other column is matched on the client. An empty pattern removes the text
// filter. Either way the client-side filter in place is replaced; the server-side conditions the
// dataset had of its own (a private user's documents, the confirmed purchases) stay, the typed
// text's condition being added to them.
void setDocumentTextFilter(gc::db::Dataset &documents, const QString &column, const QString &pattern);
// Removes the server-side text filter only; the dataset's own conditions stay.
void clearDocumentTextFilter(gc::db::Dataset &documents);
// Whether the text filter of setDocumentTextFilter is narrowing `documents` on the server.
bool hasServerTextFilter(const gc::db::Dataset &documents);

} // namespace gc::core
