// P11: a sheet of 5 000 labels ("Tous les Articles", "Stock Disponible": 50 articles with 100
// units each) written to the label work table, as the labels dialog writes it. The goal is under
// a second; the line printed gives the time of one sheet, against the bare insert of the same
// 5 000 rows in one statement.

#include "core/data.h"
#include "core/rules/labels.h"

#include "bench/freshfolder.h"
#include "bench/ratio.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using gc::core::TData1;

namespace {

constexpr int kArticles = 50;
constexpr int kStock = 100;

TData1 *data = nullptr;

void prepare(const QString &root, TData1 &d)
{
    gcbench::openFreshFolder(root, d);
    data = &d;
    for (int a = 1; a <= kArticles; ++a) {
        gcbench::execute(d,
                         QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN, ST, TVA, STOCK_INV, PRIX2) "
                                        "VALUES (%1, 'PâTES ALIMENTAIRES SPAGHETTI N°%1 SACHET 500G', 0, 9, %2, 85.50)")
                             .arg(a)
                             .arg(kStock));
        gcbench::execute(d, QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK(%1)").arg(a));
    }
    d.ARTICLES.refresh();
    gc::core::prepareLabelTable(d);
}

void BM_SheetLabels(benchmark::State &state)
{
    gc::core::SheetLabels request;
    request.allArticles = true;
    request.fromStock = true;
    for (auto _ : state) {
        gcbench::untimed(state, [] { gc::core::prepareLabelTable(*data); });
        benchmark::DoNotOptimize(gc::core::writeSheetLabels(*data, request));
    }
}

void BM_BareRows(benchmark::State &state)
{
    const QString rows =
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO BARRES (PC_NAME, ID, ART_ID, PRIX, BARRES, VISIBLE) VALUES ('BENCH', :I + 1, 1, 85.50, 'X', 1); "
            "I = I + 1; END END")
            .arg(kArticles * kStock);
    for (auto _ : state) {
        gcbench::untimed(state, [] { gcbench::execute(*data, QStringLiteral("DELETE FROM BARRES")); });
        gcbench::execute(*data, rows);
    }
}

BENCHMARK(BM_SheetLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    return gcbench::withDataModule([&](TData1 &d) {
        prepare(dir.path(), d);
        const gcbench::Times times = gcbench::runBenchmarks(argc, argv);
        double sheet = 0, bare = 0;
        if (!gcbench::timesOf(times, "BM_SheetLabels", "BM_BareRows", &sheet, &bare)) {
            std::fprintf(stderr, "P11: missing measurement\n");
            return 1;
        }
        // Times in milliseconds (the benchmarks' unit).
        std::printf("P11 %.2f (5 000 étiquettes en %.3f s, objectif < 1 s)\n", sheet / bare, sheet / 1000.0);
        return 0;
    });
}
