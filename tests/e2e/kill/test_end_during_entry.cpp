// The system ending the program (SIGTERM at a shutdown or a log-out) while a sale is open on the
// sales entry screen: the sale is left as it is stored, unconfirmed, with its lines, as when the
// computer is switched off; the next sign-in names it. Nobody chose to abandon it, so nothing is
// deleted and no modification is undone behind the user's back.
//
// The workstation is a process of its own (this test binary run again on its disabled test): it
// signs in as the program does, installs the program's own answer to a termination request, then
// either enters a new sale or modifies a confirmed one from the list of sales, scans lines, and
// says so on its standard output. The test sends it SIGTERM there and looks at the folder.

#include "app/startup.h"
#include "core/data.h"
#include "core/database/documentedits.h"
#include "core/database/installation.h"
#include "core/documentops.h"
#include "core/login.h"
#include "core/session/loginstate.h"
#include "documents/sales/tven_tab1.h"
#include "documents/sales/tventes1.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/hooks/prompt.h"
#include "platform/os/termination.h"
#include "tests/core/coretestsupport.h"
#include "tests/e2e/kill/signedinprogram.h"
#include "tests/platform/ui/widgettest.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <signal.h>

using namespace gc::test;
using gc::db::Value;

namespace {

constexpr int kConfirmedSale = 900;

QString env(const char *name) { return QString::fromLocal8Bit(qgetenv(name)); }

void say(const QString &step)
{
    std::fprintf(stdout, "@@ %s\n", step.toUtf8().constData());
    std::fflush(stdout);
}

QStringList rows(gc::db::Connection &c, const QString &sql)
{
    gc::db::Statement s(c);
    s.setSql(sql);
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


// Scans `codes` into the open entry screen.
void scanAll(gc::documents::TVENTES1 &screen, const QStringList &codes)
{
    screen.findChild<QPushButton *>(QStringLiteral("TRFind"))->click();
    auto *box = screen.findChild<QLineEdit *>(QStringLiteral("CODEBARRE"));
    for (const QString &c : codes) {
        box->setText(c);
        QTest::keyClick(box, Qt::Key_Return);
    }
}

} // namespace

// ---- The workstation ----

TEST(EndedWorkstation, DISABLED_HoldsASaleOpen)
{
    const QString root = env("GC_END_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "a workstation of EndRequestDuringEntry.LeavesTheOpenSaleAsStored";
    gc::uitest::ensureQtApp();
    const bool modify = env("GC_END_CASE") == QLatin1String("modify");

    Program program(root);
    gc::core::TData1 &data = program.data;
    auto &login = gc::core::loginState();
    gc::hooks::ScriptedPrompts prompts;
    // The program's own answer to a termination request (app/main.cpp).
    gc::os::TerminationRequests termination([](int) { gc::app::endOnRequest(); });
    ASSERT_TRUE(termination.installed());

    gc::documents::TVENTES1 screen;
    screen.hooks.pickParty = [&data] { return data.TIERS.locate(QStringLiteral("TIERE_ID"), Value(5)); };
    screen.hooks.password = [] { return std::optional<QString>(); };
    auto open = [&](const QStringList &codes) {
        QTimer::singleShot(0, &screen, [&screen, codes] {
            scanAll(screen, codes);
            say(QStringLiteral("open"));
        });
        const int result = screen.showModal();
        say(QStringLiteral("closed %1").arg(result));
        return result;
    };

    if (modify) {
        gc::documents::TVEN_TAB1 list;
        list.hooks.showEntry = [&](bool) { return open({QStringLiteral("6130000000024")}); };
        list.RefreshClick();
        ASSERT_TRUE(list.header().locate(QStringLiteral("BON_ID"), Value(kConfirmedSale)));
        list.ModifyClick();
    } else {
        gc::db::Dataset &sales = data.VENTES;
        ASSERT_TRUE(gc::test::postNewHeader(sales, 5));
        login.EditMode = QStringLiteral("INSERT");
        say(QStringLiteral("sale %1").arg(sales.fieldByName(QStringLiteral("BON_ID")).asInteger()));
        open({QStringLiteral("6130000000017"), QStringLiteral("6130000000024"), QStringLiteral("6130000000017")});
    }
    // The rest of the program's end: the windows close, the loop ends.
    QTest::qWait(500);
    for (const QString &t : prompts.texts())
        say(QStringLiteral("asked ") + t.simplified());
    say(QStringLiteral("end"));
}

// ---- The test ----

namespace {

// Runs the workstation on `root` in `kase`, ends it with SIGTERM once its sale is open and
// returns what it said.
QStringList endWhileOpen(const QString &root, const QString &kase)
{
    QProcess ws;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("GC_END_ROOT"), root);
    e.insert(QStringLiteral("GC_END_CASE"), kase);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ws.setProcessEnvironment(e);
    ws.setProcessChannelMode(QProcess::MergedChannels);
    ws.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EndedWorkstation.DISABLED_*"),
                                                       QStringLiteral("--gtest_also_run_disabled_tests")});
    QStringList steps;
    QByteArray output;
    bool sent = false;
    while (ws.state() != QProcess::NotRunning || ws.canReadLine()) {
        if (!ws.canReadLine() && !ws.waitForReadyRead(120000))
            break;
        while (ws.canReadLine()) {
            const QByteArray line = ws.readLine();
            output += line;
            if (!line.startsWith("@@ "))
                continue;
            steps << QString::fromUtf8(line.mid(3)).trimmed();
            if (steps.last() == QLatin1String("open") && !sent) {
                if (const qint64 pid = ws.processId(); pid > 0)
                    ::kill(pid_t(pid), SIGTERM);
                sent = true;
            }
        }
    }
    if (ws.state() != QProcess::NotRunning && !ws.waitForFinished(60000))
        ws.kill();
    output += ws.readAll();
    EXPECT_TRUE(sent) << output.toStdString();
    EXPECT_EQ(ws.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_TRUE(steps.contains(QStringLiteral("end"))) << output.toStdString();
    return steps;
}

void seed(const TestInstallation &inst)
{
    gc::db::Connection side;
    openDatabase(side, inst.gestion());
    exec(side, QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, TECHEANCE, T_CREANCE, T_DETTE)"
                              " VALUES (5, 2, 'CLIENT 5', 1, 0, 0, 0)"));
    exec(side, QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN, ST, TVA, STOCK_INV, PMPA, PRIX0, PRIX1, BARRES,"
                              " REFER) VALUES (1, 'ARTICLE 1', 0, 19, 100, 1, 1, 100, '6130000000017', 'R1')"));
    exec(side, QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN, ST, TVA, STOCK_INV, PMPA, PRIX0, PRIX1, BARRES,"
                              " REFER) VALUES (2, 'ARTICLE 2', 0, 19, 100, 1, 1, 50, '6130000000024', 'R2')"));
    exec(side, QStringLiteral("INSERT INTO BONS (BON_ID, TP, AV, RG, OK, TIERE_ID, CAT_ID, BON_DATE, REG_ID, PC_NAME,"
                              " USER_ID) VALUES (%1, 2, 1, 0, 0, 5, 1, CURRENT_DATE, 1, 'POSTE-A', 1)")
                   .arg(kConfirmedSale));
    exec(side, QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, PMPA)"
                              " VALUES (%1, 2, 1, 0, 1, 2, 100, 0, 1)")
                   .arg(kConfirmedSale));
    exec(side, QStringLiteral("UPDATE BONS SET OK = 1 WHERE BON_ID = %1").arg(kConfirmedSale));
    exec(side, QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
    side.close();
}

} // namespace

