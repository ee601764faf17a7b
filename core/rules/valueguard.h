#pragma once
// The lock of the values a right governs, where they are stored: the post of a document's
// header and of its lines. A user without "Prix de vente" stores no price, line discount or
// document discount other than the one the rules set (the article's listed price at the
// document's level, no discount); a user without "Colisage" stores no cartons or loose units
// other than those the quantity makes. Whatever screen, key, panel or button wrote the value,
// its post is refused with a French message and nothing is stored. The screens' read-only
// cells are a courtesy on top of it.
//
// A value left as it was stored is never refused: a line an administrator priced keeps its
// price when another user changes its quantity.

#include "core/session/rights.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace gc::db {
class Dataset;
}

namespace gc::core {

class TData1;

// The side of the rights a line or header dataset of the data module is on; nothing for a
// dataset no right governs (production notes, any other).
std::optional<LineGrid> rightsSideOfDataset(TData1 &data, const gc::db::Dataset &ds);

// The post rules (installed by installLineRules() and installSideDocumentRules() and the
// header rules): throw gc::db::Abort after showing the refusal when the signed-in user
// (loginState().Rights) writes a governed value they may not.
void guardLineValues(TData1 &data, gc::db::Dataset &lines);
void guardHeaderValues(TData1 &data, gc::db::Dataset &header);

// The refusals' texts, shown by the guard (and by the screens that stop before writing).
QString priceRefusedText();     // a price other than the listed one
QString zeroPriceRefusedText(); // a priced line at 0.00
QString discountRefusedText();  // a line or document discount
QString packagesRefusedText();  // cartons and loose units that are not the quantity's
// What a change of price level says of the articles it gives no price (their lines keep theirs).
QString unpricedLevelText(const QString &level, const QStringList &articles);

// While one lives, the lines posted copy the values of a stored document (a delivery note made
// from a sale, lines taken from another note): those values passed the guard when they were
// written, and are taken as they are.
class CopiedFromStoredDocument {
public:
    CopiedFromStoredDocument();
    ~CopiedFromStoredDocument();
    CopiedFromStoredDocument(const CopiedFromStoredDocument &) = delete;
    CopiedFromStoredDocument &operator=(const CopiedFromStoredDocument &) = delete;
    static bool active();
};

} // namespace gc::core
