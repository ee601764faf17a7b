// The program killed while a sale is being entered, then started again on the same folder.
//
// A workstation is a process of its own (this test binary run again on its disabled test): it
// starts as the program does (data module, sign-in on folder 1), then enters sales on the sales
// entry screen (customer, scans, "OK") and prints each one to a PDF printer, which writes the
// print log. It tells each step it reaches on its standard output. The test kills it (SIGKILL)
// right after a chosen step, starts the program again on the folder and checks what a shop
// relies on: the sales confirmed before the kill are there with their lines, every stock is its
// inventory plus its lines, every balance its documents less their payments, every total the
// sum of its lines, no number given twice. Then the next workstation goes on, on the same folder.

#include "core/data.h"
#include "core/database/installation.h"
#include "core/login.h"
#include "core/session/loginstate.h"
#include "documents/sales/tventes1.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/hooks/prompt.h"
#include "platform/report/report.h"
#include "printing/frame/documentform.h"
#include "printing/frame/tprndlg21.h"
#include "tests/core/coretestsupport.h"
#include "tests/e2e/kill/signedinprogram.h"
#include "tests/platform/ui/widgettest.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <signal.h>

using namespace gc::test;
using gc::db::Value;

namespace {

constexpr int kSalesPerRun = 3;
constexpr int kKills = 20;

QString env(const char *name) { return QString::fromLocal8Bit(qgetenv(name)); }

// One step reached, for the test that watches the workstation.
void mark(const QString &step)
{
    std::fprintf(stdout, "@@ %s\n", step.toUtf8().constData());
    std::fflush(stdout);
}

struct Article {
    int id;
    const char *barcode;
    int inventory;
    const char *price;
};
constexpr Article kArticles[] = {
    {1, "6130000000017", 1000, "100"},
    {2, "6130000000024", 500, "50"},
    {3, "6130000000031", 800, "8"},
};

// What sale n scans, in order (indexes into kArticles; a second scan adds one to the line).
std::vector<int> scansOf(int n)
{
    static const std::vector<std::vector<int>> plans = {{0, 1, 0}, {2, 2, 1, 2}, {1, 0, 2, 0, 0}, {0, 2}};
    return plans[std::size_t(n) % plans.size()];
}
int partyOf(int n) { return n % 3 == 2 ? 6 : 5; }

// "1x2,2x1": the quantity of each article a plan leaves on the sale.
QString linesOf(const std::vector<int> &plan)
{
    std::map<int, int> q;
    for (int i : plan)
        ++q[kArticles[i].id];
    QStringList out;
    for (const auto &[article, n] : q)
        out << QStringLiteral("%1x%2").arg(article).arg(n);
    return out.join(QLatin1Char(','));
}

QStringList rows(gc::db::Connection &c, const QString &sql, const std::vector<std::pair<QString, Value>> &params = {})
{
    gc::db::Statement s(c);
    s.setSql(sql);
    for (const auto &[name, value] : params)
        s.setParam(name, value);
    s.open();
    QStringList out;
    while (s.fetch()) {
        QStringList cells;
        for (const Value &v : s.row())
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    s.close();
    return out;
}


} // namespace

// ---- The workstation ----

// Started by the test below with the installation in the environment (disabled, so that it runs
// only when asked for). Enters, confirms and prints kSalesPerRun sales unless killed first.
TEST(KilledWorkstation, DISABLED_EntersConfirmsAndPrintsSales)
{
    const QString root = env("GC_KILL_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "a workstation of KillDuringEntry.ConfirmedSalesAndKeptFiguresSurviveTheKills";
    gc::uitest::ensureQtApp();
    const int run = env("GC_KILL_RUN").toInt();

    Program program(root);
    gc::core::TData1 &data = program.data;
    auto &login = gc::core::loginState();
    gc::hooks::ScriptedPrompts prompts;
    mark(QStringLiteral("open"));

    gc::documents::TVENTES1 screen;
    int party = 0;
    screen.hooks.pickParty = [&] { return data.TIERS.locate(QStringLiteral("TIERE_ID"), Value(party)); };
    screen.hooks.password = [] { return std::optional<QString>(); };

    gc::printing::TPrnDlg21 print(nullptr, &data);
    print.setChoice(gc::printing::TPrnDlg21::Facture);
    int sale = 0;
    int bon = 0;
    // The PDF printer; the print log is written when the printer run ends.
    print.printForm = [&](gc::printing::DocumentForm &form) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(root).filePath(QStringLiteral("DOCS/%1.pdf").arg(bon)));
        gc::report::Report &report = form.QuickRep1();
        auto record = report.afterPrint;
        report.afterPrint = [&, record](gc::report::Report &r) {
            mark(QStringLiteral("printlog %1").arg(sale));
            if (record)
                record(r);
        };
        form.printTo(printer);
    };

