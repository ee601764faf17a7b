#pragma once
// The documents made from other documents: a sale from a quote, a purchase from a purchase
// order, a sale from a web order. Each is built here whole, every figure computed from the
// source as stored, in one transaction of the folder connection (committed retaining at the
// end, rolled back and the error passed on when a statement fails); the new document is left
// unconfirmed for its entry screen. The lists only ask their questions and open the screen.

#include "platform/base/money.h"

#include <QString>
#include <functional>
#include <vector>

namespace gc::db {
class Dataset;
}

namespace gc::core {

class TData1;

// The document a quote or a purchase order was already turned into, while it still exists.
struct MadeDocument {
    int bonId = 0;           // 0: none
    std::int64_t number = 0; // its number as the lists show it
    explicit operator bool() const { return bonId > 0; }
};
MadeDocument documentMadeFrom(TData1 &data, int sourceId);

// After the entry of document `madeId`, made from `sourceId`, has ended: when it was abandoned
// (the document is gone), the source's mark names again `previousId`, the document made from it
// before, while that one still exists, else nothing. A kept document keeps its mark.
void keepMarkOfDocumentKept(TData1 &data, int sourceId, int madeId, int previousId);

// A quote line whose quantity the stock does not cover.
struct ShortLine {
    int article = 0;
    QString designation; // the line's own designation, else the article's
    gc::Money wanted;
    gc::Money available; // the article's stock, 0 or less when there is none
};

struct SaleFromQuote {
    int saleId = 0;                 // 0 when no line could be sold
    std::vector<ShortLine> leftOut; // the lines left out for want of stock, in line order
};

// A wholesale sale (unconfirmed) of quote `quoteId`'s customer, amounts and lines, in the
// quote's line order, each with its long designation and its cost (the article's average
// cost when the company values stock that way, else its last purchase price). A line whose
// article has no stock left is left out; for a line the stock covers only in part,
// `useAvailable` says whether to sell what there is (else the line keeps its quantity). The
// quote keeps the sale's id (CONV_BON_ID).
// Made by a user without "Prix de vente", a line keeps the quote's price and discount only where
// they are those of the price list (the article's price at the quote's level, the customer's own
// discount), and the quote's document discount is not carried over.
SaleFromQuote saleFromQuote(TData1 &data, int quoteId, const std::function<bool(const ShortLine &)> &useAvailable);

// A purchase (unconfirmed) of order `orderId`'s supplier and lines, in the order's line
// order, at the articles' current rates, each line keeping its kind (else its article's).
// The order keeps the purchase's id (CONV_BON_ID). The purchase's id.
int purchaseFromOrder(TData1 &data, int orderId);

// The wholesale sale (unconfirmed) of web order `orderId`: the one an earlier, unfinished
// processing left for it (same ORDER_ID), else a new one, its lines rebuilt from the items as
// they are: rate 0, the item's price and discount, free units as free-unit lines without
// price or discount. Its total is the order's. The sale's id. Refused (gc::db::Error, "Ce bon est
// en cours de modification sur ...") while another workstation modifies the sale left for it.
int saleFromWebOrder(TData1 &data, int orderId);

// The sale of a web order confirmed: the order (WEB_ORDERS) names the sale `sale` (the header
// dataset, on the document) and takes the status "accepted with modifications by the system",
// its items replaced by `lines` (the sale's lines, re-read first) in one transaction, all or
// nothing: quantities truncated to whole units, free-unit lines as free units. A re-read that
// fails (its error is passed on) or a quantity with decimals stops it before anything is
// written ("Commande web : les quantités doivent être des nombres entiers.", then
// gc::db::Abort). The sale's header takes the same STATUS. Nothing for a sale of no web order.
void writeBackWebOrder(TData1 &data, gc::db::Dataset &sale, gc::db::Dataset &lines);

// The web order `orderId` of sale `bonId` names it by the number `number` the confirmation has
// just given it.
void nameWebOrderSale(TData1 &data, int orderId, int bonId, const QString &number);

} // namespace gc::core
