/*
 * Builds row sources from literal tables, turns the rows of a dataset into comparable text and
 * records the events a dataset fires. memoryRows declares the columns before it adds the rows.
 * column walks an open dataset from first to eof, and names joins such a list into one string, so
 * that a test compares a whole column with a literal like 1,null,3. EventLog hooks itself onto a
 * dataset with watch.
 */
#pragma once
// In-memory datasets for the dataset tests: rows given as a table, events recorded in order.

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/errors.h"
#include "platform/db/rowsource.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>

namespace gc::db::testing {

struct Column {
    const char *name;
    ValueType type;
};

inline std::shared_ptr<MemoryRowSource> memoryRows(std::initializer_list<Column> columns,
                                                   std::initializer_list<std::vector<Value>> rows)
{
    auto src = std::make_shared<MemoryRowSource>();
    for (const Column &c : columns)
        src->addColumn(QString::fromLatin1(c.name), c.type);
    for (const auto &r : rows)
        src->addRow(r);
    return src;
}

// The values of one field over the visible rows, in order; leaves the cursor on the last row.
inline std::vector<Value> column(Dataset &ds, const QString &field)
{
    std::vector<Value> out;
    for (ds.first(); !ds.eof(); ds.next())
        out.push_back(ds.fieldByName(field).value());
    return out;
}

inline std::vector<Value> ints(std::initializer_list<int> v)
{
    std::vector<Value> out;
    for (int i : v)
        out.emplace_back(i);
    return out;
}

inline QString names(const std::vector<Value> &values)
{
    QStringList s;
    for (const Value &v : values)
        s << (v.isNull() ? QStringLiteral("null") : v.toString());
    return s.join(QLatin1Char(','));
}

// Records the dataset events in the order they fire.
struct EventLog {
    QStringList events;
    void watch(Dataset &ds)
    {
        // Each handler keeps only the pointer and converts the name when the event fires; the
        // names are string literals, so the pointers stay valid.
        auto rec = [this](const char *name) {
            return [this, name](Dataset &) { events << QString::fromLatin1(name); };
        };
        ds.beforeOpen = rec("BeforeOpen");
        ds.afterOpen = rec("AfterOpen");
        ds.afterClose = rec("AfterClose");
        ds.beforeInsert = rec("BeforeInsert");
        ds.onNewRecord = rec("OnNewRecord");
        ds.beforePost = rec("BeforePost");
        ds.afterPost = rec("AfterPost");
        ds.beforeDelete = rec("BeforeDelete");
        ds.afterDelete = rec("AfterDelete");
        ds.beforeRefresh = rec("BeforeRefresh");
        ds.afterRefresh = rec("AfterRefresh");
        ds.afterScroll = rec("AfterScroll");
    }
    // Reading empties the log, so a call returns only what fired since the one before. Call it
    // once and drop the result to discard the events of a preparation step.
    QString take()
    {
        const QString s = events.join(QLatin1Char(' '));
        events.clear();
        return s;
    }
};

} // namespace gc::db::testing
