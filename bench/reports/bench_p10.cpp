// P10: the inventory at a past date for every article, grouped by family level 1, over the
// five-year folder: from the list's choice to its last page prepared, against the one SQL
// aggregate that computes every article's stock at that date with its family.
// The last line is "P10 <list time / aggregate time>".
#include "bench/bigfolder.h"
#include "bench/freshfolder.h"
#include "bench/ratio.h"
#include "bench/reports/inventorylist.h"

#include "core/data.h"
#include "core/database/installation.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"
#include "reports/stock/stock.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using gc::core::TData1;

TData1 *data = nullptr;
// The middle of the folder's five years: about half of the lines count.
const QDate kToday = QDate::currentDate();
const QDate kDate = kToday.addYears(-2);

void List(benchmark::State &state) { gcbench::inventoryList(state, *data, kDate, kToday); }
BENCHMARK(List)->Unit(benchmark::kMillisecond)->Repetitions(3);

void Aggregate(benchmark::State &state)
{
    int rows = 0;
    for (auto _ : state) {
        gc::db::Transaction tx(data->FBConnection1);
        tx.setReadOnly(true);
        gc::db::Dataset q(QStringLiteral("AGG"));
        q.setConnection(&data->FBConnection1);
        q.setTransaction(&tx);
        q.setSql(QStringLiteral(
            "SELECT A.FAMILS1_ID, A.ART_ID, COALESCE(A.STOCK_INV, 0) + COALESCE(M.Q, 0) AS STOCK_TM "
            "FROM ARTICLES A "
            "LEFT JOIN (SELECT L.ART_ID, SUM(L.QUANTITE * L.AV * L.ES) AS Q "
            "           FROM BONS_LIG L LEFT JOIN BONS B ON B.BON_ID = L.BON_ID "
            "           WHERE COALESCE(B.BON_DATE, L.BON_DATE) <= :DT GROUP BY L.ART_ID) M ON M.ART_ID = A.ART_ID "
            "ORDER BY A.FAMILS1_ID, A.DESIGN"));
        q.setParam(QStringLiteral("DT"), kDate);
        q.setFetchAll(true);
        q.open();
        rows = q.recordCount();
        q.close();
        tx.commit();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(Aggregate)->Unit(benchmark::kMillisecond)->Repetitions(3);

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
        return gcbench::runWithRatio(argc, argv, "P10", "List", "Aggregate");
    });
}
