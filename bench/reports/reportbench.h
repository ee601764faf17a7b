#pragma once
// The two halves of a report benchmark over a period: the report from its driver's command to its
// last page prepared, and the raw SQL of the same rows fetched to the last value.

#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "reports/base/drivers.h"

#include <QDate>
#include <benchmark/benchmark.h>
#include <utility>
#include <vector>

namespace gcbench {

// Reads every row of `sql` on `c`, with the period as DT1/DT2 where it names them (and the
// extra parameters), every value; the rows read.
inline int fetchEveryRow(gc::db::Connection &c, const QString &sql, const QDate &from, const QDate &to,
                         const std::vector<std::pair<QString, gc::db::Value>> &params = {})
{
    gc::db::Transaction tx(c);
    tx.setReadOnly(true);
    gc::db::Statement s(c, &tx);
    s.setSql(sql);
    if (s.hasParam(QStringLiteral("DT1")))
        s.setParam(QStringLiteral("DT1"), from);
    if (s.hasParam(QStringLiteral("DT2")))
        s.setParam(QStringLiteral("DT2"), to);
    for (const auto &[name, value] : params)
        s.setParam(name, value);
    s.open();
    int rows = 0;
    while (s.fetch()) {
        for (const gc::db::Value &v : s.row())
            benchmark::DoNotOptimize(v);
        ++rows;
    }
    s.close();
    tx.commit();
    return rows;
}

// Runs a report's driver once per iteration; `pagesPrepared` is set by the report output the
// benchmark installed, and a run that prepared no page is an error.
inline void runReportDriver(benchmark::State &state, void (*driver)(gc::reports::ReportContext &),
                            gc::reports::ReportContext &ctx, int &pagesPrepared)
{
    for (auto _ : state) {
        pagesPrepared = 0;
        driver(ctx);
        if (pagesPrepared == 0)
            state.SkipWithError("no page prepared");
    }
    state.counters["pages"] = pagesPrepared;
}

} // namespace gcbench
