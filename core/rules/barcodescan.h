#pragma once
// The barcode scanning rule: what a scanner's text stands for and where its article is found.
// A scanner may drop or add one leading character of an EAN-13 code; the stored barcodes of
// short codes are zero-filled to 13 characters by the article rules.

#include <QString>

namespace gc::db {
class Dataset;
}

namespace gc::core {

// The code the typed text also stands for: 1 to 12 characters padded on the left with "0" to 13,
// 13 as typed, 14 without the first character, anything longer gives an empty text.
QString paddedBarcode(const QString &typed);

// Who scans, which decides the lookups after the two barcode ones.
enum class BarcodeScan {
    ArticleSearch, // the article pickers: barcodes only
    DeliveryNote,  // delivery notes: barcodes only
    EntryScreen,   // sales, purchases, annex transfers: then the reference
    Counter,       // counter sales: then the reference
};

// Makes the scanned article the current row of `articles` (case ignored, whole values):
// BARRES = typed, else BARRES = the padded code (never an empty one), else, for the callers that
// take it, REFER = typed. Returns false, the cursor staying where it was, when nothing matches
// or the text is empty.
bool locateScannedArticle(gc::db::Dataset &articles, const QString &typed, BarcodeScan caller);

} // namespace gc::core
