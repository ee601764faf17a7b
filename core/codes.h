#pragma once
// The numbers the folder stores for a document's kind (BONS.TP, OTHERS.TP), its sign (AV), a
// party's role (TIERS.TR), a line's state (BONS_LIG.ST, OTHERS_LIG.ST), an article's type
// (ARTICLES.ST), a user's type (USERS.TP) and a payment mode (REG_ID, the rows of MODE_REG).
//
// Each concept is an enum class whose values are the stored numbers, so that a code of one
// concept never compares with another's nor with a bare number. Between a stored number and a
// code there is one way each: code(e) gives the number to write (a field, a bound parameter, a
// number put into SQL text), fromCode<E>(n) reads one back. SQL text may keep the number, with
// the name beside it in a comment: "REG_ID IN (2 /* Cash */, 5 /* Deposit */)".

#include <cstdint>
#include <limits>
#include <type_traits>

namespace gc::core {

// BONS.TP, the kind of a stock-moving document: a wholesale sale, a counter ticket, a transfer
// to an annex outlet...; NoStock is kept by the database rules and left out of every document
// query.
enum class DocKind : std::int16_t { Production = 0, Purchase = 1, Sale = 2, Counter = 3, Annex = 4, NoStock = 10 };

// OTHERS.TP, the kind of a side document (no stock effect).
enum class SideKind : std::int16_t { Order = 1, DeliveryNote = 2, Quote = 3 };

// BONS.AV, the sign of a document and of its lines.
enum class DocSign : std::int16_t { Ordinary = 1, CreditNote = -1 };

// TIERS.TR, the role of a party; Annex is an annex outlet.
enum class PartyRole : std::int16_t { Annex = 0, Supplier = 1, Customer = 2, Both = 3 };

// ARTICLES.ST, the type of an article; Finished is a finished product, FollowUp an article with
// a follow-up reminder.
enum class ArticleType : std::int16_t { Simple = 0, Service = 1, Finished = 4, Composite = 5, FollowUp = 6 };

// BONS_LIG.ST and OTHERS_LIG.ST, the state of a document line: the type of the line's article,
// copied from ARTICLES.ST when the line takes its article (the production triggers and the
// costing procedure read it so), or FreeUnits for the line of the free units of an article
// already on the document. Ordinary is the line of a simple article, the one that earns free
// units. A line's ST is always read as a LineState, never as an ArticleType.
enum class LineState : std::int16_t {
    FreeUnits = -1,
    Ordinary = 0,
    Service = 1,
    Finished = 4,
    Composite = 5,
    FollowUp = 6,
};

// USERS.TP, the type of a user.
enum class UserType : std::int16_t { Administrator = 0, Sales = 1, Storekeeper = 2 };

// REG_ID of BONS, OTHERS, CAISSE and FRAIS: the rows of MODE_REG the folder is created with
// (a user may add further modes, whose numbers carry no name here). Balance is the opening or
// carried balance of a party's account, OnCredit a document paid later, Deposit a payment on
// account.
enum class PaymentMode : std::int16_t { Balance = 0, OnCredit = 1, Cash = 2, Cheque = 3, Transfer = 4, Deposit = 5 };

// The concepts above, and nothing else, go through code() and fromCode().
template <class E> inline constexpr bool isStoredCode =
    std::is_same_v<
        E,
        DocKind> || std::is_same_v<E, SideKind> || std::is_same_v<E, DocSign> || std::is_same_v<E, PartyRole> || std::is_same_v<E, ArticleType> || std::is_same_v<E, LineState> || std::is_same_v<E, UserType> || std::is_same_v<E, PaymentMode>;

// The number stored for `e`.
template <class E, std::enable_if_t<isStoredCode<E>, int> = 0> constexpr int code(E e) { return static_cast<int>(e); }

// The code stored as `stored`. A number no name carries stays such a number and compares unequal
// to every name; one beyond the column's range (never read from the folder) becomes the lowest
// number of the range, which no name carries either, rather than wrapping onto a name.
template <class E, std::enable_if_t<isStoredCode<E>, int> = 0> constexpr E fromCode(std::int64_t stored)
{
    using U = std::underlying_type_t<E>;
    if (stored < std::numeric_limits<U>::min() || stored > std::numeric_limits<U>::max())
        return static_cast<E>(std::numeric_limits<U>::min());
    return static_cast<E>(static_cast<U>(stored));
}

// The state of a line that takes an article of type `t`.
constexpr LineState lineStateOf(ArticleType t) { return fromCode<LineState>(code(t)); }

// The kind of the documents of a party's account opened from the list of `role`: a supplier's
// purchases, a customer's sales, an annex outlet's transfers. A party of both roles is listed
// with the customers.
constexpr DocKind accountKind(PartyRole role)
{
    switch (role) {
    case PartyRole::Supplier: return DocKind::Purchase;
    case PartyRole::Customer:
    case PartyRole::Both: return DocKind::Sale;
    case PartyRole::Annex: break;
    }
    return DocKind::Annex;
}

// The numbers are what the folder holds: they never change.
static_assert(code(DocKind::Production) == 0 && code(DocKind::Purchase) == 1 && code(DocKind::Sale) == 2
              && code(DocKind::Counter) == 3 && code(DocKind::Annex) == 4 && code(DocKind::NoStock) == 10);
static_assert(code(SideKind::Order) == 1 && code(SideKind::DeliveryNote) == 2 && code(SideKind::Quote) == 3);
static_assert(code(DocSign::Ordinary) == 1 && code(DocSign::CreditNote) == -1);
static_assert(code(PartyRole::Annex) == 0 && code(PartyRole::Supplier) == 1 && code(PartyRole::Customer) == 2
              && code(PartyRole::Both) == 3);
static_assert(code(ArticleType::Simple) == 0 && code(ArticleType::Service) == 1 && code(ArticleType::Finished) == 4
              && code(ArticleType::Composite) == 5 && code(ArticleType::FollowUp) == 6);
static_assert(code(LineState::FreeUnits) == -1 && lineStateOf(ArticleType::Simple) == LineState::Ordinary
              && lineStateOf(ArticleType::Service) == LineState::Service
              && lineStateOf(ArticleType::Finished) == LineState::Finished
              && lineStateOf(ArticleType::Composite) == LineState::Composite
              && lineStateOf(ArticleType::FollowUp) == LineState::FollowUp);
static_assert(code(UserType::Administrator) == 0 && code(UserType::Sales) == 1 && code(UserType::Storekeeper) == 2);
static_assert(code(PaymentMode::Balance) == 0 && code(PaymentMode::OnCredit) == 1 && code(PaymentMode::Cash) == 2
              && code(PaymentMode::Cheque) == 3 && code(PaymentMode::Transfer) == 4 && code(PaymentMode::Deposit) == 5);
static_assert(fromCode<DocKind>(2) == DocKind::Sale && code(fromCode<DocKind>(7)) == 7
              && code(fromCode<PartyRole>(65538)) == std::numeric_limits<std::int16_t>::min());

} // namespace gc::core
