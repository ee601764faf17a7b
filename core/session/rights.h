#pragma once
// What the signed-in user may do: the commands of the main window and the locks of the article
// screens and of the line grids of the entry screens. Computed whole from the user type and the
// user's row of USERS each time a folder is opened, so that nothing of an earlier user stays.
//
// An administrator (type 0) may do everything; the other types get what the right columns of
// their row grant (rightColumns(): 1 for a ticked box, 2 for "Dossiers") and have locked what the
// lock columns at 0 lock. The screens read the locks when they are shown; the main window also
// applies them to the screens that exist when it opens a folder.

#include "core/codes.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QObject;

namespace gc::core {

// The right a command of the main window is subject to. Each right but Always and
// Administrator has its row in rightColumns(), which says the USERS column that grants it.
enum class Right : std::uint8_t {
    Always,        // not subject to the rights
    Administrator, // administrators only
    Folders,       // "Dossiers"
    Articles,      // "&Articles"
    Customers,
    Suppliers,
    Purchases, // "Achats", "B.Com"
    Sales,
    Counter,       // "Comptoir"
    DeliveryNotes, // "Factures"
    Quotes,        // "Proformas"
    Journals,
    DailyReport, // "RAPPORT JOURNALIER"
    Expenses,
    Archives,
    Count, // the number of rights: a new right goes before it
};

// What a right column locks inside the screens of a user who is not an administrator while it
// holds 0 (or nothing): a part of a screen rather than a command. Each lock but None has its one
// row in rightColumns(); the screens that apply a lock say so (noteLockApplied()).
enum class Lock : std::uint8_t {
    None,         // locks nothing
    InitialStock, // the article screens' initial stock (Panel_INI) disabled
    Costs,        // the article screens' costs and margins (Panel_INI, Panel_PMP, MARGE1..4) hidden
    Movements,    // the article screens' movements button (SMVM) disabled
    Packages,     // the entry screens' cartons and loose units, and the counter's unit price
    Prices,       // the entry screens' unit prices and, on the sales side and at the counter, discounts
    Count,        // the number of locks: a new lock goes before it
};

// A right column of USERS: the command right its value grants a user who is not an
// administrator, or the lock its 0 sets, and its box on the users screen. A column with neither
// is read by mayChangeDate() (CLIENTSLISTE, FOURNISLISTE), by the sales privacy (TVATIMBRE), or
// by nothing.
struct RightColumn {
    Right right = Right::Always;   // the command right it grants; Always: none
    const char *column = nullptr;  // the USERS column (SMALLINT)
    const char *caption = nullptr; // its box on the users screen (UTF-8); nullptr: no box
    int grants = 1;                // the value a ticked box stores; the only one granting `right`
    Lock lock = Lock::None;        // what its 0 locks; None: nothing
};

// Every right column of USERS, in the order of the boxes of the users screen, then those
// without a box. A new right or lock is one row here (and its column in core/schema/users/).
std::span<const RightColumn> rightColumns();

// The dates a user who is not an administrator changes only with a right column of their USERS
// row. The screen concerned asks each time it is shown, not at sign-in.
enum class DateRight : std::uint8_t {
    Document,   // a document's date, time and number: "Date du bon" (CLIENTSLISTE)
    Settlement, // a settlement's date and time: "Date Versement" (FOURNISLISTE)
};

// The row of rightColumns() that grants a date right.
RightColumn dateRightColumn(DateRight r);

// Whether the user may change that date: an administrator always; another user when `column`
// (a column of their USERS row, as for UserRights::forUser) holds the value its row grants.
bool mayChangeDate(DateRight r, bool administrator, const std::function<std::optional<int>(const QString &)> &column);

// The dashboard's buttons, each subject to the rights of the command it stands for.
enum class DashboardButton : std::uint8_t {
    Proforma,     // a quote priced at the cost: "Proformas" and the cost right (PMPA)
    Excel,        // an export: "Exporter  vers EXCEL" (administrators)
    CustomersDue, // "Calculer" of the customers' dues: "Clients"
    SuppliersDue, // "Calculer" of the suppliers' dues: "Fournisseurs"
};

// The entry screens by the side their values are on, for the locks of the rights.
enum class LineGrid : std::uint8_t {
    Purchase, // purchases and purchase orders: the line grid LignesGrid
    Sale,     // sales, quotes, delivery notes, annex transfers: the line grid and the header
    Counter,  // the counter sales: the line grid and the ticket's "Remise"
};

// The values of a document a user writes on an entry screen that a right may lock.
enum class EntryValue : std::uint8_t {
    Packages,         // a line's cartons and loose units (COLIS, VRAC): "Colisage"
    Price,            // a line's unit price (PRIX): "Prix de vente"
    LineDiscount,     // a line's discount (RMS): "Prix de vente" on the sales side
    DocumentDiscount, // the document's discount (ESC, MONT_ESCOM, ESCTTC), the counter's "Remise"
};

class UserRights {
public:
    // Nobody signed in yet: nothing locked.
    UserRights() = default;

