#pragma once
// The data modules' query datasets as data (core/datasets/*.cpp and core/data2.cpp; not for
// screens): a query's text, the table its posts write with its key and key generator, its
// client-side order and its master; and the open that repairs an older folder once.

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/errors.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace gc::core::datasets {

// What is left empty is not set.
struct Query {
    QStringList sql = {};                 // the SELECT, line by line
    QString table = {};                   // the table a post writes
    QString key = {};                     // its key fields, ";"-joined
    QString generator = {};               // the generator numbering a new row's `generated` field
    QString generated = key;              //   (the key unless named)
    QString index = {};                   // the client-side order, ";"-joined
    QString sqlOrder = {};                // the index the query's ORDER BY gives
    gc::db::DataSource *master = nullptr; // its parameters come from the master's current row
};

inline void setUpQuery(gc::db::Dataset &ds, const Query &q)
{
    ds.clearSql();
    for (const QString &line : q.sql)
        ds.addSql(line);
    if (!q.table.isEmpty())
        ds.setUpdatingTable(q.table);
    if (!q.key.isEmpty())
        ds.setKeyFields(q.key);
    if (!q.generator.isEmpty())
        ds.setKeyGenerator(q.generated, q.generator);
    if (q.master)
        ds.setMasterSource(q.master);
    if (!q.index.isEmpty())
        ds.setIndexFieldNames(q.index);
    if (!q.sqlOrder.isEmpty())
        ds.setSqlOrder(q.sqlOrder);
}

// Opens `dataset`; when that fails (a table or column an older folder lacks), runs `repair` and
// opens it again, whose failure passes.
inline void openRepairing(gc::db::Dataset &dataset, const std::function<void()> &repair)
{
    try {
        dataset.open();
        return;
    } catch (const gc::db::Error &) { }
    repair();
    dataset.open();
}

} // namespace gc::core::datasets
