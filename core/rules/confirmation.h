#pragma once
// What confirming a stock-moving document in its entry screen writes: its lines numbered in the
// company's order (with the negative-stock warning and the quota stop of sales), a purchase's
// expiry dates given to its articles, an annex transfer's kind, then, as the screen closes, the
// document's number and its lines' date. The screen asks for the confirmation; these do the
// writes on the data module's datasets.

namespace gc::db {
class Dataset;
class DataSource;
} // namespace gc::db

namespace gc::core {

class TData1;

// Posts the line `lines` is editing, if any: a refused post drops its edit, a failing one too
// before the error goes on.
void postLine(gc::db::Dataset &lines);

// How the lines are numbered at confirmation.
struct LineNumbering {
    bool stockAndQuota = false; // warn of a negative stock, check the quotas (sales)
    bool administrator = false; // a quota exceeded never stops an administrator
};

// Re-reads `lines`, the lines of the document being confirmed, sorts them in the company's line
// order and gives them TRIE 1, 2, 3..., posting each (a refused post drops that line's edit),
// the lines then shown by TRIE. With `how.stockAndQuota`, a line whose STOCK2 is negative gets
// "ATTENTION: Stock Négatif" and a line over its QUOTA gets the quota warning; the numbering
// stops there when the folder blocks the quotas (BlockOverQuota) and the user is no
// administrator: the lines keep the sort they had and the answer is false. `asStored`, when
// given, says whether the lines stand as stored: re-read here and no line posted since, so
// that whoever would read them again next may spare that read.
bool numberLinesForConfirmation(TData1 &data, gc::db::Dataset &lines, const LineNumbering &how,
                                bool *asStored = nullptr);

// A confirmed purchase's lines give their expiry date (DDP2, when one was typed) to their
// articles (ARTICLES.DDP). `lines` is re-read first.
void giveExpiryDatesToArticles(TData1 &data, gc::db::Dataset &lines);

// The document on `header` (a stock-moving document's header dataset) confirmed (OK = 1), the
// database giving it its number, unless it is confirmed with a number already. Two workstations
// confirming at once both succeed, the second one retried in a fresh transaction.
void confirmDocument(TData1 &data, const gc::db::Dataset &header);

// The lines of the document on `header` take its date (BONS_LIG.BON_DATE).
void dateDocumentLines(TData1 &data, const gc::db::DataSource &header);

// confirmDocument then dateDocumentLines, the lines dated in the confirmation's own transaction
// when it numbers the document (one commit, a round trip less through a server): the lines take
// the date stored on the document.
void confirmAndDateDocument(TData1 &data, const gc::db::DataSource &header);

// An annex transfer is confirmed as one: the header `transfer` (in edit, then posted) takes the
// annex kind and RG 0.
void markAnnexTransfer(gc::db::Dataset &transfer);

} // namespace gc::core