// A new sale with three scans: still there after the end, unconfirmed, its lines and the stock
// they took with it, and named by the next sign-in as a document left unconfirmed.
TEST(EndRequestDuringEntry, LeavesTheOpenSaleAsStored)
{
    gc::uitest::ensureQtApp();
    TestInstallation inst;
    seed(inst);
    const QStringList steps = endWhileOpen(inst.root(), QStringLiteral("new"));
    int bon = 0;
    for (const QString &s : steps)
        if (s.startsWith(QLatin1String("sale ")))
            bon = s.section(QLatin1Char(' '), 1, 1).toInt();
    ASSERT_GT(bon, 0) << steps.join(QLatin1Char('\n')).toStdString();
    for (const QString &s : steps)
        EXPECT_FALSE(s.startsWith(QLatin1String("asked "))) << s.toStdString();

    {
        gc::db::Connection c;
        openDatabase(c, inst.gestion());
        EXPECT_EQ(rows(c, QStringLiteral("SELECT OK FROM BONS WHERE BON_ID = %1").arg(bon)),
                  QStringList {QStringLiteral("0")});
        EXPECT_EQ(rows(c, QStringLiteral("SELECT ART_ID, CAST(SUM(QUANTITE) AS INTEGER) FROM BONS_LIG"
                                         " WHERE BON_ID = %1 GROUP BY ART_ID ORDER BY ART_ID")
                              .arg(bon)),
                  (QStringList {QStringLiteral("1|2"), QStringLiteral("2|1")}));
        EXPECT_EQ(rows(c, QStringLiteral("SELECT ART_ID, CAST(STOCK AS INTEGER) FROM ARTICLES ORDER BY ART_ID")),
                  (QStringList {QStringLiteral("1|96"), QStringLiteral("2|99")}));
        c.close();
    }
    // Under the name of the workstation that entered it, which its next sign-in has again.
    Program next(inst.root());
    EXPECT_EQ(
        rows(next.data.FBConnection1, QStringLiteral("SELECT TRIM(PC_NAME) FROM BONS WHERE BON_ID = %1").arg(bon)),
        QStringList {next.data.pcName()});
    const QStringList named = gc::core::unconfirmedDocuments(next.data);
    ASSERT_EQ(named.size(), 1) << named.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(named.first().contains(QStringLiteral("CLIENT 5"))) << named.first().toStdString();
}

