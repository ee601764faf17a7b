#pragma once
// The measured part of P10 and P10Y: the inventory list at a date, from the list's choice to its
// last page prepared.

#include "core/data.h"
#include "reports/stock/stock.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace gcbench {

// The inventory at `date` of every article, grouped by family level 1, negative stocks
// included, as the stock list's choice makes it; the pages of the last one as a counter.
inline void inventoryList(benchmark::State &state, gc::core::TData1 &data, const QDate &date, const QDate &today)
{
    int pages = 0;
    for (auto _ : state) {
        gc::reports::TInv1 form(data);
        gc::reports::InventoryChoice c;
        c.date = date;
        c.today = today;
        c.group = 1;
        c.negatives = true;
        form.prepare(c);
        form.layout().prepare();
        pages = form.layout().pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}

} // namespace gcbench
