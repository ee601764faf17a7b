// The right columns of a new users database are those of the rights table, no more and no
// fewer: a row whose column the creation script lacks could never be stored, and a column the
// table lacks would have no box and would not be cleared for a new user.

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
    QStringList created = gc::test::queryRows(users, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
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

} // namespace
