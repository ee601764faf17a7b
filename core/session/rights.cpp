/*
 * Turns a user's right columns into two bit masks, one of granted commands and one of locked
 * values, and answers the screens from them. One table, kRightColumns, drives the reading:
 * forUser() walks it to fill the masks, columns() names what to fetch, and dateRightColumn() finds
 * the date rows in it. For the entry screens, governedValues() says which values a side may lock
 * and valueLocks() by which locks; mayChange() tests those against the user. Date rights stay out
 * of the masks: mayChangeDate() asks its callback at each call.
 */
#include "core/session/rights.h"

#include "core/schema/columns.h"

#include <QObject>
#include <QVariant>

#include <algorithm>
#include <string_view>

namespace gc::core {

namespace {

// The masks are 32 bits wide and a shift by 32 or more is undefined in C++; a Count of at most 32
// keeps the highest shift at 31.
static_assert(unsigned(Right::Count) <= 32, "one bit per right in UserRights::granted_");
static_assert(unsigned(Lock::Count) <= 32, "one bit per lock in UserRights::locked_");

constexpr std::uint32_t bit(Right r) { return std::uint32_t(1) << unsigned(r); }
constexpr std::uint32_t bit(Lock l) { return std::uint32_t(1) << unsigned(l); }

// The locks of a set of their bits, in their order.
std::vector<Lock> locksIn(std::uint32_t bits)
{
    std::vector<Lock> locks;
    // Testing from the lowest bit up gives the order of the enum without duplicates: bits 48 give
    // Packages (16), then Prices (32).
    for (unsigned l = 0; l < unsigned(Lock::Count); ++l)
        if (bits & bit(Lock(l)))
            locks.push_back(Lock(l));
    return locks;
}

// The columns of the date rights.
constexpr const char *kDocumentDate = tbl::Users::Clientsliste;
constexpr const char *kSettlementDate = tbl::Users::Fournisliste;

using R = Right;
using L = Lock;
// Fields left out of a row take the defaults of RightColumn, so grants is 1 and lock is None. A
// row with R::Always and no lock sets no bit in forUser().
constexpr RightColumn kRightColumns[] = {
    // The boxes of the users screen, two a row.
    {R::Articles, tbl::Users::Balance, "ARTICLES"},
    {R::Always, tbl::Users::Banquecaise, "Mouvements", 1, L::Movements},
    {R::Always, tbl::Users::Pmpa, "Prix d'Achat", 1, L::Costs},
    {R::Always, tbl::Users::StockIni, "STOCK_INI", 1, L::InitialStock},
    {R::Customers, tbl::Users::Clients, "CLIENTS"},
    {R::Suppliers, tbl::Users::Fournis, "FOURNIS"},
    {R::Purchases, tbl::Users::Achatsjour, "ACHATS"},
    {R::Sales, tbl::Users::Ventesjour, "VENTES"},
    {R::Counter, tbl::Users::Detailsjour, "COMPTOIR"},
    {R::DeliveryNotes, tbl::Users::Etat104, "FACTURES"},
    {R::Quotes, tbl::Users::Etat60, "PROFORMAS"},
    {R::Journals, tbl::Users::Journeaux, "Journaux"},
    {R::DailyReport, tbl::Users::Recette, "Rapp journalier"},
    {R::Expenses, tbl::Users::Frais, "FRAIS"},
    {R::Archives, tbl::Users::Archives, "ARCHIVES"},
    {R::Always, tbl::Users::Tvatimbre, "Privé", 5}, // sees only their own sales (core/privacy.h)
    {R::Always, tbl::Users::Excel, "Colisage", 1, L::Packages},
    {R::Always, tbl::Users::Etatcons, "Prix de vente", 1, L::Prices},
    {R::Always, kDocumentDate, "Date du bon"},      // changes the date and number of a document
    {R::Always, kSettlementDate, "Date Versement"}, // changes the date of a settlement
    // No box.
    {R::Folders, tbl::Users::Doss, nullptr, 2},
    // Not read by this program; kept, and cleared for a new user.
    {R::Always, tbl::Users::Societe},
    {R::Always, tbl::Users::Utilisateurs},
    {R::Always, tbl::Users::Bacuprestor},
    {R::Always, tbl::Users::Cloture},
    {R::Always, tbl::Users::Inventair},
    {R::Always, tbl::Users::Newachats},
    {R::Always, tbl::Users::Achatsvalid},
    {R::Always, tbl::Users::Newventes},
    {R::Always, tbl::Users::Ventesvalid},
    {R::Always, tbl::Users::Newdetails},
    {R::Always, tbl::Users::Detailsvalid},
    {R::Always, tbl::Users::Creancedette},
};

// A row read at sign-in for a command right.
constexpr bool flagged(const RightColumn &c) { return c.right != Right::Always && c.right != Right::Administrator; }

} // namespace

std::span<const RightColumn> rightColumns() { return kRightColumns; }

RightColumn dateRightColumn(DateRight r)
{
    // As a string_view the name is compared by its text below; two const char pointers would be
    // compared by address.
    const std::string_view column = r == DateRight::Document ? kDocumentDate : kSettlementDate;
    for (const RightColumn &c : kRightColumns) {
        if (c.column == column)
            return c;
    }
    // Without a matching row the result has a null column, which mayChangeDate() tests before it
    // builds a name from it.
    return {};
}

bool mayChangeDate(DateRight r, bool administrator, const std::function<std::optional<int>(const QString &)> &column)
{
    if (administrator)
        return true;
    const RightColumn c = dateRightColumn(r);
    const std::optional<int> v = column && c.column ? column(QString::fromLatin1(c.column)) : std::nullopt;
    // An empty optional never equals an int, so a missing or null value refuses the change, as
    // does a value other than the row's grants (1 for both dates).
    return v == c.grants;
}

UserRights UserRights::forUser(UserType userType, const std::function<std::optional<int>(const QString &)> &column)
{
    UserRights r;
    r.userType_ = userType;
    // Both masks stay 0 for an administrator: allows() answers from the type before it looks at
    // granted_, and an empty locked_ locks nothing.
    if (userType == UserType::Administrator)
        return r;
    // Without a callback or a value a column reads as 0. That grants no command, since the command
    // rows ask for 1 or 2, and it sets the lock of a lock column.
    const auto value = [&](const char *name) {
        const std::optional<int> v = column ? column(QString::fromLatin1(name)) : std::nullopt;
        return v.value_or(0);
    };
    // The value must equal grants exactly: Doss at 1 does not give Folders, whose row asks for 2.
    // For the locks only 0 counts: Pmpa at 0 sets bit 1 << 2 = 4 for Costs, and any other value
    // leaves it open.
    for (const RightColumn &c : kRightColumns) {
        if (flagged(c) && value(c.column) == c.grants)
            r.granted_ |= bit(c.right);
        if (c.lock != Lock::None && value(c.column) == 0)
            r.locked_ |= bit(c.lock);
    }
    return r;
}

bool UserRights::locked(Lock lock) const { return lock != Lock::None && (locked_ & bit(lock)) != 0; }

bool UserRights::allows(Right r) const
{
    if (r == Right::Always || userType_ == UserType::Administrator)
        return true;
    // No row grants this right, so forUser() never sets its bit; the type alone decides it, just
    // above.
    if (r == Right::Administrator)
        return false;
    return (granted_ & bit(r)) != 0;
}

bool UserRights::allows(DashboardButton b) const
{
    switch (b) {
    // Both conditions are needed: a user with Quotes whose costs are locked is refused.
    case DashboardButton::Proforma: return allows(Right::Quotes) && costsVisible();
    case DashboardButton::Excel: return allows(Right::Administrator);
    case DashboardButton::CustomersDue: return allows(Right::Customers);
    case DashboardButton::SuppliersDue: return allows(Right::Suppliers);
    }
    return false;
}

namespace {

// The fields of an entry screen holding each value a right may lock: in the line grid, then in
// the header.
QStringList lineFieldsOf(EntryValue v)
{
    switch (v) {
    case EntryValue::Packages: return {tbl::BonsLig::Colis, tbl::BonsLig::Vrac};
    case EntryValue::Price: return {tbl::BonsLig::Prix};
    case EntryValue::LineDiscount: return {tbl::BonsLig::Rms};
    // The document discount has no column in the line grid; headerFieldsOf() gives its fields.
    case EntryValue::DocumentDiscount: return {};
    }
    return {};
}

QStringList headerFieldsOf(EntryValue v)
{
    // "Remise :", "Remise Globale" and the second "Remise Globale", right of the amount with taxes.
    return v == EntryValue::DocumentDiscount ? QStringList {tbl::Bons::Esc, tbl::Bons::MontEscom, tbl::Bons::Escttc}
                                             : QStringList {};
}

// The values a right may lock on a side, in the order of their columns.
std::span<const EntryValue> governedValues(LineGrid side)
{
    // The arrays are static because the returned span only points at them; a local array would be
    // gone once the function returns.
    static constexpr EntryValue purchase[] = {EntryValue::Packages, EntryValue::Price};
    static constexpr EntryValue sale[] = {EntryValue::Packages, EntryValue::Price, EntryValue::LineDiscount,
                                          EntryValue::DocumentDiscount};
    // Packages is not a value of the counter, yet its lock still matters there, through the price
    // (see valueLocks()).
    static constexpr EntryValue counter[] = {EntryValue::Price, EntryValue::LineDiscount, EntryValue::DocumentDiscount};
    switch (side) {
    case LineGrid::Purchase: return purchase;
    case LineGrid::Sale: return sale;
    case LineGrid::Counter: return counter;
    }
    return {};
}

// The locks that keep `value` from being written on `side`: any of them locked locks it.
std::span<const Lock> valueLocks(EntryValue value, LineGrid side)
{
    static constexpr Lock packages[] = {Lock::Packages};
    static constexpr Lock prices[] = {Lock::Prices};
    static constexpr Lock both[] = {Lock::Packages, Lock::Prices};
    const auto governed = governedValues(side);
    // A value that is not governed on this side has no locks, so mayChange() lets everyone write
    // it. A line discount on a purchase, for example, stays open even with Prices locked.
    if (std::find(governed.begin(), governed.end(), value) == governed.end())
        return {};
    switch (value) {
    case EntryValue::Packages: return packages;
    // On the counter grid both rights lock the unit price.
    case EntryValue::Price: return side == LineGrid::Counter ? std::span<const Lock>(both) : prices;
    case EntryValue::LineDiscount:
    case EntryValue::DocumentDiscount: return prices;
    }
    return {};
}

} // namespace

bool UserRights::mayChange(EntryValue value, LineGrid side) const
{
    const auto locks = valueLocks(value, side);
    // One closed lock is enough to refuse, and an empty list refuses nothing. At the counter,
    // Price is refused if either Packages or Prices is locked.
    return std::none_of(locks.begin(), locks.end(), [this](Lock l) { return locked(l); });
}

std::vector<Lock> UserRights::locksOf(LineGrid side)
{
    // Several values share a lock, so they are gathered as bits first. For the counter, Price
    // gives 16 and 32 and the discounts 32 again: 48 in all, hence each lock once.
    std::uint32_t bits = 0;
    for (EntryValue v : governedValues(side))
        for (Lock l : valueLocks(v, side))
            bits |= bit(l);
    return locksIn(bits);
}

QStringList UserRights::lockedLineFields(LineGrid grid) const
{
    // With only Prices locked, a sale gives Prix and Rms, while a purchase gives Prix alone.
    QStringList fields;
    for (EntryValue v : governedValues(grid))
        if (!mayChange(v, grid))
            fields << lineFieldsOf(v);
    return fields;
}

QStringList UserRights::lockedHeaderFields(LineGrid grid) const
{
    QStringList fields;
    for (EntryValue v : governedValues(grid))
        if (!mayChange(v, grid))
            fields << headerFieldsOf(v);
    return fields;
}

QStringList UserRights::governedLineFields(LineGrid grid)
{
    // No user comes into this: it is the full set, so a screen can reopen the fields missing from
    // lockedLineFields().
    QStringList fields;
    for (EntryValue v : governedValues(grid))
        fields << lineFieldsOf(v);
    return fields;
}

QStringList UserRights::governedHeaderFields(LineGrid grid)
{
    QStringList fields;
    for (EntryValue v : governedValues(grid))
        fields << headerFieldsOf(v);
    return fields;
}

const QStringList &UserRights::marginEdits()
{
    static const QStringList names {QStringLiteral("MARGE1"), QStringLiteral("MARGE2"), QStringLiteral("MARGE3"),
                                    QStringLiteral("MARGE4")};
    return names;
}

QStringList UserRights::columns()
{
    QStringList names;
    for (const RightColumn &c : kRightColumns) {
        // The date columns and Tvatimbre have neither a command right nor a lock, so they are left
        // out and their readers must fetch them on their own.
        if (flagged(c) || c.lock != Lock::None)
            names << QString::fromLatin1(c.column);
    }
    return names;
}

namespace {

// The property of a screen holding the locks it has applied, one bit per Lock.
constexpr const char *kLocksApplied = "gcLocksApplied";

} // namespace

void noteLockApplied(QObject *screen, Lock lock)
{
    if (!screen || lock == Lock::None)
        return;
    // A property not yet set reads as 0, so the first note needs no setup. The new bit is added to
    // the earlier ones, and noting a lock twice changes nothing.
    screen->setProperty(kLocksApplied, screen->property(kLocksApplied).toUInt() | bit(lock));
}

std::vector<Lock> locksAppliedBy(const QObject *screen)
{
    return locksIn(screen ? screen->property(kLocksApplied).toUInt() : 0);
}

} // namespace gc::core
