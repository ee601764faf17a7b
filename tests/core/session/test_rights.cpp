// The rights of a user: which commands each right column grants, the locks of the article
// screens and line grids, the dates they may change, and that nothing of one user carries over
// to the next.

#include "core/session/rights.h"

#include <QHash>
#include <QObject>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using gc::core::LineGrid;
using gc::core::Right;
using gc::core::UserRights;
using gc::core::UserType;

namespace {

// A USERS row as the rights read it: nothing for a column it lacks.
std::function<std::optional<int>(const QString &)> columnsOf(const QHash<QString, int> &row)
{
    return [&row](const QString &column) -> std::optional<int> {
        if (!row.contains(column))
            return std::nullopt;
        return row.value(column);
    };
}

UserRights rightsOf(UserType type, const QHash<QString, int> &row) { return UserRights::forUser(type, columnsOf(row)); }

QHash<QString, int> everyColumn(int value)
{
    QHash<QString, int> row;
    for (const QString &c : UserRights::columns())
        row.insert(c, value);
    return row;
}

// The rights a column of USERS grants, with the column.
std::vector<gc::core::RightColumn> flaggedRights()
{
    std::vector<gc::core::RightColumn> out;
    for (const gc::core::RightColumn &c : gc::core::rightColumns()) {
        if (c.right != Right::Always)
            out.push_back(c);
    }
    return out;
}

TEST(UserRights, AnAdministratorMayDoEverythingWhateverTheRow)
{
    const UserRights r = rightsOf(UserType::Administrator, everyColumn(0));
    for (const auto &c : flaggedRights())
        EXPECT_TRUE(r.allows(c.right)) << c.column;
    EXPECT_TRUE(r.allows(Right::Administrator));
    EXPECT_TRUE(r.allows(Right::Folders));
    EXPECT_TRUE(r.initialStockEnabled());
    EXPECT_TRUE(r.costsVisible());
    EXPECT_TRUE(r.movementsEnabled());
    for (LineGrid side : {LineGrid::Purchase, LineGrid::Sale, LineGrid::Counter}) {
        EXPECT_TRUE(r.lockedLineFields(side).isEmpty());
        EXPECT_TRUE(r.lockedHeaderFields(side).isEmpty());
    }
    EXPECT_FALSE(r.listedPricesOnly());
    EXPECT_EQ(r, UserRights::administrator());
}

// Each right column grants its own right and no other, for both user types that are not
// administrators; a missing or null column counts as 0.
TEST(UserRights, EachColumnGrantsItsOwnRightOnly)
{
    for (const UserType type : {UserType::Sales, UserType::Storekeeper}) {
        for (const auto &granted : flaggedRights()) {
            QHash<QString, int> row = everyColumn(0);
            row.insert(QString::fromLatin1(granted.column), granted.grants);
            const UserRights r = rightsOf(type, row);
            for (const auto &c : flaggedRights())
                EXPECT_EQ(r.allows(c.right), c.right == granted.right)
                    << code(type) << " " << granted.column << " " << c.column;
            EXPECT_FALSE(r.allows(Right::Administrator));
            EXPECT_TRUE(r.allows(Right::Always));
        }
        const UserRights none = rightsOf(type, {});
        for (const auto &c : flaggedRights())
            EXPECT_FALSE(none.allows(c.right));
    }
}

TEST(UserRights, OnlyTheExactValueGrants)
{
    struct Case {
        const char *column;
        int value;
        Right right;
        bool granted;
    };
    const Case cases[] = {
        {"DOSS", 2, Right::Folders, true},       {"DOSS", 1, Right::Folders, false},
        {"DOSS", 3, Right::Folders, false},      {"CLIENTS", 1, Right::Customers, true},
        {"CLIENTS", 2, Right::Customers, false}, {"CLIENTS", -1, Right::Customers, false},
    };
    for (const Case &c : cases) {
        const UserRights r = rightsOf(UserType::Sales, {{QString::fromLatin1(c.column), c.value}});
        EXPECT_EQ(r.allows(c.right), c.granted) << c.column << "=" << c.value;
    }
}

TEST(UserRights, LocksOfTheScreens)
{
    struct Case {
        const char *zeroed; // the column left at 0, every other one at 1
        bool initialStock, costs, movements;
        QStringList purchase, sale, counter; // the line fields locked
        QStringList header;                  // the header fields locked on the sales side and at the counter
    };
    const QStringList discount {"ESC", "MONT_ESCOM", "ESCTTC"};
    const Case cases[] = {
        {"", true, true, true, {}, {}, {}, {}},
        {"STOCK_INI", false, true, true, {}, {}, {}, {}},
        {"PMPA", true, false, true, {}, {}, {}, {}},
        {"BANQUECAISE", true, true, false, {}, {}, {}, {}},
        {"EXCEL", true, true, true, {"COLIS", "VRAC"}, {"COLIS", "VRAC"}, {"PRIX"}, {}},
        // Without "Prix de vente" a discount is locked like the price, on the sales side only.
        {"ETATCONS", true, true, true, {"PRIX"}, {"PRIX", "RMS"}, {"PRIX", "RMS"}, discount},
    };
    for (const Case &c : cases) {
        QHash<QString, int> row = everyColumn(1);
        if (*c.zeroed)
            row.insert(QString::fromLatin1(c.zeroed), 0);
        const UserRights r = rightsOf(UserType::Storekeeper, row);
        EXPECT_EQ(r.initialStockEnabled(), c.initialStock) << c.zeroed;
        EXPECT_EQ(r.costsVisible(), c.costs) << c.zeroed;
        EXPECT_EQ(r.movementsEnabled(), c.movements) << c.zeroed;
        EXPECT_EQ(r.lockedLineFields(LineGrid::Purchase), c.purchase) << c.zeroed;
        EXPECT_EQ(r.lockedLineFields(LineGrid::Sale), c.sale) << c.zeroed;
        EXPECT_EQ(r.lockedLineFields(LineGrid::Counter), c.counter) << c.zeroed;
        EXPECT_TRUE(r.lockedHeaderFields(LineGrid::Purchase).isEmpty()) << c.zeroed;
        EXPECT_EQ(r.lockedHeaderFields(LineGrid::Sale), c.header) << c.zeroed;
        EXPECT_EQ(r.lockedHeaderFields(LineGrid::Counter), c.header) << c.zeroed;
        EXPECT_EQ(r.listedPricesOnly(), !c.header.isEmpty()) << c.zeroed;
        // What is locked is what the rule says may not be changed, and it is among what a right governs.
        for (LineGrid side : {LineGrid::Purchase, LineGrid::Sale, LineGrid::Counter}) {
            for (const QString &f : r.lockedLineFields(side))
                EXPECT_TRUE(UserRights::governedLineFields(side).contains(f)) << c.zeroed << " " << f.toStdString();
            for (const QString &f : r.lockedHeaderFields(side))
                EXPECT_TRUE(UserRights::governedHeaderFields(side).contains(f)) << c.zeroed << " " << f.toStdString();
        }
    }
    const UserRights both = rightsOf(UserType::Sales, everyColumn(0));
    EXPECT_EQ(both.lockedLineFields(LineGrid::Purchase), (QStringList {"COLIS", "VRAC", "PRIX"}));
    EXPECT_EQ(both.lockedLineFields(LineGrid::Sale), (QStringList {"COLIS", "VRAC", "PRIX", "RMS"}));
    EXPECT_EQ(both.lockedLineFields(LineGrid::Counter), (QStringList {"PRIX", "RMS"}));
}

// The locks an entry screen notes as applied for a side are those its values depend on: a user
// with only that lock's column at 0 may not change some value of the side exactly when the lock
// is among them.
TEST(UserRights, TheLocksOfASideAreThoseItsValuesDependOn)
{
    using gc::core::EntryValue;
    using gc::core::Lock;
    for (const auto &c : gc::core::rightColumns()) {
        if (c.lock == Lock::None)
            continue;
        QHash<QString, int> row = everyColumn(1);
        row.insert(QString::fromLatin1(c.column), 0);
        const UserRights r = rightsOf(UserType::Sales, row);
        EXPECT_TRUE(r.locked(c.lock)) << c.column;
        for (LineGrid side : {LineGrid::Purchase, LineGrid::Sale, LineGrid::Counter}) {
            bool anyLocked = false;
            for (EntryValue v :
                 {EntryValue::Packages, EntryValue::Price, EntryValue::LineDiscount, EntryValue::DocumentDiscount})
                anyLocked = anyLocked || !r.mayChange(v, side);
            const std::vector<Lock> locks = UserRights::locksOf(side);
            EXPECT_EQ(anyLocked, std::find(locks.begin(), locks.end(), c.lock) != locks.end())
                << c.column << " " << int(side);
        }
    }
}

// A screen keeps every lock it has applied, each once, whatever applied it later.
TEST(UserRights, AScreenSaysEveryLockItApplied)
{
    using gc::core::Lock;
    QObject screen;
    EXPECT_TRUE(gc::core::locksAppliedBy(&screen).empty());
    for (Lock l : {Lock::Prices, Lock::Costs, Lock::Prices, Lock::None})
        gc::core::noteLockApplied(&screen, l);
    gc::core::noteLockApplied(nullptr, Lock::Movements);
    EXPECT_EQ(gc::core::locksAppliedBy(&screen), (std::vector<Lock> {Lock::Costs, Lock::Prices}));
    EXPECT_TRUE(gc::core::locksAppliedBy(nullptr).empty());
}

// Every right a command may be subject to is granted by exactly one column, and no column is
// listed twice: a right left out could never be given to anyone but an administrator.
TEST(UserRights, EveryRightHasItsOneColumn)
{
    for (int i = 0; i < int(Right::Count); ++i) {
        const Right right = Right(i);
        if (right == Right::Always)
            continue; // the columns that grant no command
        int rows = 0;
        for (const auto &c : gc::core::rightColumns())
            rows += c.right == right;
        EXPECT_EQ(rows, right != Right::Administrator ? 1 : 0) << i;
    }
    // Every lock likewise, set by one column that grants no command.
    for (int i = int(gc::core::Lock::None) + 1; i < int(gc::core::Lock::Count); ++i) {
        int rows = 0;
        for (const auto &c : gc::core::rightColumns()) {
            if (c.lock == gc::core::Lock(i)) {
                ++rows;
                EXPECT_EQ(c.right, Right::Always) << c.column;
            }
        }
        EXPECT_EQ(rows, 1) << i;
    }
    QStringList columns;
    for (const auto &c : gc::core::rightColumns()) {
        ASSERT_TRUE(c.column);
        EXPECT_FALSE(columns.contains(QString::fromLatin1(c.column))) << c.column;
        columns << QString::fromLatin1(c.column);
    }
    for (const QString &c : UserRights::columns())
        EXPECT_TRUE(columns.contains(c)) << c.toStdString();
}

// A date is changed by an administrator whatever their row, by another user only with the value
// that grants it in that date's own column: the other date's column, another value, a missing or
// null column grant nothing. Each date right has its box on the users screen.
TEST(UserRights, DateRightsComeFromTheirOwnColumn)
{
    using gc::core::DateRight;
    struct Case {
        DateRight right;
        bool administrator;
        QHash<QString, int> row;
        bool may;
    };
    const Case cases[] = {
        {DateRight::Document, true, {}, true},
        {DateRight::Settlement, true, everyColumn(0), true},
        {DateRight::Document, false, {{"CLIENTSLISTE", 1}}, true},
        {DateRight::Settlement, false, {{"FOURNISLISTE", 1}}, true},
        {DateRight::Document, false, {{"CLIENTSLISTE", 0}}, false},
        {DateRight::Document, false, {{"CLIENTSLISTE", 2}}, false},
        {DateRight::Settlement, false, {{"FOURNISLISTE", -1}}, false},
        {DateRight::Document, false, {}, false},
        {DateRight::Document, false, {{"FOURNISLISTE", 1}}, false},
        {DateRight::Settlement, false, {{"CLIENTSLISTE", 1}}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(gc::core::mayChangeDate(c.right, c.administrator, columnsOf(c.row)), c.may)
            << int(c.right) << " " << c.administrator << " " << c.row.size();
    }
    EXPECT_FALSE(gc::core::mayChangeDate(DateRight::Document, false, {}));
    for (DateRight r : {DateRight::Document, DateRight::Settlement}) {
        const gc::core::RightColumn c = gc::core::dateRightColumn(r);
        ASSERT_TRUE(c.column) << int(r);
        EXPECT_TRUE(c.caption) << c.column;
    }
}

} // namespace
