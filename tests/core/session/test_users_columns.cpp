// The right columns of a new users database are those of the rights table, no more and no
// fewer: a row whose column the creation script lacks could never be stored, and a column the
// table lacks would have no box and would not be cleared for a new user.

#include "core/data.h"
#include "core/session/rights.h"
#include "platform/db/connection.h"
#include "tests/core/coretestsupport.h"

#include <gtest/gtest.h>

namespace {

TEST(UsersTable, HoldsEveryRightColumnOfTheTableAndNoOther)
{
    gc::test::TestInstallation inst;
    gc::db::Connection users;
    gc::test::openDatabase(users, inst.users());
    QStringList created =
        gc::test::queryRows(users, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                                  "WHERE RDB$RELATION_NAME = 'USERS'"));
    ASSERT_FALSE(created.isEmpty());
    // The user's own columns.
    for (const char *own : {"USER_ID", "LIBELET", "PASSWORD", "PASSWORD_H", "TP"})
        created.removeAll(QString::fromLatin1(own));
    QStringList table;
    for (const gc::core::RightColumn &c : gc::core::rightColumns())
        table << QString::fromLatin1(c.column);
    created.sort();
    table.sort();
    EXPECT_EQ(created, table);
}

// A users database made before a right of the table gets its column when a folder is opened,
// empty for every user.
TEST(UsersTable, AnOlderUsersDatabaseGetsTheColumnsOfNewRights)
{
    gc::test::TestInstallation inst;
    const QString newest = QString::fromLatin1(gc::core::rightColumns().front().column);
    {
        gc::db::Connection users;
        gc::test::openDatabase(users, inst.users());
        gc::test::exec(users, QStringLiteral("ALTER TABLE USERS DROP %1").arg(newest));
    }
    gc::core::TData1 data;
    gc::test::openFolder(data, gc::test::workstationHost(inst), inst.gestion());
    data.FBConnection1.close();
    data.USERSConnection.close();

    gc::db::Connection users;
    gc::test::openDatabase(users, inst.users());
    EXPECT_EQ(gc::test::queryRows(users, QStringLiteral("SELECT COUNT(*) FROM USERS WHERE %1 IS NOT NULL").arg(newest)),
              QStringList {QStringLiteral("0")});
}

} // namespace