    // The rights of a user of `userType`; `column` gives the value of a right column of their
    // USERS row (nothing for a missing column or a null, both read as 0).
    static UserRights forUser(UserType userType, const std::function<std::optional<int>(const QString &)> &column);
    static UserRights administrator() { return UserRights(); }

    UserType userType() const { return userType_; }
    bool isAdministrator() const { return userType_ == UserType::Administrator; }

    // Whether a command subject to `r` may be used.
    bool allows(Right r) const;
    // Whether a button of the dashboard may be used.
    bool allows(DashboardButton b) const;

    // Whether what `lock` locks is locked for this user.
    bool locked(Lock lock) const;

    // ---- Article file and article search ----
    bool initialStockEnabled() const { return !locked(Lock::InitialStock); } // Panel_INI enabled
    bool costsVisible() const { return !locked(Lock::Costs); }               // Panel_INI, Panel_PMP, MARGE1..4 shown
    bool movementsEnabled() const { return !locked(Lock::Movements); }       // the movements button SMVM

    // ---- Values of the entry screens ----
    bool packageColumnsEditable() const { return !locked(Lock::Packages); } // "Colisage"
    bool priceColumnsEditable() const { return !locked(Lock::Prices); }     // "Prix de vente"
    // Whether this user may write `value` on an entry screen of `side`, by whatever path the
    // screen offers (its cell or box, a key and its panel, the calculator, a paste). Without
    // "Prix de vente" the price and, on the sales side and at the counter, the line and document
    // discounts are locked: a discount is a price.
    bool mayChange(EntryValue value, LineGrid side) const;
    // A document made from another by this user (a quote turned into a sale) keeps the source's
    // prices and discounts only where they are those of the price list; true when it must.
    bool listedPricesOnly() const { return locked(Lock::Prices); }
    // The locks the values of an entry screen of `side` depend on (mayChange()), in their order.
    static std::vector<Lock> locksOf(LineGrid side);
    // The fields of the line grid's columns that are read-only for this user.
    QStringList lockedLineFields(LineGrid grid) const;
    // The header fields (the document discount) that are read-only for this user.
    QStringList lockedHeaderFields(LineGrid grid) const;
    // Every field a right may lock there, so that a lock is also lifted.
    static QStringList governedLineFields(LineGrid grid);
    static QStringList governedHeaderFields(LineGrid grid);

    // The margin boxes of the article screens, shown only with the costs.
    static const QStringList &marginEdits(); // MARGE1 .. MARGE4

    // The right columns of USERS read here: the rows of rightColumns() with a command right or
    // a lock.
    static QStringList columns();

    bool operator==(const UserRights &) const = default;

private:
    UserType userType_ = UserType::Administrator;
    std::uint32_t granted_ = 0; // one bit per Right, for a user who is not an administrator
    std::uint32_t locked_ = 0;  // one bit per Lock
};

// What the screens say of the locks they apply: each place that applies a lock to a screen
// (documents/base/entryrights.h, masterdata/articles/articlerights.h) notes it on the screen each
// time, whatever the user, so that a lock no screen applies can be seen.
void noteLockApplied(QObject *screen, Lock lock);
// The locks `screen` has applied (noteLockApplied()), in their order.
std::vector<Lock> locksAppliedBy(const QObject *screen);

} // namespace gc::core
