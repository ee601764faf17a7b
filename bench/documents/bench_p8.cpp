// P8: finding the sales of a party by a part of its name on a big folder: on the open sales
// list, the list's text filter (setDocumentTextFilter, as the sales and
// purchase lists apply it) against opening the same statement restricted by hand with LIKE.
// Both count the matching rows. The last line is "P8 <filter time / LIKE time>".
//
// The folder is the sign-in benchmark's (made once by gc-bigfolder, GC_SIGNIN_DOCUMENTS
// documents, 20,000 by default).
#include "bench/bigfolder.h"
#include "bench/ratio.h"

#include "core/database/installation.h"
#include "core/documentops.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/fbenv.h"
#include "platform/db/filter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QString g_database;
const QString kTyped = QStringLiteral("CLIENT 1"); // the part of the name typed

const char *const kStatement[] = {
    "SELECT B.*, T.SOCIETE, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, T.FAX, T.TECHEANCE, "
    "T.REGION, T.TR, M.LIBELET AS MODE_REG",
    "FROM BONS B",
    "LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID",
    "LEFT JOIN MODE_REG M ON M.REG_ID = B.REG_ID",
    "WHERE B.TP=2 AND B.RG=0",
    "AND (B.OK=1 OR B.PC_NAME=:WS_PC_NAME)",
    "ORDER BY B.BON_NUM"};

void prepare(gc::db::Dataset &ds, gc::db::Connection &c, const QString &extra)
{
    ds.setConnection(&c);
    ds.clearSql();
    for (const char *line : kStatement) {
        if (!extra.isEmpty() && QLatin1String(line).startsWith(QLatin1String("ORDER BY")))
            ds.addSql(extra);
        ds.addSql(QString::fromLatin1(line));
    }
    ds.setParam(QStringLiteral("WS_PC_NAME"), QStringLiteral("POSTE-A"));
    ds.setFetchPacket(100);
}

// Times `find` (the count of the rows it finds) on a connection of its own to the folder.
template <class Find> void countRows(benchmark::State &state, Find &&find)
{
    gc::db::Connection c;
    c.setDatabase(g_database);
    c.connect();
    int found = 0;
    for (auto _ : state) {
        found = find(c);
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = found;
}

void TextFilter(benchmark::State &state)
{
    countRows(state, [&state](gc::db::Connection &c) {
        // The list is open before the user types.
        state.PauseTiming();
        gc::db::Dataset ds(QStringLiteral("VENTES"));
        prepare(ds, c, QString());
        ds.setFiltered(true);
        ds.open();
        state.ResumeTiming();
        gc::core::setDocumentTextFilter(ds, QStringLiteral("SOCIETE"), kTyped);
        return ds.recordCount();
    });
}
BENCHMARK(TextFilter)->Unit(benchmark::kMillisecond);

void SqlLike(benchmark::State &state)
{
    countRows(state, [](gc::db::Connection &c) {
        gc::db::Dataset ds(QStringLiteral("VENTES"));
        prepare(ds, c, QStringLiteral("AND T.SOCIETE LIKE :PAT"));
        ds.setParam(QStringLiteral("PAT"), QString(QLatin1Char('%') + kTyped + QLatin1Char('%')));
        ds.open();
        return ds.recordCount();
    });
}
BENCHMARK(SqlLike)->Unit(benchmark::kMillisecond);

bool prepareFolder()
{
    const QByteArray size = qgetenv("GC_SIGNIN_DOCUMENTS");
    const QString documents = size.isEmpty() ? QStringLiteral("20000") : QString::fromLatin1(size);
    const QString root = QDir(gcbench::benchCache()).filePath(QStringLiteral("signin-") + documents);
    gcbench::setUpEngine();
    g_database = gc::core::folderDatabasePath(root, 1);
    if (QFileInfo::exists(g_database))
        return true;
    std::fprintf(stderr, "Making the big folder (%s documents) in %s...\n", qPrintable(documents), qPrintable(root));
    QDir().mkpath(root);
    return gcbench::runGenerator(root, {documents}) && QFileInfo::exists(g_database);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!prepareFolder()) {
        std::fprintf(stderr, "gc-bigfolder failed\n");
        return 1;
    }
    return gcbench::runWithRatio(argc, argv, "P8", "TextFilter", "SqlLike");
}
