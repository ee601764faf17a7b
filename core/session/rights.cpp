#include "core/session/rights.h"

namespace gc::core {

namespace {

constexpr Right kFlagged[] = {Right::Folders, Right::Articles, Right::Customers, Right::Suppliers,
                              Right::Purchases, Right::Sales, Right::Counter, Right::DeliveryNotes,
                              Right::Quotes, Right::Journals, Right::DailyReport, Right::Expenses,
                              Right::Archives};

constexpr std::uint32_t bit(Right r) { return std::uint32_t(1) << unsigned(r); }

// The columns that lock parts of the screens when they are 0.
constexpr const char *kInitialStock = "STOCK_INI";
constexpr const char *kCosts = "PMPA";
constexpr const char *kMovements = "BANQUECAISE";
constexpr const char *kPackages = "EXCEL";
constexpr const char *kPrices = "ETATCONS";

} // namespace

RightColumn rightColumn(Right r)
{
    switch (r) {
    case Right::Always:
    case Right::Administrator: return {};
    case Right::Folders: return {"DOSS", 2};
    case Right::Articles: return {"BALANCE", 1};
    case Right::Customers: return {"CLIENTS", 1};
    case Right::Suppliers: return {"FOURNIS", 1};
    case Right::Purchases: return {"ACHATSJOUR", 1};
    case Right::Sales: return {"VENTESJOUR", 1};
    case Right::Counter: return {"DETAILSJOUR", 1};
    case Right::DeliveryNotes: return {"ETAT104", 1};
    case Right::Quotes: return {"ETAT60", 1};
    case Right::Journals: return {"JOURNEAUX", 1};
    case Right::DailyReport: return {"RECETTE", 1};
    case Right::Expenses: return {"FRAIS", 1};
    case Right::Archives: return {"ARCHIVES", 1};
    }
    return {};
}

UserRights UserRights::forUser(int userType, const std::function<std::optional<int>(const QString &)> &column)
{
    UserRights r;
    r.userType_ = userType;
    if (userType == 0)
        return r;
    const auto value = [&](const char *name) {
        const std::optional<int> v = column ? column(QString::fromLatin1(name)) : std::nullopt;
        return v.value_or(0);
    };
    for (Right right : kFlagged) {
        const RightColumn c = rightColumn(right);
        if (value(c.column) == c.grants)
            r.granted_ |= bit(right);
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
    if (r == Right::Always || userType_ == 0)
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

QStringList UserRights::lockedLineFields(LineGrid grid) const
{
    QStringList fields;
    switch (grid) {
    case LineGrid::PurchaseOrSale:
        if (!packages_)
            fields << QStringLiteral("COLIS") << QStringLiteral("VRAC");
        if (!prices_)
            fields << QStringLiteral("PRIX");
        break;
    case LineGrid::Counter:
        // On the counter grid both rights lock the unit price.
        if (!packages_ || !prices_)
            fields << QStringLiteral("PRIX");
        break;
    }
    return fields;
}

const QStringList &UserRights::articlePanels()
{
    static const QStringList names{QStringLiteral("Panel_INI"), QStringLiteral("Panel_PMP")};
    return names;
}

const QStringList &UserRights::marginEdits()
{
    static const QStringList names{QStringLiteral("MARGE1"), QStringLiteral("MARGE2"), QStringLiteral("MARGE3"),
                                   QStringLiteral("MARGE4")};
    return names;
}

QStringList UserRights::columns()
{
    QStringList names;
    for (Right right : kFlagged)
        names << QString::fromLatin1(rightColumn(right).column);
    for (const char *c : {kInitialStock, kCosts, kMovements, kPackages, kPrices})
        names << QString::fromLatin1(c);
    return names;
}

} // namespace gc::core
