// P12: a sale confirmed in the sales entry screen (OK, then the close that numbers it) on a
// Firebird server of the benchmark's own on the loopback interface, against the same
// confirmation on the embedded engine. Each sale has kLines lines, written before the screen is
// shown; the screen is left a moment, as a user looks at it, and only the click on OK and the
// close are timed. The counters give what one confirmation asks of the engine (statements
// prepared, run, cursors opened, rows fetched, transactions started and ended, pings);
// GC_BENCH_TRAFFIC=1 lists the requests of one confirmation by statement on stderr.
// Prints "P12 <server / embedded>" last.

#include "core/data.h"
#include "core/database/installation.h"
#include "core/session/loginstate.h"
#include "documents/sales/tventes1.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/traffic.h"
#include "platform/hooks/prompt.h"
#include "tests/support/fbserver.h"

#include "bench/freshfolder.h"
#include "bench/ratio.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>

using gc::core::TData1;
using gc::db::EngineRequest;
using gc::db::Value;

namespace {

constexpr int kLines = 20;
constexpr int kSales = 10;  // confirmations timed by each run of a benchmark
constexpr int kRepeats = 3; // runs of each benchmark: the ratio takes their medians (commits wait for
                            // the disk, which other work on the machine makes uneven)
// The user looks at the sale a moment before OK: the connection has been idle that long.
constexpr int kLookMs = 1100;

// A folder with its articles and customer, opened as a workstation opens it: on the embedded
// engine, or through the server when there is one.
class Folder {
public:
    explicit Folder(bool throughServer)
    {
        gc::test::ensureEngine();
        gc::core::createInstallation(dir_.path());
        QString root = dir_.path();
        if (throughServer) {
            server_ = std::make_unique<gc::test::FirebirdServer>(0);
            root = server_->database(root);
        }
        gc::core::TData1Host host;
        host.databaseRoot = [root] { return root; };
        host.programDir = [this] { return dir_.path(); };
        host.computerName = [] { return QStringLiteral("BENCH"); };
        host.currentUserId = [] { return 1; };
        host.currentUserType = [] { return 0; };
        data_.setHost(host);
        data_.DataModuleCreate();
        data_.FBConnection1.setDatabase(gc::core::folderDatabasePath(root, 1));
        data_.FBConnection1.connect();
        data_.TableOpen();
        for (int a = 1; a <= kLines; ++a)
            exec(QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN, ST, TVA, STOCK_INV, PRIX1, PMPA, QUOTA, BARRES) "
                                "VALUES (%1, 'ARTICLE %1', 0, 19, 1000000, 120, 80, 0, '%2')")
                     .arg(a)
                     .arg(QStringLiteral("613%1").arg(a, 10, 10, QLatin1Char('0'))));
        exec(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
        exec(QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID) VALUES (5, 2, 'CLIENT', 1)"));
        data_.ARTICLES.refresh();
        data_.TIERS.refresh();
        gc::core::loginState().CurrentUserType = gc::core::UserType::Administrator;
        screen_ = std::make_unique<gc::documents::TVENTES1>();
    }
    ~Folder()
    {
        screen_.reset();
        data_.DataModuleDestroy();
    }

    TData1 &data() { return data_; }
    gc::documents::TVENTES1 &screen() { return *screen_; }

    void exec(const QString &sql) { gcbench::execute(data_, sql); }

    // A new sale of customer 5 with its lines, on the sales list, as "Ajouter" leaves it.
    void newSale()
    {
        gc::db::Dataset &sales = data_.VENTES;
        sales.insert();
        sales.fieldByName(QStringLiteral("AV")).setAsInteger(1);
        sales.fieldByName(QStringLiteral("TIERE_ID")).setAsInteger(5);
        sales.fieldByName(QStringLiteral("CAT_ID")).setAsInteger(1);
        sales.post();
        const Value bon = sales.fieldByName(QStringLiteral("BON_ID")).value();
        gc::db::Statement line(data_.FBConnection1);
        line.setSql(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ES, ST, ART_ID, QUANTITE, PRIX, TVA, TRIE) "
                                   "VALUES (:BON_ID, 2, 1, -1, 0, :ART, 1, 120, 19, :TRIE)"));
        for (int a = kLines; a >= 1; --a) {
            line.setParam(QStringLiteral("BON_ID"), bon);
            line.setParam(QStringLiteral("ART"), a);
            line.setParam(QStringLiteral("TRIE"), kLines - a + 1);
            line.execute();
        }
        sales.refreshRecord();
        data_.VEN_LIG.refresh();
        gc::core::loginState().EditMode = QStringLiteral("INSERT");
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<gc::test::FirebirdServer> server_;
    TData1 data_;
    std::unique_ptr<gc::documents::TVENTES1> screen_;
};