// A confirmed sale being modified, one line scanned: the line stays, the modification is not
// undone and its mark stays, so the next sign-in offers to undo it or keep it.
TEST(EndRequestDuringEntry, LeavesAModificationToTheNextSignIn)
{
    gc::uitest::ensureQtApp();
    TestInstallation inst;
    seed(inst);
    endWhileOpen(inst.root(), QStringLiteral("modify"));
    {
        gc::db::Connection c;
        openDatabase(c, inst.gestion());
        EXPECT_EQ(rows(c, QStringLiteral("SELECT ART_ID, CAST(QUANTITE AS INTEGER) FROM BONS_LIG WHERE BON_ID = %1"
                                         " ORDER BY LIG_ID")
                              .arg(kConfirmedSale)),
                  (QStringList {QStringLiteral("1|2"), QStringLiteral("2|1")}));
        EXPECT_EQ(rows(c, QStringLiteral("SELECT BON_ID, UNDO IS NOT NULL FROM DOC_EDITS")),
                  QStringList {QStringLiteral("%1|1").arg(kConfirmedSale)});
        c.close();
    }
    // The next sign-in asks; "Oui" brings the sale back as it was.
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(gc::hooks::Answer::Yes);
    Program next(inst.root());
    ASSERT_EQ(prompts.texts().size(), 1) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompts.texts().first().startsWith(QStringLiteral("Modification interrompue")))
        << prompts.texts().first().toStdString();
    EXPECT_EQ(rows(next.data.FBConnection1,
                   QStringLiteral("SELECT ART_ID, CAST(QUANTITE AS INTEGER) FROM BONS_LIG WHERE BON_ID = %1")
                       .arg(kConfirmedSale)),
              QStringList {QStringLiteral("1|2")});
}
