// P10Y: the inventory at 1 December of the folder's last year (a recent date, counted backwards
// from the stored stock) over the five-year folder, from the list's choice to its last page
// prepared, against the raw SQL sum of that month's lines per article.
// The last line is "P10Y <list time / month sum time>"; the line before it gives the figures
// alone (the stock of every article at the date, without the list) against the same sum.
#include "bench/bigfolder.h"
#include "bench/freshfolder.h"
#include "bench/ratio.h"
#include "bench/reports/inventorylist.h"

#include "core/data.h"
#include "core/database/installation.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"
#include "reports/stock/stock.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using gc::core::TData1;

TData1 *data = nullptr;
const QDate kToday = QDate::currentDate();
// The last 1 December before today.
const QDate kDate =
    QDate(kToday.year(), 12, 1) < kToday ? QDate(kToday.year(), 12, 1) : QDate(kToday.year() - 1, 12, 1);

void List(benchmark::State &state) { gcbench::inventoryList(state, *data, kDate, kToday); }
BENCHMARK(List)->Unit(benchmark::kMillisecond)->Repetitions(5);

void Figures(benchmark::State &state)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        gc::db::Transaction tx(data->FBConnection1);
        tx.setReadOnly(true);
        rows =
            gc::reports::stockAtDate(data->FBConnection1, tx, kDate, gc::reports::StockWay::Automatic, kToday).size();
        tx.commit();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(Figures)->Unit(benchmark::kMillisecond)->Repetitions(5);

void MonthSum(benchmark::State &state)
{
    int rows = 0;
    for (auto _ : state) {
        gc::db::Transaction tx(data->FBConnection1);
        tx.setReadOnly(true);
        gc::db::Statement s(data->FBConnection1, &tx);
        s.setSql(QStringLiteral("SELECT L.ART_ID, SUM(L.QUANTITE * L.AV * L.ES) FROM BONS_LIG L "
                                "WHERE L.BON_DATE >= :D1 AND L.BON_DATE <= :D2 GROUP BY L.ART_ID"));
        s.setParam(QStringLiteral("D1"), kDate);
        s.setParam(QStringLiteral("D2"), kDate.addMonths(1).addDays(-1));
        s.open();
        rows = 0;
        while (s.fetch()) {
            benchmark::DoNotOptimize(s.value(1));
            ++rows;
        }
        s.close();
        tx.commit();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(MonthSum)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    gcbench::offscreenUnlessSet();
    // As the program's main: previews and prints keep only what they draw.
    gc::report::setItemRecords(gc::report::ItemRecords::ExportsOnly);
    QApplication app(argc, argv);
    if (!gcbench::setUpBigFolder())
        return 1;
    return gcbench::withDataModule([&](TData1 &d) {
        gcbench::connectFolder(gcbench::bigFolderRoot(), d);
        d.SOCIETE.open();
        data = &d;
        std::printf("Date: %s\n", qPrintable(kDate.toString(Qt::ISODate)));
        const gcbench::Times times = gcbench::runBenchmarks(argc, argv);
        double figures = 0, month = 0;
        if (!times.count("List") || !gcbench::timesOf(times, "Figures", "MonthSum", &figures, &month)) {
            std::fprintf(stderr, "P10Y: missing measurement\n");
            return 1;
        }
        const double list = times.at("List");
        std::printf("(the figures alone, without the list: %.2f x the month's sum)\n", figures / month);
        std::printf("P10Y %.2f\n", list / month);
        return 0;
    });
}
