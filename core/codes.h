#pragma once
// The numbers the folder stores for a document's kind (BONS.TP, OTHERS.TP), its sign (AV), a
// party's role (TIERS.TR), a line's state (BONS_LIG.ST, OTHERS_LIG.ST), an article's type
// (ARTICLES.ST) and a user's type (USERS.TP). Code compares with these names; SQL text may keep
// the number, with the name beside it in a comment.

namespace gc::core {

// BONS.TP, the kind of a stock-moving document: a wholesale sale, a counter ticket, a transfer
// to an annex outlet...; NoStock is kept by the database rules and left out of every document
// query.
namespace DocKind {
inline constexpr int Production = 0, Purchase = 1, Sale = 2, Counter = 3, Annex = 4, NoStock = 10;
}

// OTHERS.TP, the kind of a side document (no stock effect).
namespace SideKind {
inline constexpr int Order = 1, DeliveryNote = 2, Quote = 3;
}

// BONS.AV, the sign of a document and of its lines.
namespace DocSign {
inline constexpr int Ordinary = 1, CreditNote = -1;
}

// TIERS.TR, the role of a party; Annex is an annex outlet.
namespace PartyRole {
inline constexpr int Annex = 0, Supplier = 1, Customer = 2, Both = 3;
}

// BONS_LIG.ST, the state of a document line; FreeUnits: the free units of an article already on
// the document.
namespace LineState {
inline constexpr int Ordinary = 0, FreeUnits = -1;
}

// ARTICLES.ST, the type of an article; Finished is a finished product, FollowUp an article with
// a follow-up reminder.
namespace ArticleType {
inline constexpr int Simple = 0, Service = 1, Finished = 4, Composite = 5, FollowUp = 6;
}

// USERS.TP, the type of a user.
namespace UserType {
inline constexpr int Administrator = 0, Sales = 1, Storekeeper = 2;
}

} // namespace gc::core
