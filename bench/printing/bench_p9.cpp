// P9: the sales print dialog's range of 100 invoices of 300 lines to PDF, timed per document
// (the range's filter by number, then the document, prepare and export on the one form of the
// range), against one invoice printed alone (its form made, filtered, prepared and exported).
// Prints "P9 <ratio>" last.

#include "core/data.h"
#include "core/database/installation.h"
#include "platform/db/fbenv.h"
#include "platform/db/statement.h"
#include "printing/invoices/invoiceforms.h"

#include "bench/freshfolder.h"
#include "bench/ratio.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

using gc::core::TData1;

namespace {

constexpr int kDocuments = 100;
constexpr int kLines = 300;

TData1 *data = nullptr;
QString outDir;
std::vector<int> numbers; // BON_NUM of the range, in order

void exec(const QString &sql) { gcbench::execute(*data, sql); }

void prepare(const QString &root, TData1 &d)
{
    // The databases are made by the installer program (the barcode library loaded here and the
    // embedded engine's database creation do not go together in one process).
    const QString createdb = QCoreApplication::applicationDirPath() + QStringLiteral("/../../core/gc-createdb");
    if (QProcess::execute(createdb, {root}) != 0)
        throw std::runtime_error("gc-createdb failed");
    gcbench::openFolder(root, d);
    data = &d;
    exec(QStringLiteral("UPDATE SOCIETE SET NOM='BENCH', MODEL=1, DT=0, FACT='H'"));
    exec(QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN, ST, TVA, STOCK_INV, PRIX1, PMPA, QUOTA) "
                        "VALUES (1, 'DESIGNATION ARTICLE', 0, 19, 1000000000, 120, 80, 0)"));
    exec(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK(1)"));
    d.SOCIETE.refresh();
    for (int i = 0; i < kDocuments; ++i) {
        d.VENTES.insert();
        d.VENTES.post();
        const QString id = d.VENTES.fieldByName(QStringLiteral("BON_ID")).asString();
        exec(QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                 "INSERT INTO BONS_LIG (BON_ID, LIG_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, TRIE) "
                 "VALUES (%2, GEN_ID(BONS_LIG_LIG_ID_GEN, 1), 2, 1, 0, 1, 3, 120 + :I, 19, :I); I = I + 1; END END")
                 .arg(kLines)
                 .arg(id));
        d.VENTES.refreshRecord();
        d.VENTES.edit();
        d.VENTES.fieldByName(QStringLiteral("OK")).setAsInteger(1);
        d.VENTES.post();
        numbers.push_back(int(d.VENTES.fieldByName(QStringLiteral("BON_NUM")).asInteger()));
    }
}

void filter(const QString &text)
{
    data->VENTES.setFilter(text);
    data->VENTES.setFiltered(true);
}

void Single(benchmark::State &state)
{
    for (auto _ : state) {
        filter(QStringLiteral("TP=2 AND RG=0 AND BON_NUM=%1").arg(numbers.front()));
        const int id = int(data->VENTES.fieldByName(QStringLiteral("BON_ID")).asInteger());
        filter(QStringLiteral("BON_ID=%1").arg(id));
        gc::printing::TFHT11 form(*data);
        form.prepare();
        form.exportPdf(outDir + QStringLiteral("/single.pdf"));
    }
}

void Range(benchmark::State &state)
{
    gc::printing::TFHT11 form(*data);
    size_t n = 0;
    for (auto _ : state) {
        filter(QStringLiteral("TP=2 AND RG=0 AND BON_NUM=%1").arg(numbers[n++ % numbers.size()]));
        const int id = int(data->VENTES.fieldByName(QStringLiteral("BON_ID")).asInteger());
        filter(QStringLiteral("BON_ID=%1").arg(id));
        form.prepare();
        form.exportPdf(outDir + QStringLiteral("/range.pdf"));
    }
    state.counters["documents"] = double(numbers.size());
}

BENCHMARK(Single)->Unit(benchmark::kMillisecond);
BENCHMARK(Range)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    gcbench::offscreenUnlessSet();
    // As the program's main: previews and prints keep only what they draw.
    gc::report::setItemRecords(gc::report::ItemRecords::ExportsOnly);
    QTemporaryDir dir;
    // The engine is set up before the application object, whose platform plugin must not come first.
    gc::db::setupSharedEngine({dir.path() + QStringLiteral("/firebird"), {}, {}});
    QApplication app(argc, argv);
    outDir = dir.path();
    return gcbench::withDataModule([&](TData1 &d) {
        prepare(dir.path(), d);
        return gcbench::runWithRatio(argc, argv, "P9", "Range", "Single");
    });
}
