#include "core/session/rights.h"

#include <algorithm>
#include <string_view>

namespace gc::core {

namespace {

static_assert(unsigned(Right::Count) <= 32, "one bit per right in UserRights::granted_");

constexpr std::uint32_t bit(Right r) { return std::uint32_t(1) << unsigned(r); }

// The columns that lock parts of the screens when they are 0.
constexpr const char *kInitialStock = "STOCK_INI";
constexpr const char *kCosts = "PMPA";
constexpr const char *kMovements = "BANQUECAISE";
constexpr const char *kPackages = "EXCEL";
constexpr const char *kPrices = "ETATCONS";
// The columns of the date rights.
constexpr const char *kDocumentDate = "CLIENTSLISTE";
constexpr const char *kSettlementDate = "FOURNISLISTE";

using R = Right;
constexpr RightColumn kRightColumns[] = {
    // The boxes of the users screen, two a row.
    {R::Articles, "BALANCE", "ARTICLES"},
    {R::Always, kMovements, "Mouvements"},
    {R::Always, kCosts, "Prix d'Achat"},
    {R::Always, kInitialStock, "STOCK_INI"},
    {R::Customers, "CLIENTS", "CLIENTS"},
    {R::Suppliers, "FOURNIS", "FOURNIS"},
    {R::Purchases, "ACHATSJOUR", "ACHATS"},
    {R::Sales, "VENTESJOUR", "VENTES"},
    {R::Counter, "DETAILSJOUR", "COMPTOIR"},
    {R::DeliveryNotes, "ETAT104", "FACTURES"},
    {R::Quotes, "ETAT60", "PROFORMAS"},
    {R::Journals, "JOURNEAUX", "Journaux"},
    {R::DailyReport, "RECETTE", "Rapp journalier"},
    {R::Expenses, "FRAIS", "FRAIS"},
    {R::Archives, "ARCHIVES", "ARCHIVES"},
    {R::Always, "TVATIMBRE", "Privé", 5}, // sees only their own sales (core/privacy.h)
    {R::Always, kPackages, "Colisage"},
    {R::Always, kPrices, "Prix de vente"},
    {R::Always, kDocumentDate, "Date du bon"},      // changes the date and number of a document
    {R::Always, kSettlementDate, "Date Versement"}, // changes the date of a settlement
    // No box.
    {R::Folders, "DOSS", nullptr, 2},
    // Not read by this program; kept, and cleared for a new user.
    {R::Always, "SOCIETE"},
    {R::Always, "UTILISATEURS"},
    {R::Always, "BACUPRESTOR"},
    {R::Always, "CLOTURE"},
    {R::Always, "INVENTAIR"},
    {R::Always, "NEWACHATS"},
    {R::Always, "ACHATSVALID"},
    {R::Always, "NEWVENTES"},
    {R::Always, "VENTESVALID"},
    {R::Always, "NEWDETAILS"},
    {R::Always, "DETAILSVALID"},
    {R::Always, "CREANCEDETTE"},
};

// A row read at sign-in for a command right.
constexpr bool flagged(const RightColumn &c) { return c.right != Right::Always && c.right != Right::Administrator; }

} // namespace

std::span<const RightColumn> rightColumns() { return kRightColumns; }

RightColumn rightColumn(Right r)
{
    for (const RightColumn &c : kRightColumns) {
        if (c.right == r && flagged(c))
            return c;
    }
    return {};
}

RightColumn dateRightColumn(DateRight r)
{
    const std::string_view column = r == DateRight::Document ? kDocumentDate : kSettlementDate;
    for (const RightColumn &c : kRightColumns) {
        if (c.column == column)
            return c;
    }
    return {};
}

bool mayChangeDate(DateRight r, bool administrator, const std::function<std::optional<int>(const QString &)> &column)
{
    if (administrator)
        return true;
    const RightColumn c = dateRightColumn(r);
    const std::optional<int> v = column && c.column ? column(QString::fromLatin1(c.column)) : std::nullopt;
    return v == c.grants;
}

UserRights UserRights::forUser(UserType userType, const std::function<std::optional<int>(const QString &)> &column)
{
    UserRights r;
    r.userType_ = userType;
    if (userType == UserType::Administrator)
        return r;
    const auto value = [&](const char *name) {
        const std::optional<int> v = column ? column(QString::fromLatin1(name)) : std::nullopt;
        return v.value_or(0);
    };
    for (const RightColumn &c : kRightColumns) {
        if (flagged(c) && value(c.column) == c.grants)
            r.granted_ |= bit(c.right);
    }
    r.initialStock_ = value(kInitialStock) != 0;
    r.costs_ = value(kCosts) != 0;
    r.movements_ = value(kMovements) != 0;
    r.packages_ = value(kPackages) != 0;
    r.prices_ = value(kPrices) != 0;
    return r;
}

bool UserRights::allows(Right r) const
{
    if (r == Right::Always || userType_ == UserType::Administrator)
        return true;
    if (r == Right::Administrator)
        return false;
    return (granted_ & bit(r)) != 0;
}

bool UserRights::allows(DashboardButton b) const
{
    switch (b) {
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
    case EntryValue::Packages: return {QStringLiteral("COLIS"), QStringLiteral("VRAC")};
    case EntryValue::Price: return {QStringLiteral("PRIX")};
    case EntryValue::LineDiscount: return {QStringLiteral("RMS")};
    case EntryValue::DocumentDiscount: return {};
    }
    return {};
}

QStringList headerFieldsOf(EntryValue v)
{
    return v == EntryValue::DocumentDiscount ? QStringList {QStringLiteral("ESC"), QStringLiteral("MONT_ESCOM")}
                                             : QStringList {};
}

// The values a right may lock on a side, in the order of their columns.
std::span<const EntryValue> governedValues(LineGrid side)
{
    static constexpr EntryValue purchase[] = {EntryValue::Packages, EntryValue::Price};
    static constexpr EntryValue sale[] = {EntryValue::Packages, EntryValue::Price, EntryValue::LineDiscount,
                                          EntryValue::DocumentDiscount};
    static constexpr EntryValue counter[] = {EntryValue::Price, EntryValue::LineDiscount, EntryValue::DocumentDiscount};
    switch (side) {
    case LineGrid::Purchase: return purchase;
    case LineGrid::Sale: return sale;
    case LineGrid::Counter: return counter;
    }
    return {};
}

} // namespace

bool UserRights::mayChange(EntryValue value, LineGrid side) const
{
    const auto governed = governedValues(side);
    if (std::find(governed.begin(), governed.end(), value) == governed.end())
        return true;
    switch (value) {
    case EntryValue::Packages: return packages_;
    // On the counter grid both rights lock the unit price.
    case EntryValue::Price: return side == LineGrid::Counter ? packages_ && prices_ : prices_;
    case EntryValue::LineDiscount:
    case EntryValue::DocumentDiscount: return prices_;
    }
    return true;
}

QStringList UserRights::lockedLineFields(LineGrid grid) const
{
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
        if (flagged(c))
            names << QString::fromLatin1(c.column);
    }
    for (const char *c : {kInitialStock, kCosts, kMovements, kPackages, kPrices})
        names << QString::fromLatin1(c);
    return names;
}

} // namespace gc::core
