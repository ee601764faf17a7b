/*
 * Gives each test its own database file: SetUp() takes a fresh copy and attaches db to it, then
 * exec() and scalar() each run one statement there.
 */
#pragma once
// A connection to a fresh copy of the template database, for the Firebird layer's tests.

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace gc::db::testing {

inline ConnectParams embedded(const QString &path)
{
    ConnectParams p;
    p.path = path;
    return p;
}

class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = gc::test::freshDatabase();
        db.setParams(embedded(path));
        db.connect();
    }

    void exec(const QString &sql)
    {
        Statement s(db);
        s.setSql(sql);
        s.execute();
    }

    // With t given, the query runs in that transaction and sees its uncommitted work; with null,
    // the connection's default transaction serves.
    Value scalar(const QString &sql, Transaction *t = nullptr)
    {
        Statement s(db, t);
        s.setSql(sql);
        return s.scalar();
    }

    QString path;
    Connection db;
};

} // namespace gc::db::testing
