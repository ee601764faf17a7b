// P10Y: the inventory at 1 December of the folder's last year (a recent date, counted backwards
// from the stored stock) over the five-year folder, from the list's choice to its last page
// prepared, against the raw SQL sum of that month's lines per article.
// The last line is "P10Y <list time / month sum time>"; the line before it gives the figures
// alone (the stock of every article at the date, without the list) against the same sum.
#include "bench/bigfolder.h"
#include "bench/freshfolder.h"
#include "bench/ratio.h"

#include "core/data.h"
#include "core/database/installation.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "reports/stock.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using gc::core::TData1;

TData1 *data = nullptr;
const QDate kToday = QDate::currentDate();
// The last 1 December before today.
const QDate kDate = QDate(kToday.year(), 12, 1) < kToday ? QDate(kToday.year(), 12, 1) : QDate(kToday.year() - 1, 12, 1);

void List(benchmark::State &state)
{
    int pages = 0;
    for (auto _ : state) {
        gc::reports::TInv1 form(*data);
        gc::reports::InventoryChoice c;
        c.date = kDate;
        c.today = kToday;
        c.group = 1;
        c.negatives = true;
        form.prepare(c);
        form.layout().prepare();
        pages = form.layout().pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(List)->Unit(benchmark::kMillisecond)->Repetitions(5);

void Figures(benchmark::State &state)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        gc::db::Transaction tx(data->FBConnection1);
        tx.setReadOnly(true);
        rows = gc::reports::stockAtDate(data->FBConnection1, tx, kDate, gc::reports::StockWay::Automatic, kToday).size();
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
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    gcbench::setUpEngine();
    if (!gcbench::ensureBigFolder()) {
        std::fprintf(stderr, "gc-bigfolder failed\n");
        return 1;
    }
    const QString root = gcbench::bigFolderRoot();
    int rc = 0;
    {
        TData1 d;
        gcbench::connectFolder(root, d);
        d.SOCIETE.open();
        data = &d;
        std::printf("Date: %s\n", qPrintable(kDate.toString(Qt::ISODate)));
        benchmark::Initialize(&argc, argv);
        gcbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        const auto list = reporter.times.find("List"), figures = reporter.times.find("Figures"),
                   month = reporter.times.find("MonthSum");
        if (list == reporter.times.end() || figures == reporter.times.end() || month == reporter.times.end() || month->second <= 0) {
            std::fprintf(stderr, "P10Y: missing measurement\n");
            rc = 1;
        } else {
            std::printf("(the figures alone, without the list: %.2f x the month's sum)\n", figures->second / month->second);
            std::printf("P10Y %.2f\n", list->second / month->second);
        }
        d.DataModuleDestroy();
    }
    std::fflush(stdout);
    return rc;
}
