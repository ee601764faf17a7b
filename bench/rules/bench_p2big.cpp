// P2S and P2P: a sale line and a purchase line posted as the entry screens do it, through the
// quantity rules (with the stock, cost, total and balance triggers and the re-reads), on a copy
// of the five-year folder, against the same on a fresh folder. The lines go to the busiest
// article and, for sales, the busiest customer of the five-year folder, dated today, after its
// whole history. Prints "P2S <ratio>" and "P2P <ratio>" last, ratios of the medians of five
// repetitions.

#include "core/data.h"
#include "core/database/installation.h"
#include "platform/db/statement.h"

#include "bench/bigfolder.h"
#include "bench/freshfolder.h"
#include "bench/ratio.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using gc::core::TData1;
using gc::db::Dataset;

namespace {

constexpr int kLinesPerDocument = 20;

// The folder a benchmark posts into: the data module opened on it, the article and parties used.
struct Target {
    std::unique_ptr<TData1> data;
    int article = 1;
    int customer = 0;
    int supplier = 0;
};

Target fresh, big;

using gcbench::execute;

std::unique_ptr<TData1> openFolder(const QString &root)
{
    auto d = std::make_unique<TData1>();
    gcbench::openFolder(root, *d);
    return d;
}

void newDocument(Dataset &header, int party)
{
    header.insert();
    if (party > 0)
        header.fieldByName(QStringLiteral("TIERE_ID")).setAsInteger(party);
    header.post();
}

void postLines(benchmark::State &state, Target &t, bool purchase)
{
    TData1 &d = *t.data;
    Dataset &header = purchase ? d.ACHATS : d.VENTES;
    Dataset &lines = purchase ? d.ACH_LIG : d.VEN_LIG;
    gc::db::Field &q = lines.fieldByName(QStringLiteral("QUANTITE"));
    int n = 0;
    for (auto _ : state) {
        if (n++ % kLinesPerDocument == 0)
            gcbench::untimed(state, [&] { newDocument(header, purchase ? t.supplier : t.customer); });
        lines.insert();
        {
            gc::db::HandlerGuard quiet(q.onChange);
            lines.fieldByName(QStringLiteral("ART_ID")).setAsInteger(t.article);
            lines.fieldByName(QStringLiteral("ST")).setAsInteger(0);
            lines.fieldByName(QStringLiteral("TVA")).setAsInteger(19);
            lines.fieldByName(QStringLiteral("PRIX")).setAsInteger(purchase ? 80 : 120);
            q.setAsInteger(3);
            if (purchase)
                d.ACH_LIGQUANTITEChange(q);
            else
                d.VEN_LIGQUANTITEChange(q);
        }
        lines.post();
        benchmark::DoNotOptimize(header.fieldByName(QStringLiteral("MONT_TTC")).asMoney());
    }
}

// Purchases first: a purchase dated today after today's sales would sort before them in the
// cost walk (purchases of a day come first) and walk the article's whole history.
void BM_PurchaseFresh(benchmark::State &state) { postLines(state, fresh, true); }
void BM_PurchaseBig(benchmark::State &state) { postLines(state, big, true); }
void BM_SaleFresh(benchmark::State &state) { postLines(state, fresh, false); }
void BM_SaleBig(benchmark::State &state) { postLines(state, big, false); }

BENCHMARK(BM_PurchaseFresh)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_PurchaseBig)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_SaleFresh)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_SaleBig)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!gcbench::setUpBigFolder())
        return 1;
    QTemporaryDir freshDir(gcbench::benchCache() + QStringLiteral("/p2-XXXXXX"));
    QTemporaryDir bigDir(gcbench::benchCache() + QStringLiteral("/p2big-XXXXXX"));
    if (!gcbench::copyBigFolder(bigDir.path())) {
        std::fprintf(stderr, "could not copy the five-year folder\n");
        return 1;
    }
    gc::core::createInstallation(freshDir.path());
    int rc = 0;
    {
        fresh.data = openFolder(freshDir.path());
        execute(*fresh.data,
                QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN, ST, TVA, STOCK_INV, PRIX1, PMPA, QUOTA) "
                               "VALUES (1, 'ARTICLE', 0, 19, 1000, 120, 80, 0)"));
        execute(
            *fresh.data,
            QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, T_CREANCE, T_DETTE, USER_ID2, TR_WEB) "
                           "VALUES (1, 1, 'FOURNISSEUR', 1, 0, 0, 0, 0)"));
        execute(
            *fresh.data,
            QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, T_CREANCE, T_DETTE, USER_ID2, TR_WEB) "
                           "VALUES (2, 2, 'CLIENT', 1, 0, 0, 0, 0)"));
        execute(*fresh.data, QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK(1)"));
        fresh.data->ARTICLES.refresh();
        fresh.supplier = 1;
        fresh.customer = 2;
        // gc-bigfolder: article 1 and customer 101 are the busiest, suppliers are 1 to 100.
        big.data = openFolder(bigDir.path());
        // The busiest article sells more than it buys: give it stock, as the fresh folder's
        // article has, so that both post the same kind of line (no negative-stock event).
        execute(*big.data,
                QStringLiteral("UPDATE ARTICLES SET STOCK_INV = STOCK_INV + 1000000, STOCK = STOCK + 1000000 "
                               "WHERE ART_ID = 1"));
        execute(*big.data, QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK(1)"));
        execute(*big.data, QStringLiteral("EXECUTE PROCEDURE PMP(1)"));
        big.data->ARTICLES.refresh();
        big.supplier = 1;
        big.customer = 101;
        rc = gcbench::runWithRatios(
            argc, argv, {{"P2S", "BM_SaleBig", "BM_SaleFresh"}, {"P2P", "BM_PurchaseBig", "BM_PurchaseFresh"}});
        for (Target *t : {&fresh, &big}) {
            t->data->DataModuleDestroy();
            t->data.reset();
        }
    }
    std::fflush(stdout);
    return rc;
}
