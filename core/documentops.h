#pragma once
// Operations of the document lists that write many rows at once, each as one transaction of the
// folder connection (automatic commit off, commit retaining at the end, rollback retaining and
// the error passed on when a statement fails).

#include <QString>

namespace gc::db { class Dataset; }

namespace gc::core {

class TData1;

// Gives the documents of kind `tp` that the normal list shows on this workstation (confirmed
// ones, and those being entered here) the numbers 1, 2, 3... in their present number order
// (document id among equal numbers). The number of documents renumbered.
int renumberDocuments(TData1 &data, int tp);

// A confirmed copy of sale `sourceBonId`, dated now and numbered by the database: the header's
// party, amounts, texts, payment and delivery columns, and every line with its article, rate,
// quantity, price, discount, kind, cost and the copy's date, in the source's line order, the
// order numbers 1 to n. The copy is an ordinary document (AV 1). Its id.
int duplicateSale(TData1 &data, int sourceBonId);

// The text filter of a document list on one of its columns, `pattern` holding "*" for any run
// of characters. The party's name and address (SOCIETE, ADRESSE) are searched by the server
// (LIKE, the typed text bound as a parameter), so that the rows not fetched yet are not all read
// to be matched; any other column is matched on the client. An empty pattern removes the text
// filter. Either way the client-side filter in place is replaced.
void setDocumentTextFilter(gc::db::Dataset &documents, const QString &column, const QString &pattern);
// Whether the text filter of setDocumentTextFilter is narrowing `documents` on the server.
bool hasServerTextFilter(const gc::db::Dataset &documents);

} // namespace gc::core
