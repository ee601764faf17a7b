#pragma once
// The numbers the folder stores for a document's kind (BONS.TP, OTHERS.TP), its sign (AV), a
// party's role (TIERS.TR), a line's state (BONS_LIG.ST, OTHERS_LIG.ST), an article's type
// (ARTICLES.ST) and a user's type (USERS.TP). Code compares with these names; SQL text may keep
// the number, with the name beside it in a comment.

namespace gc::core {

// BONS.TP: the kind of a stock-moving document.
namespace DocKind {
inline constexpr int Production = 0;
inline constexpr int Purchase = 1;
inline constexpr int Sale = 2;        // wholesale
inline constexpr int Counter = 3;     // counter ticket
inline constexpr int Annex = 4;       // transfer to an annex outlet
inline constexpr int NoStock = 10;    // kept by the database rules, left out of every document query
} // namespace DocKind

// OTHERS.TP: the kind of a side document (no stock effect).
namespace SideKind {
inline constexpr int Order = 1;
inline constexpr int DeliveryNote = 2;
inline constexpr int Quote = 3;
} // namespace SideKind

// BONS.AV: the sign of a document and of its lines.
namespace DocSign {
inline constexpr int Ordinary = 1;
inline constexpr int CreditNote = -1;
} // namespace DocSign

// TIERS.TR: the role of a party.
namespace PartyRole {
inline constexpr int Annex = 0;       // annex outlet
inline constexpr int Supplier = 1;
inline constexpr int Customer = 2;
inline constexpr int Both = 3;
} // namespace PartyRole

// BONS_LIG.ST: the state of a document line.
namespace LineState {
inline constexpr int Ordinary = 0;
inline constexpr int FreeUnits = -1;  // free units of an article already on the document
} // namespace LineState

// ARTICLES.ST: the type of an article.
namespace ArticleType {
inline constexpr int Simple = 0;
inline constexpr int Service = 1;
inline constexpr int Finished = 4;    // finished product
inline constexpr int Composite = 5;
inline constexpr int FollowUp = 6;    // with a follow-up reminder
} // namespace ArticleType

// USERS.TP: the type of a user.
namespace UserType {
inline constexpr int Administrator = 0;
inline constexpr int Sales = 1;
inline constexpr int Storekeeper = 2;
} // namespace UserType

} // namespace gc::core