// The requests of one confirmation by statement, for GC_BENCH_TRAFFIC.
struct Tally {
    std::map<QString, std::map<EngineRequest, int>> bySql;
    void print(const char *title) const
    {
        static const char *const names[] = {"prepare", "execute", "open",     "fetch",
                                            "start",   "commit",  "rollback", "ping"};
        std::fprintf(stderr, "--- %s: one confirmation ---\n", title);
        for (const auto &[sql, counts] : bySql) {
            QString line;
            for (const auto &[request, n] : counts)
                line += QStringLiteral(" %1=%2").arg(QLatin1String(names[int(request)])).arg(n);
            std::fprintf(stderr, "%s\n    %s\n", qPrintable(line.trimmed()),
                         qPrintable(sql.isEmpty() ? QStringLiteral("(transaction)") : sql.simplified().left(300)));
        }
    }
};

void confirmSales(benchmark::State &state, bool throughServer)
{
    Folder folder(throughServer);
    gc::hooks::ScriptedPrompts prompts;
    gc::db::Connection &c = folder.data().FBConnection1;
    gc::db::EngineTraffic total;
    const bool tally = !qEnvironmentVariableIsEmpty("GC_BENCH_TRAFFIC");
    int confirmed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        folder.newSale();
        Tally one;
        gc::db::EngineTraffic before;
        QTimer::singleShot(0, &folder.screen(), [&] {
            QThread::msleep(kLookMs);
            // What the screen read as it opened is not the confirmation's.
            if (tally && confirmed == 1)
                gc::db::setTrafficObserver(c, [&one](EngineRequest r, const QString &sql) { ++one.bySql[sql][r]; });
            before = gc::db::traffic(c);
            state.ResumeTiming();
            folder.screen().findChild<QPushButton *>(QStringLiteral("inserachbtn"))->click();
        });
        const int result = folder.screen().showModal();
        state.PauseTiming();
        gc::db::setTrafficObserver(c, nullptr);
        if (tally && confirmed == 1)
            one.print(throughServer ? "server" : "embedded");
        if (result != int(gc::ui::ModalResult::Ok)) {
            state.SkipWithError("the sale was not confirmed");
            break;
        }
        total += gc::db::traffic(c) - before;
        ++confirmed;
        state.ResumeTiming();
    }
    const double n = confirmed > 0 ? confirmed : 1;
    state.counters["prepares"] = double(total.prepares) / n;
    state.counters["executes"] = double(total.executes) / n;
    state.counters["opens"] = double(total.opens) / n;
    state.counters["fetches"] = double(total.fetches) / n;
    state.counters["trans"] = double(total.starts + total.commits + total.rollbacks) / n;
    state.counters["pings"] = double(total.pings) / n;
    state.counters["requests"] = double(total.requests()) / n;
    if (!prompts.texts().isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(prompts.texts().join(QStringLiteral(" | "))));
}

void BM_ConfirmEmbedded(benchmark::State &state) { confirmSales(state, false); }
void BM_ConfirmServer(benchmark::State &state) { confirmSales(state, true); }

BENCHMARK(BM_ConfirmEmbedded)->Unit(benchmark::kMillisecond)->Iterations(kSales)->Repetitions(kRepeats);
BENCHMARK(BM_ConfirmServer)->Unit(benchmark::kMillisecond)->Iterations(kSales)->Repetitions(kRepeats);

} // namespace

int main(int argc, char **argv)
{
    gcbench::offscreenUnlessSet();
    // As the program's main: previews and prints keep only what they draw.
    gc::report::setItemRecords(gc::report::ItemRecords::ExportsOnly);
    QApplication app(argc, argv);
    const std::string runs = "/iterations:" + std::to_string(kSales);
    const int rc = gcbench::runWithRatio(argc, argv, "P12", "BM_ConfirmServer" + runs, "BM_ConfirmEmbedded" + runs);
    std::fflush(stdout);
    return rc;
}
