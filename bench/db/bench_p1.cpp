// P1: 100,000 rows of a lines-like table (integers, NUMERIC(15,2), VARCHAR, DATE), fetched
// through the raw statement cursor into a vector of rows, and through an opened dataset
// (every row fetched, no calculated field). Prints "P1 <time ratio> (memory <ratio>)" last.
// BM_OpenFirstPacket and BM_OpenEveryRow compare open() fetching on demand with open() fetching all.

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/fbenv.h"
#include "platform/db/statement.h"

#include "bench/ratio.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

using namespace gc::db;

namespace {

constexpr int kRows = 100000;
const QString kSelect = QStringLiteral("SELECT LIG_ID, BON_ID, ART_ID, QTE, PRIX, DESIGN, BON_DATE FROM LINES");

// Points at the static Connection inside prepareDatabase() and stays null until that function
// ends. fetchRaw() and openDataset() rely on it, so the database must be prepared first.
Connection *db = nullptr;

void prepareDatabase(const QString &folder)
{
    setupSharedEngine({folder + QStringLiteral("/firebird"), {}, {}});
    // Static because db keeps its address after this function returns.
    static Connection c;
    ConnectParams p;
    p.path = folder + QStringLiteral("/p1.fdb");
    c.setParams(p);
    c.createDatabase();
    auto exec = [&](const QString &sql) {
        Statement s(c);
        s.setSql(sql);
        s.execute();
    };
    exec(QStringLiteral("CREATE TABLE LINES (LIG_ID INTEGER NOT NULL PRIMARY KEY, BON_ID INTEGER, ART_ID INTEGER, "
                        "QTE NUMERIC(15,2), PRIX NUMERIC(15,2), DESIGN VARCHAR(60), BON_DATE DATE)"));
    exec(QStringLiteral("CREATE TABLE DIGITS (D INTEGER)"));
    for (int i = 0; i < 10; ++i)
        exec(QStringLiteral("INSERT INTO DIGITS VALUES (%1)").arg(i));
    // The cross join below has five digit columns and so gives exactly 10^5 rows; another kRows
    // needs another join.
    static_assert(kRows == 100000, "five digits");
    // Digits 1,2,3,4,5 give N = 12345: BON_ID 1763 (integer division), ART_ID 476, QTE 45.25, PRIX
    // 517.50 and BON_DATE 2025-03-21, 445 days after the start. Each N occurs once, which the
    // primary key requires.
    exec(QStringLiteral("INSERT INTO LINES SELECT N, N / 7, MOD(N, 913), MOD(N, 50) + 0.25, MOD(N, 1000) * 1.5, "
                        "'Article de test numero ' || N, DATEADD(MOD(N, 700) DAY TO DATE '2024-01-01') FROM "
                        "(SELECT A.D * 10000 + B.D * 1000 + C.D * 100 + E.D * 10 + F.D AS N "
                        "FROM DIGITS A, DIGITS B, DIGITS C, DIGITS E, DIGITS F)"));
    db = &c;
}

std::vector<std::vector<Value>> fetchRaw()
{
    std::vector<std::vector<Value>> rows;
    Statement s(*db);
    s.setSql(kSelect);
    s.open();
    while (s.fetch())
        rows.push_back(s.row());
    s.close();
    return rows;
}

std::unique_ptr<Dataset> openDataset(bool everyRow)
{
    auto ds = std::make_unique<Dataset>(QStringLiteral("LIG"));
    ds->setConnection(db);
    ds->setSql(kSelect);
    // Set before open(), which is where the choice between all rows and on-demand fetching takes
    // effect.
    ds->setFetchAll(everyRow);
    ds->open();
    return ds;
}

void BM_RawCursor(benchmark::State &state)
{
    for (auto _ : state) {
        // The rows are local to the loop body, so freeing them is timed too, as it is for the
        // datasets in the other benchmarks.
        auto rows = fetchRaw();
        if (rows.size() != size_t(kRows))
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.data());
    }
}

// Opened as the program opens it, then every row fetched by the count.
void BM_Dataset(benchmark::State &state)
{
    for (auto _ : state) {
        auto ds = openDataset(false);
        if (ds->recordCount() != kRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(ds.get());
    }
}

void BM_OpenFirstPacket(benchmark::State &state)
{
    for (auto _ : state) {
        auto ds = openDataset(false);
        // If the whole table had arrived at open, this would measure the same work as
        // BM_OpenEveryRow.
        if (ds->allFetched())
            state.SkipWithError("every row fetched at open");
        benchmark::DoNotOptimize(ds.get());
    }
}

void BM_OpenEveryRow(benchmark::State &state)
{
    for (auto _ : state) {
        auto ds = openDataset(true);
        benchmark::DoNotOptimize(ds.get());
    }
}

// UseRealTime() adds "/real_time" to the benchmark's name, and main() looks results up under that
// full name.
BENCHMARK(BM_RawCursor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Dataset)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenFirstPacket)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenEveryRow)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t heapInUse() { return mallinfo2().uordblks; }

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folder;
    prepareDatabase(folder.path());
    fetchRaw(); // warm the page cache

    size_t rawBytes, datasetBytes;
    {
        // The second reading is taken while rows is still alive; the block then frees it, so the
        // dataset's baseline below does not include it.
        const size_t before = heapInUse();
        auto rows = fetchRaw();
        rawBytes = heapInUse() - before;
    }
    {
        const size_t before = heapInUse();
        // Every row is fetched so that both figures cover the same 100,000 rows.
        auto ds = openDataset(true);
        datasetBytes = heapInUse() - before;
    }

    char memory[64];
    // 30 MB against 20 MB gives " (memory 1.50)"; a raw figure of zero gives 0.00 instead of a
    // division by zero.
    std::snprintf(memory, sizeof memory, " (memory %.2f)", rawBytes ? double(datasetBytes) / double(rawBytes) : 0.0);
    std::printf("heap: raw rows %.1f MB, dataset %.1f MB\n", rawBytes / 1048576.0, datasetBytes / 1048576.0);
    std::fflush(stdout);
    const int rc = gcbench::runWithRatio(argc, argv, "P1", "BM_Dataset/real_time", "BM_RawCursor/real_time", memory);
    // The static connection outlives folder, whose destructor removes the directory, so the
    // database is closed here first.
    db->close();
    return rc;
}