    for (sale = 0; sale < kSalesPerRun; ++sale) {
        const int n = run * kSalesPerRun + sale;
        const std::vector<int> plan = scansOf(n);
        party = partyOf(n);
        // A new sale as the list of sales makes it.
        gc::db::Dataset &sales = data.VENTES;
        ASSERT_TRUE(gc::test::postNewHeader(sales, party));
        login.EditMode = QStringLiteral("INSERT");
        bon = int(sales.fieldByName(QStringLiteral("BON_ID")).asInteger());
        mark(QStringLiteral("header %1 %2").arg(sale).arg(bon));

        QTimer::singleShot(0, &screen, [&] {
            screen.findChild<QPushButton *>(QStringLiteral("TRFind"))->click();
            auto *box = screen.findChild<QLineEdit *>(QStringLiteral("CODEBARRE"));
            for (std::size_t j = 0; j < plan.size(); ++j) {
                box->setText(QString::fromLatin1(kArticles[plan[j]].barcode));
                QTest::keyClick(box, Qt::Key_Return);
                mark(QStringLiteral("scan %1 %2").arg(sale).arg(j));
            }
            mark(QStringLiteral("ok %1").arg(sale));
            screen.findChild<QPushButton *>(QStringLiteral("inserachbtn"))->click();
            if (screen.isVisible())
                screen.done(gc::ui::ModalResult::Cancel);
        });
        const int result = screen.showModal();
        ASSERT_EQ(result, int(gc::ui::ModalResult::Ok)) << prompts.texts().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(sales.locate(QStringLiteral("BON_ID"), Value(bon)));
        mark(QStringLiteral("confirmed %1 %2 %3 %4")
                 .arg(sale)
                 .arg(bon)
                 .arg(sales.fieldByName(QStringLiteral("BON_NUM")).asInteger())
                 .arg(linesOf(plan)));

        print.PrintCommand(gc::printing::TPrnDlg21::Print);
        mark(QStringLiteral("printed %1 %2").arg(sale).arg(bon));
    }
    for (const auto &p : prompts.asked())
        if (p.kind == gc::hooks::PromptKind::Error)
            mark(QStringLiteral("error ") + p.text.simplified());
    mark(QStringLiteral("end"));
}

// ---- The kills ----

