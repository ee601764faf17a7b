// P7: barcodes scanned one after another into one sale through the sales entry screen (the
// article found, the line filled and priced, posted, the quantity rule with its triggers and
// re-reads), against one bare line post: the parameterised INSERT of the same line followed by
// the re-read of the header. A fresh sale every 100 scans. Prints "P7 <ratio>" last.

#include "core/data.h"
#include "core/database/installation.h"
#include "core/session/loginstate.h"
#include "documents/sales/tventes1.h"
#include "platform/db/fbenv.h"
#include "platform/db/statement.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"

#include "bench/freshfolder.h"
#include "bench/ratio.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using gc::core::TData1;
using gc::db::Value;

namespace {

constexpr int kScansPerSale = 100;

TData1 *data = nullptr;
gc::documents::TVENTES1 *screen = nullptr;

void exec(const QString &sql) { gcbench::execute(*data, sql); }

void prepare(const QString &root, TData1 &d)
{
    gcbench::openFreshFolder(root, d);
    data = &d;
    for (int a = 1; a <= kScansPerSale; ++a) {
        exec(QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN, ST, TVA, STOCK_INV, PRIX1, PMPA, QUOTA, BARRES) "
                            "VALUES (%1, 'ARTICLE %1', 0, 19, 1000000000, 120, 80, 0, '%2')")
                 .arg(a)
                 .arg(QStringLiteral("613%1").arg(a, 10, 10, QLatin1Char('0'))));
        exec(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK(%1)").arg(a));
    }
    exec(QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID) VALUES (5, 2, 'CLIENT', 1)"));
    data->ARTICLES.refresh();
}

void newSale()
{
    // Made as the sales list makes it, without the screen: its line grid, bound to the lines,
    // would open a new line on the empty sale and post the header half filled.
    // The last scan leaves its line in edit (the quantity rule's end): posted first, its
    // after-post re-reading the header would drop the new one.
    if (data->VEN_LIG.isEditing())
        data->VEN_LIG.post();
    if (data->VENTES.isEditing())
        data->VENTES.post();
    screen->LignesGrid->setDataSource(nullptr);
    data->VENTES.insert();
    data->VENTES.fieldByName(QStringLiteral("TIERE_ID")).setAsInteger(5);
    data->VENTES.fieldByName(QStringLiteral("CAT_ID")).setAsInteger(1);
    data->VENTES.post();
    screen->LignesGrid->setDataSource(&data->S_VEN_LIG);
}

void BM_Scan(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        if (n % kScansPerSale == 0)
            gcbench::untimed(state, newSale);
        screen->scan(QStringLiteral("613%1").arg(n % kScansPerSale + 1, 10, 10, QLatin1Char('0')));
        ++n;
        benchmark::DoNotOptimize(data->VENTES.fieldByName(QStringLiteral("MONT_TTC")).asMoney());
    }
}

void BM_BareLine(benchmark::State &state)
{
    gc::db::Statement insert(data->FBConnection1);
    insert.setSql(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ES, ST, ART_ID, QUANTITE, PRIX, TVA, TRIE) "
                                 "VALUES (:BON_ID, 2, 1, -1, 0, :ART, 1, 120, 19, :TRIE)"));
    int n = 0;
    for (auto _ : state) {
        if (n % kScansPerSale == 0)
            gcbench::untimed(state, newSale);
        insert.setParam(QStringLiteral("BON_ID"), data->VENTES.fieldByName(QStringLiteral("BON_ID")).value());
        insert.setParam(QStringLiteral("ART"), n % kScansPerSale + 1);
        insert.setParam(QStringLiteral("TRIE"), n);
        insert.execute();
        ++n;
        data->VENTES.refreshRecord();
        benchmark::DoNotOptimize(data->VENTES.fieldByName(QStringLiteral("MONT_TTC")).asMoney());
    }
}

BENCHMARK(BM_Scan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareLine)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    return gcbench::withDataModule([&](TData1 &d) {
        prepare(dir.path(), d);
        gc::core::loginState().CurrentUserType = gc::core::UserType::Administrator;
        gc::documents::TVENTES1 entry;
        screen = &entry;
        const int rc = gcbench::runWithRatio(argc, argv, "P7", "BM_Scan", "BM_BareLine");
        screen = nullptr;
        return rc;
    });
}
