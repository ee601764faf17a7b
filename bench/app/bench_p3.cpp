// P3: opening the sales list on the five-year folder, as far as its first screen of rows: the
// documents dataset of sales opened through the data module (its calculated and
// looked-up fields) and a screen's worth of rows read as the list's grid reads them, against the raw fetch of the same
// first page through a cursor on the same query. Prints "P3 <ratio>" last, the ratio of the medians of five
// repetitions.
#include "core/data.h"
#include "core/database/installation.h"
#include "platform/db/statement.h"

#include "bench/bigfolder.h"
#include "bench/freshfolder.h"
#include "bench/ratio.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

constexpr int kPage = 30; // rows of the list on one screen

gc::core::TData1 *data = nullptr;

void BM_SalesListOpen(benchmark::State &state)
{
    gc::db::Dataset &sales = data->VENTES;
    for (auto _ : state) {
        state.PauseTiming();
        sales.close();
        state.ResumeTiming();
        sales.open();
        // The grid reads the rows it shows without moving the cursor (no scroll, no details).
        int n = 0;
        const auto readAll = [&] {
            for (gc::db::Field *f : sales.fields())
                benchmark::DoNotOptimize(f->value());
        };
        while (n < kPage && sales.readRow(n, readAll))
            ++n;
        benchmark::DoNotOptimize(n);
    }
}

void BM_RawFirstPage(benchmark::State &state)
{
    const QString sql = data->VENTES.sql();
    for (auto _ : state) {
        gc::db::Statement s(data->FBConnection1);
        s.setSql(sql);
        for (const QString &name : s.paramNames())
            s.setParam(name, data->VENTES.param(name));
        s.open();
        int n = 0;
        while (n < kPage && s.fetch())
            ++n;
        s.close();
        benchmark::DoNotOptimize(n);
    }
}

BENCHMARK(BM_SalesListOpen)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_RawFirstPage)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!gcbench::setUpBigFolder())
        return 1;
    return gcbench::withDataModule([&](gc::core::TData1 &d) {
        gcbench::openFolder(gcbench::bigFolderRoot(), d);
        data = &d;
        return gcbench::runWithRatio(argc, argv, "P3", "BM_SalesListOpen", "BM_RawFirstPage");
    });
}