namespace {

// What the workstations said they had done, all runs together.
struct History {
    struct Sale {
        int number;
        QString lines;
    };
    std::map<int, Sale> confirmed; // by BON_ID
    std::set<int> printed;
};

// Everything the restarted program must find on the folder.
void expectSoundFolder(Program &program, const QString &root, const History &history, const std::string &where)
{
    SCOPED_TRACE(where);
    gc::db::Connection c;
    openDatabase(c, gc::core::folderDatabasePath(root, 1));

    // The confirmed sales, as numbered and with the lines they were confirmed with; the
    // program's own list shows them.
    for (const auto &[bon, sale] : history.confirmed) {
        EXPECT_EQ(
            rows(c, QStringLiteral("SELECT OK, BON_NUM FROM BONS WHERE BON_ID = :B"), {{QStringLiteral("B"), bon}}),
            QStringList {QStringLiteral("1|%1").arg(sale.number)})
            << "sale " << bon;
        EXPECT_EQ(rows(c,
                       QStringLiteral("SELECT ART_ID || 'x' || CAST(SUM(QUANTITE) AS INTEGER) FROM BONS_LIG"
                                      " WHERE BON_ID = :B GROUP BY ART_ID ORDER BY ART_ID"),
                       {{QStringLiteral("B"), bon}})
                      .join(QLatin1Char(',')),
                  sale.lines)
            << "sale " << bon;
        EXPECT_TRUE(program.data.VENTES.locate(QStringLiteral("BON_ID"), Value(bon)))
            << "sale " << bon << " not listed";
    }
    // Only sales here: the signs below are those of a sale.
    EXPECT_EQ(rows(c, QStringLiteral("SELECT COUNT(*) FROM BONS WHERE TP <> 2 OR AV <> 1")),
              QStringList {QStringLiteral("0")});
    // No confirmed sale without a line.
    EXPECT_EQ(rows(c, QStringLiteral("SELECT BON_ID FROM BONS B WHERE B.OK = 1"
                                     " AND NOT EXISTS (SELECT 1 FROM BONS_LIG L WHERE L.BON_ID = B.BON_ID)")),
              QStringList());
    // Every document's totals are the sums of its lines.
    EXPECT_EQ(
        rows(
            c,
            QStringLiteral(
                "SELECT B.BON_ID, B.MONT_HT_BRUT, B.MONT_REMISE, B.MONT_TVA FROM BONS B WHERE"
                " B.MONT_HT_BRUT IS DISTINCT FROM (SELECT CAST(COALESCE(SUM(L.QUANTITE * L.PRIX), 0) AS NUMERIC(16,2))"
                "   FROM BONS_LIG L WHERE L.BON_ID = B.BON_ID)"
                " OR B.MONT_REMISE IS DISTINCT FROM (SELECT CAST(COALESCE(SUM(L.QUANTITE * L.PRIX * L.RMS / 100), 0) AS NUMERIC(16,2))"
                "   FROM BONS_LIG L WHERE L.BON_ID = B.BON_ID)"
                " OR B.MONT_TVA IS DISTINCT FROM (SELECT CAST(COALESCE(SUM((L.QUANTITE * L.PRIX"
                "   - L.QUANTITE * L.PRIX * L.RMS / 100) * L.TVA / 100), 0) AS NUMERIC(16,2))"
                "   FROM BONS_LIG L WHERE L.BON_ID = B.BON_ID)")),
        QStringList());
    // Every stock is the inventory less what the sales took, whatever state they are in.
    EXPECT_EQ(
        rows(c, QStringLiteral(
                    "SELECT A.ART_ID, A.STOCK, A.STOCK_INV FROM ARTICLES A WHERE A.STOCK IS DISTINCT FROM"
                    " A.STOCK_INV - (SELECT COALESCE(SUM(L.QUANTITE), 0) FROM BONS_LIG L WHERE L.ART_ID = A.ART_ID)")),
        QStringList());
    // Every balance is what its documents owe less what was paid on them.
    EXPECT_EQ(
        rows(c,
             QStringLiteral(
                 "SELECT T.TIERE_ID, T.T_CREANCE, T.T_DETTE FROM TIERS T WHERE T.TIERE_ID > 0 AND ("
                 " T.T_DETTE <> 0 OR T.T_CREANCE IS DISTINCT FROM (SELECT COALESCE(SUM(B.MONT_HT_BRUT - B.MONT_REMISE"
                 "   - B.MONT_ESCOM + B.MONT_TVA - COALESCE(B.ESCTTC, 0) + B.TIMBRE), 0) - COALESCE(SUM(B.MONT_P), 0)"
                 "   FROM BONS B WHERE B.TIERE_ID = T.TIERE_ID))")),
        QStringList());
    // The kept figures are those of the full recomputations.
    const QString figures =
        QStringLiteral("SELECT 'A', ART_ID, STOCK FROM ARTICLES UNION ALL"
                       " SELECT 'T', TIERE_ID, T_CREANCE || '/' || T_DETTE FROM TIERS ORDER BY 1, 2");
    const QStringList kept = rows(c, figures);
    exec(c, QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
    exec(c, QStringLiteral("EXECUTE PROCEDURE MAJ_SOLDE_T_ALL"));
    EXPECT_EQ(rows(c, figures), kept);
    // No number given twice in a kind and series, and none skipped.
    EXPECT_EQ(rows(c, QStringLiteral("SELECT TP, ES, BON_NUM, COUNT(*) FROM BONS WHERE OK = 1 AND RG = 0"
                                     " GROUP BY TP, ES, BON_NUM HAVING COUNT(*) > 1")),
              QStringList());
    EXPECT_EQ(rows(c, QStringLiteral("SELECT TP, ES, COUNT(*), MAX(BON_NUM) FROM BONS WHERE OK = 1 AND RG = 0"
                                     " GROUP BY TP, ES HAVING COUNT(*) <> MAX(BON_NUM)")),
              QStringList());
    c.close();

    // Every print that ended is in the print log.
    gc::db::Connection log;
    openDatabase(log, gc::core::printLogPath(root, 1));
    for (int bon : history.printed)
        EXPECT_NE(rows(log, QStringLiteral("SELECT COUNT(*) FROM IMP WHERE BON_ID = :B"), {{QStringLiteral("B"), bon}}),
                  QStringList {QStringLiteral("0")})
            << "print of sale " << bon << " not logged";
    log.close();
}

enum class Moment { BetweenLines, DuringOk, DuringPrintLog };

struct KillPoint {
    Moment moment;
    int sale;
    int scan;    // BetweenLines: after this scan
    int delayUs; // after the step is seen
    QString step() const
    {
        switch (moment) {
        case Moment::BetweenLines: return QStringLiteral("scan %1 %2").arg(sale).arg(scan);
        case Moment::DuringOk: return QStringLiteral("ok %1").arg(sale);
        case Moment::DuringPrintLog: return QStringLiteral("printlog %1").arg(sale);
        }
        return {};
    }
};

} // namespace

TEST(KillDuringEntry, ConfirmedSalesAndKeptFiguresSurviveTheKills)
{
    gc::uitest::ensureQtApp();
    TestInstallation inst;
    {
        gc::db::Connection side;
        openDatabase(side, inst.gestion());
        exec(side, QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, TECHEANCE, T_CREANCE, T_DETTE)"
                                  " VALUES (5, 2, 'CLIENT 5', 1, 0, 0, 0)"));
        exec(side, QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, TECHEANCE, T_CREANCE, T_DETTE)"
                                  " VALUES (6, 2, 'CLIENT 6', 1, 0, 0, 0)"));
        for (const Article &a : kArticles)
            exec(side,
                 QStringLiteral(
                     "INSERT INTO ARTICLES (ART_ID, DESIGN, ST, TVA, STOCK_INV, PMPA, PRIX0, PRIX1, BARRES, REFER)"
                     " VALUES (:ID, :D, 0, 19, :INV, 1, 1, :P, :BAR, :REF)"),
                 {{QStringLiteral("ID"), a.id},
                  {QStringLiteral("D"), QStringLiteral("ARTICLE %1").arg(a.id)},
                  {QStringLiteral("INV"), a.inventory},
                  {QStringLiteral("P"), gc::Money::parse(QString::fromLatin1(a.price)).value()},
                  {QStringLiteral("BAR"), QString::fromLatin1(a.barcode)},
                  {QStringLiteral("REF"), QStringLiteral("R%1").arg(a.id)}});
        exec(side, QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
        side.close();
    }
    ASSERT_TRUE(QDir(inst.root()).mkpath(QStringLiteral("DOCS")));

    // The kill points: a fixed draw, a third of each kind of moment.
    std::mt19937 draw(20251213);
    auto pick = [&draw](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(draw); };
    std::vector<KillPoint> points;
    for (int i = 0; i < kKills; ++i) {
        KillPoint p {Moment(i % 3), pick(0, kSalesPerRun - 1), 0, 0};
        switch (p.moment) {
        case Moment::BetweenLines:
            p.scan = pick(0, int(scansOf(i * kSalesPerRun + p.sale).size()) - 2); // a line still to come
            p.delayUs = pick(0, 3000);
            break;
        case Moment::DuringOk: p.delayUs = pick(0, 12000); break;
        case Moment::DuringPrintLog: p.delayUs = pick(0, 8000); break;
        }
        points.push_back(p);
    }

    History history;
    for (int round = 0; round < kKills; ++round) {
        const KillPoint &point = points[std::size_t(round)];
        const std::string where = QStringLiteral("kill %1 after \"%2\" + %3 us")
                                      .arg(round + 1)
                                      .arg(point.step())
                                      .arg(point.delayUs)
                                      .toStdString();
        QProcess ws;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("GC_KILL_ROOT"), inst.root());
        e.insert(QStringLiteral("GC_KILL_RUN"), QString::number(round));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        ws.setProcessEnvironment(e);
        ws.setProcessChannelMode(QProcess::MergedChannels);
        ws.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=KilledWorkstation.DISABLED_EntersConfirmsAndPrintsSales"),
                  QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(ws.waitForStarted()) << where;

        // Read its steps until the chosen one, then kill it.
        QStringList steps;
        QByteArray output;
        bool killed = false;
        while (!killed) {
            if (!ws.canReadLine() && !ws.waitForReadyRead(120000))
                break; // it ended, or hangs
            while (!killed && ws.canReadLine()) {
                const QByteArray line = ws.readLine();
                output += line;
                if (!line.startsWith("@@ "))
                    continue;
                steps << QString::fromUtf8(line.mid(3)).trimmed();
                if (steps.last() == point.step()) {
                    if (point.delayUs > 0)
                        QThread::usleep(ulong(point.delayUs));
                    // Never 0 here: that would signal this whole process group.
                    if (const qint64 pid = ws.processId(); pid > 0)
                        ::kill(pid_t(pid), SIGKILL);
                    killed = true;
                }
            }
        }
        if (!killed)
            ws.kill();
        if (ws.state() != QProcess::NotRunning) {
            ASSERT_TRUE(ws.waitForFinished(60000)) << where;
        }
        output += ws.readAll();
        for (const QByteArray &line : output.split('\n'))
            if (line.startsWith("@@ ") && !steps.contains(QString::fromUtf8(line.mid(3)).trimmed()))
                steps << QString::fromUtf8(line.mid(3)).trimmed();
        ASSERT_TRUE(killed) << where << ": the workstation never reached the step\n" << output.toStdString();

        for (const QString &step : steps) {
            const QStringList w = step.split(QLatin1Char(' '));
            if (w.first() == QLatin1String("confirmed"))
                history.confirmed[w.at(2).toInt()] = {w.at(3).toInt(), w.at(4)};
            else if (w.first() == QLatin1String("printed"))
                history.printed.insert(w.at(2).toInt());
            else if (w.first() == QLatin1String("error"))
                ADD_FAILURE() << where << ": " << step.toStdString();
        }

        // Where the kill fell: the last step told, and whether the sale then entered got confirmed.
        int lastBon = 0;
        for (const QString &step : steps)
            if (step.startsWith(QLatin1String("header ")))
                lastBon = step.section(QLatin1Char(' '), 2, 2).toInt();
        QString state = QStringLiteral("none");
        if (lastBon > 0) {
            gc::db::Connection c;
            openDatabase(c, inst.gestion());
            const QStringList ok =
                rows(c, QStringLiteral("SELECT OK FROM BONS WHERE BON_ID = :B"), {{QStringLiteral("B"), lastBon}});
            state = ok.isEmpty() ? QStringLiteral("gone") : QStringLiteral("OK=") + ok.first();
            c.close();
        }
        std::printf("%s: last step \"%s\", sale %d %s\n", where.c_str(), steps.last().toUtf8().constData(), lastBon,
                    state.toUtf8().constData());
        // Started again, as after a power cut.
        try {
            Program program(inst.root());
            expectSoundFolder(program, inst.root(), history, where);
        } catch (const std::exception &ex) {
            FAIL() << where << ": the restart failed: " << ex.what();
        }
        if (HasFatalFailure())
            return;
    }
    // The sales confirmed over all the runs.
    EXPECT_GE(history.confirmed.size(), std::size_t(kKills / 2));
    EXPECT_FALSE(history.printed.empty());
}
