// P2: a sale line posted as the entry screen does it, through VEN_LIGQUANTITEChange (quota,
// free-quantity query, first write with the stock, cost and total triggers, stock check, the
// re-read of the lines and of the header), against the bare parameterised INSERT of the same
// line followed by the re-read of the header. Prints "P2 <ratio>" last.

#include "core/data.h"
#include "core/database/installation.h"
#include "platform/db/fbenv.h"
#include "platform/db/statement.h"

#include "bench/freshfolder.h"
#include "bench/ratio.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using gc::Money;
using gc::core::TData1;
using gc::db::Dataset;
using gc::db::Value;

namespace {

constexpr int kLinesPerDocument = 20; // a fresh sale every 20 lines keeps the re-reads comparable

TData1 *data = nullptr;

void exec(const QString &sql) { gcbench::execute(*data, sql); }

void prepare(const QString &root, TData1 &d)
{
    gcbench::openFreshFolder(root, d);
    data = &d;
    exec(QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN, ST, TVA, STOCK_INV, PRIX1, PMPA, QUOTA) "
                        "VALUES (1, 'ARTICLE', 0, 19, 1000000000, 120, 80, 0)"));
    exec(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK(1)"));
    data->ARTICLES.refresh();
}

void newSale()
{
    data->VENTES.insert();
    data->VENTES.post();
}

void BM_RuleLine(benchmark::State &state)
{
    Dataset &lines = data->VEN_LIG;
    gc::db::Field &q = lines.fieldByName(QStringLiteral("QUANTITE"));
    int n = 0;
    for (auto _ : state) {
        if (n++ % kLinesPerDocument == 0)
            gcbench::untimed(state, newSale);
        lines.insert();
        {
            gc::db::HandlerGuard quiet(q.onChange);
            lines.fieldByName(QStringLiteral("ART_ID")).setAsInteger(1);
            lines.fieldByName(QStringLiteral("ST")).setAsInteger(0);
            lines.fieldByName(QStringLiteral("TVA")).setAsInteger(19);
            lines.fieldByName(QStringLiteral("PRIX")).setAsInteger(120);
            q.setAsInteger(3);
            data->VEN_LIGQUANTITEChange(q);
        }
        lines.post();
        benchmark::DoNotOptimize(data->VENTES.fieldByName(QStringLiteral("MONT_TTC")).asMoney());
    }
}

void BM_BareInsert(benchmark::State &state)
{
    gc::db::Statement insert(data->FBConnection1);
    insert.setSql(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ES, ST, ART_ID, QUANTITE, PRIX, TVA, TRIE) "
                                 "VALUES (:BON_ID, 2, 1, -1, 0, 1, 3, 120, 19, :TRIE)"));
    int n = 0;
    for (auto _ : state) {
        if (n++ % kLinesPerDocument == 0)
            gcbench::untimed(state, newSale);
        insert.setParam(QStringLiteral("BON_ID"), data->VENTES.fieldByName(QStringLiteral("BON_ID")).value());
        insert.setParam(QStringLiteral("TRIE"), n);
        insert.execute();
        data->VENTES.refreshRecord();
        benchmark::DoNotOptimize(data->VENTES.fieldByName(QStringLiteral("MONT_TTC")).asMoney());
    }
}

BENCHMARK(BM_RuleLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareInsert)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    return gcbench::withDataModule([&](TData1 &d) {
        prepare(dir.path(), d);
        return gcbench::runWithRatio(argc, argv, "P2", "BM_RuleLine", "BM_BareInsert");
    });
}
