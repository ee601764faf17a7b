// Two workstations on the Firebird server: each is a process of its own that signs in as a
// private user and enters sales through the sales entry screen (offscreen), scanning the same
// articles as the other, and confirms them. Afterwards the numbers follow one another without
// a gap or a repeat, stocks and balances are what the full recomputations give, every total is
// the sum of its lines, and no workstation ever saw the other's sales. A sale one workstation
// is modifying cannot be modified on the other.

#include "core/data.h"
#include "core/database/documentedits.h"
#include "core/database/installation.h"
#include "core/documentops.h"
#include "core/session/loginstate.h"
#include "core/undo/interrupted.h"
#include "documents/sales/tven_tab1.h"
#include "documents/sales/tventes1.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/hooks/prompt.h"
#include "tests/core/coretestsupport.h"
#include "tests/documents/entrytest.h"
#include "tests/platform/ui/widgettest.h"
#include "tests/support/fbserver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace gc::test;
using gc::db::Value;

namespace {

constexpr int kSalesPerWorkstation = 6;

QString env(const char *name) { return QString::fromLocal8Bit(qgetenv(name)); }

// Rows written into the folder before any workstation opens it.
void seedFolder(const TestInstallation &inst, std::initializer_list<QString> statements)
{
    gc::db::Connection side;
    openDatabase(side, inst.gestion());
    for (const QString &sql : statements)
        exec(side, sql);
    side.close();
}

// The seeded rows: a customer "CLIENT <id>", and an article "ARTICLE <id>" with its stock, its
// cost (the weighted average and the purchase price) and its sale price.
QString customerRow(int id)
{
    return QStringLiteral(
               "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, TECHEANCE) VALUES (%1, 2, 'CLIENT %1', 1, 0)")
        .arg(id);
}
QString articleRow(int id, int stock, int cost, int price, const char *barcode)
{
    return QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN, ST, TVA, STOCK_INV, PMPA, PRIX0, PRIX1, BARRES, REFER)"
                          " VALUES (%1, 'ARTICLE %1', 0, 19, %2, %3, %3, %4, '%5', 'R%1')")
        .arg(id)
        .arg(stock)
        .arg(cost)
        .arg(price)
        .arg(QLatin1String(barcode));
}

// The test's own server, on a free port of the system.
void startServer(std::unique_ptr<FirebirdServer> &server)
{
    try {
        server = std::make_unique<FirebirdServer>(0);
    } catch (const std::exception &e) {
        FAIL() << e.what();
    }
}

void connectTo(gc::db::Connection &c, const QString &database)
{
    ensureEngine();
    c.setDatabase(database);
    c.connect();
}

// A workstation's data module on the server, as its sign-in leaves it: computer "POSTE-<user>"
// with its program in `root`, unless `computer` and `programDir` name others.
void openWorkstation(gc::core::TData1 &data, gc::core::TData1Host &host, const QString &database, const QString &root,
                     int user, const QString &computer = {}, const QString &programDir = {})
{
    auto &login = gc::core::loginState();
    login.CurrentUserId = user;
    login.CurrentUserType = gc::core::UserType::Administrator;
    const QString serverRoot = database.left(database.indexOf(QLatin1Char(':')) + 1) + root;
    const QString program = programDir.isEmpty() ? root : programDir;
    const QString name = computer.isEmpty() ? QStringLiteral("POSTE-%1").arg(user) : computer;
    host.databaseRoot = [serverRoot] { return serverRoot; };
    host.programDir = [program] { return program; };
    host.computerName = [name] { return name; };
    host.currentUserId = [user] { return user; };
    host.currentUserType = [] { return 0; };
    host.currentUserPrivate = [] { return 0; };
    openFolder(data, host, database);
}

// Workstation 1 signed in through `database` with a new sale of customer 5 open on its screen:
// `enter` runs while the screen is shown, and the data module is closed after.
void enterANewSale(const QString &database, const QString &root,
                   const std::function<void(gc::documents::TVENTES1 &)> &enter)
{
    gc::core::TData1 data;
    gc::core::TData1Host host;
    openWorkstation(data, host, database, root, 1);
    gc::db::Dataset &sales = data.VENTES;
    ASSERT_TRUE(gc::test::postNewHeader(sales, 5));
    gc::core::loginState().EditMode = QStringLiteral("INSERT");

    gc::documents::TVENTES1 screen;
    screen.hooks.pickParty = [&data] { return data.TIERS.locate(QStringLiteral("TIERE_ID"), Value(5)); };
    screen.hooks.password = [] { return std::optional<QString>(); };
    runModal(screen, [&] { enter(screen); });
    data.DataModuleDestroy();
}

constexpr int kModifiedSale = 900;
constexpr int kSaleBeingEntered = 901;

// A customer, an article and the confirmed sale kModifiedSale of two units, made on POSTE-1;
// `confirmedWith` sets more of the sale's columns as it is confirmed.
void seedModifiedSale(const TestInstallation &inst, const QString &confirmedWith = {})
{
    seedFolder(inst,
               {
                   customerRow(5),
                   articleRow(1, 1000, 40, 100, "6130000000017"),
                   QStringLiteral(
                       "INSERT INTO BONS (BON_ID, TP, AV, RG, OK, TIERE_ID, CAT_ID, BON_DATE, REG_ID, PC_NAME, USER_ID)"
                       " VALUES (%1, 2, 1, 0, 0, 5, 1, CURRENT_DATE, 1, 'POSTE-1', 1)")
                       .arg(kModifiedSale),
                   QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, PMPA)"
                                  " VALUES (%1, 2, 1, 0, 1, 2, 85, 0, 40)")
                       .arg(kModifiedSale),
                   QStringLiteral("UPDATE BONS SET OK = 1%2 WHERE BON_ID = %1").arg(kModifiedSale).arg(confirmedWith),
               });
}

// Workstation 2 (the disabled test below, run by this program with `settings`) modifying the
// sale until it is killed; returns once its entry screen is open (it made `ready`). One whose
// attachment was cut before it changed anything is started once more: on a workstation that
// first use is told and the next one works. Its output and the server's log go with a failure.
void startModifying(QProcess &other, const QProcessEnvironment &settings, const QString &ready,
                    const std::function<bool()> &untouched, const FirebirdServer &server)
{
    QString earlier;
    for (int attempt = 0; attempt < 2; ++attempt) {
        other.setProcessEnvironment(settings);
        other.setProcessChannelMode(QProcess::MergedChannels);
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ServerWorkstation.DISABLED_ModifiesASale"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        for (int waited = 0; !QFile::exists(ready); waited += 100) {
            ASSERT_LT(waited, 60000) << "workstation 2 never opened the sale: " << other.readAll().toStdString();
            if (other.state() == QProcess::NotRunning || other.waitForFinished(100))
                break;
        }
        if (QFile::exists(ready))
            return;
        earlier += QString::fromLocal8Bit(other.readAll());
        if (!untouched())
            break;
    }
    FAIL() << "workstation 2 never opened the sale: " << earlier.toStdString()
           << "\nserver: " << server.log().toStdString();
}

} // namespace

// One workstation: started by the test below with its settings in the environment (disabled, so
// that it runs only when asked for).
TEST(ServerWorkstation, DISABLED_EntersAndConfirmsSales)
{
    const QString database = env("GC_WS_DATABASE");
    if (database.isEmpty())
        GTEST_SKIP() << "a workstation of TwoWorkstations.ConfirmSalesOnTheSameArticles";
    gc::uitest::ensureQtApp();
    const int user = env("GC_WS_USER").toInt();
    const QString root = env("GC_WS_ROOT");

    auto &login = gc::core::loginState();
    login.CurrentUserId = user;
    login.CurrentUserType = gc::core::UserType::Administrator;
    gc::core::TData1 data;
    gc::core::TData1Host host;
    // The folder's other databases are reached through the same server, as on a workstation.
    const QString serverRoot = database.left(database.indexOf(QLatin1Char(':')) + 1) + root;
    host.databaseRoot = [serverRoot] { return serverRoot; };
    host.programDir = [root] { return root; };
    host.computerName = [user] { return QStringLiteral("POSTE-%1").arg(user); };
    host.currentUserId = [user] { return user; };
    host.currentUserType = [] { return 0; };
    host.currentUserPrivate = [] { return 5; };
    openFolder(data, host, database);

    gc::documents::TVENTES1 screen;
    screen.hooks.pickParty = [&data] { return data.TIERS.locate(QStringLiteral("TIERE_ID"), Value(5)); };
    screen.hooks.password = [] { return std::optional<QString>(); };
    gc::hooks::ScriptedPrompts prompts;

    QFile out(env("GC_WS_OUT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream report(&out);
    auto scan = [&](const char *code) { gc::test::scan(screen, QString::fromLatin1(code)); };
    for (int i = 0; i < kSalesPerWorkstation; ++i) {
        gc::db::Dataset &sales = data.VENTES;
        ASSERT_TRUE(gc::test::postNewHeader(sales, 5));
        login.EditMode = QStringLiteral("INSERT");
        const int bon = int(sales.fieldByName(QStringLiteral("BON_ID")).asInteger());

        int foreign = 0;
        QTimer::singleShot(0, &screen, [&] {
            click(screen, "TRFind");
            scan("6130000000017");
            scan("6130000000024");
            scan("6130000000017");
            // What this workstation's list of sales shows while the sale is being entered.
            sales.refresh();
            for (sales.first(); !sales.eof(); sales.next())
                if (sales.fieldByName(QStringLiteral("USER_ID")).asInteger() != user)
                    ++foreign;
            sales.locate(QStringLiteral("BON_ID"), Value(bon));
            click(screen, "inserachbtn");
            if (screen.isVisible())
                screen.done(gc::ui::ModalResult::Cancel);
        });
        const int result = screen.showModal();
        report << "sale " << bon << ' ' << result << ' ' << foreign << '\n';
        report.flush();
    }
    for (const auto &p : prompts.asked())
        if (p.kind == gc::hooks::PromptKind::Error)
            report << "error " << p.text.simplified() << '\n';
}

TEST(TwoWorkstations, ConfirmSalesOnTheSameArticles)
{
    gc::uitest::ensureQtApp();
    TestInstallation inst;
    seedFolder(inst, {customerRow(5), articleRow(1, 1000, 40, 100, "6130000000017"),
                      articleRow(2, 500, 20, 50, "6130000000024"), QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL")});

    std::unique_ptr<FirebirdServer> server;
    ASSERT_NO_FATAL_FAILURE(startServer(server));
    const QString database = server->database(inst.gestion());

    TempDir dir;
    QProcess ws[2];
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("GC_WS_DATABASE"), database);
        e.insert(QStringLiteral("GC_WS_USER"), QString::number(i + 1));
        e.insert(QStringLiteral("GC_WS_ROOT"), inst.root());
        e.insert(QStringLiteral("GC_WS_OUT"), dir.filePath(QStringLiteral("ws%1.txt").arg(i + 1)));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        ws[i].setProcessEnvironment(e);
        ws[i].setProcessChannelMode(QProcess::MergedChannels);
    }
    for (QProcess &p : ws)
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ServerWorkstation.DISABLED_EntersAndConfirmsSales"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ws[i].waitForFinished(300000)) << "workstation " << i + 1 << " still running";
        EXPECT_EQ(ws[i].exitCode(), 0) << ws[i].readAll().toStdString();
    }

    // What each workstation did.
    std::set<int> bons;
    for (int i = 0; i < 2; ++i) {
        QFile f(dir.filePath(QStringLiteral("ws%1.txt").arg(i + 1)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
        int sales = 0;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList w = line.split(QLatin1Char(' '));
            if (w.first() == QLatin1String("error")) {
                ADD_FAILURE() << "workstation " << i + 1 << ": " << line.toStdString();
                continue;
            }
            ++sales;
            bons.insert(w.at(1).toInt());
            EXPECT_EQ(w.at(2).toInt(), int(gc::ui::ModalResult::Ok)) << line.toStdString();
            EXPECT_EQ(w.at(3).toInt(), 0) << "workstation " << i + 1 << " saw another's sale: " << line.toStdString();
        }
        EXPECT_EQ(sales, kSalesPerWorkstation) << "workstation " << i + 1;
    }
    ASSERT_EQ(bons.size(), 2u * kSalesPerWorkstation);

    gc::db::Connection c;
    connectTo(c, database);
    // Confirmed, numbered 1..n once each.
    EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT BON_NUM), MIN(BON_NUM), MAX(BON_NUM), MIN(OK)"
                                       " FROM BONS WHERE TP = 2")),
              QStringList {QStringLiteral("%1|%1|1|%1|1").arg(2 * kSalesPerWorkstation)});
    // Each sale: 2 of article 1 at 100 and 1 of article 2 at 50; totals are the sums of the lines.
    EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT COUNT(*) FROM BONS B WHERE B.TP = 2 AND B.MONT_HT_BRUT <>"
                                       " (SELECT SUM(L.QUANTITE * L.PRIX) FROM BONS_LIG L WHERE L.BON_ID = B.BON_ID)")),
              QStringList {QStringLiteral("0")});
    EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT ART_ID, STOCK FROM ARTICLES ORDER BY ART_ID")),
              (QStringList {QStringLiteral("1|%1").arg(1000 - 2 * 2 * kSalesPerWorkstation),
                            QStringLiteral("2|%1").arg(500 - 2 * kSalesPerWorkstation)}));
    // The balances kept line by line are those of the full recomputations.
    const QStringList kept =
        rowsOf(c, QStringLiteral("SELECT TIERE_ID, T_CREANCE, T_DETTE FROM TIERS ORDER BY TIERE_ID"))
        + rowsOf(c, QStringLiteral("SELECT ART_ID, STOCK FROM ARTICLES ORDER BY ART_ID"));
    exec(c, QStringLiteral("EXECUTE PROCEDURE MAJ_SOLDE_T_ALL"));
    exec(c, QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
    EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT TIERE_ID, T_CREANCE, T_DETTE FROM TIERS ORDER BY TIERE_ID"))
                  + rowsOf(c, QStringLiteral("SELECT ART_ID, STOCK FROM ARTICLES ORDER BY ART_ID")),
              kept);
    c.close();
}

// The server stopped and started again under a running workstation: its next action works, on
// the lists as they were (no restart of the program), and its sales keep their numbers.
TEST(ServerRestart, TheNextActionOfARunningWorkstationWorks)
{
    gc::uitest::ensureQtApp();
    TestInstallation inst;
    seedFolder(inst, {customerRow(5), customerRow(6)});
    std::unique_ptr<FirebirdServer> server;
    ASSERT_NO_FATAL_FAILURE(startServer(server)); // stopped and started: no well-known port
    const QString database = server->database(inst.gestion());
    {
        gc::core::TData1 data;
        gc::core::TData1Host host;
        openWorkstation(data, host, database, inst.root(), 1);
        auto newSale = [&] {
            gc::db::Dataset &sales = data.VENTES;
            ASSERT_TRUE(gc::test::postNewHeader(sales, 5));
        };
        newSale();
        ASSERT_TRUE(data.TIERS.locate(QStringLiteral("TIERE_ID"), Value(6)));

        server->stop();
        server->start();
        QThread::msleep(1200); // the workstation left idle a moment, as a counter is

        EXPECT_NO_THROW(data.VENTES.refresh()) << server->log().toStdString();
        EXPECT_EQ(data.VENTES.recordCount(), 1);
        EXPECT_EQ(data.TIERS.fieldByName(QStringLiteral("TIERE_ID")).asInteger(), 6);
        newSale();
        EXPECT_EQ(data.VENTES.recordCount(), 2);
        data.DataModuleDestroy();
    }
    gc::db::Connection c;
    connectTo(c, database);
    EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT COUNT(*) FROM BONS WHERE TP = 2 AND TIERE_ID = 5")),
              QStringList {QStringLiteral("2")});
    c.close();
}

// The server stopped and started again while a sale is being entered: the next scans add their
// lines (the line being inserted when the workstation attaches again is written once, never into
// rows read again under it), and the sale confirms with every line.
TEST(ServerRestart, TheScansAfterTheServerCameBackAddTheirLines)
{
    gc::uitest::ensureQtApp();
    TestInstallation inst;
    seedFolder(inst, {customerRow(5), articleRow(1, 1000, 40, 100, "6130000000017"),
                      articleRow(2, 500, 20, 50, "6130000000024"), QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL")});
    std::unique_ptr<FirebirdServer> server;
    ASSERT_NO_FATAL_FAILURE(startServer(server));
    const QString database = server->database(inst.gestion());
    QStringList errors;
    {
        gc::hooks::ScriptedPrompts prompts;
        auto restart = [&] {
            server->stop();
            server->start();
            QThread::msleep(1200); // past the idle check: the next use attaches again
        };
        enterANewSale(database, inst.root(), [&](gc::documents::TVENTES1 &screen) {
            click(screen, "TRFind");
            gc::test::scan(screen, QStringLiteral("6130000000017"));
            restart();
            gc::test::scan(screen, QStringLiteral("6130000000024"));
            restart();
            gc::test::scan(screen, QStringLiteral("6130000000017"));
            click(screen, "inserachbtn");
        });
        for (const auto &p : prompts.asked())
            if (p.kind == gc::hooks::PromptKind::Error)
                errors << p.text.simplified();
    }
    EXPECT_EQ(errors, QStringList()) << server->log().toStdString();
    gc::db::Connection c;
    connectTo(c, database);
    EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT L.ART_ID, SUM(L.QUANTITE), COUNT(*) FROM BONS_LIG L JOIN BONS B ON"
                                       " B.BON_ID = L.BON_ID WHERE B.TP = 2 GROUP BY L.ART_ID ORDER BY L.ART_ID")),
              (QStringList {QStringLiteral("1|2|1"), QStringLiteral("2|1|1")}));
    EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT OK, BON_NUM, MONT_HT_BRUT FROM BONS WHERE TP = 2")),
              QStringList {QStringLiteral("1|1|250")});
    c.close();
}

// The server away when a code is scanned: the scan is refused in French, and the keys are back in
// the barcode box. Once the server is back, the next code scanned, typed key by key into whatever
// has the keyboard, adds its line: it never lands in the quantity cell.
TEST(ServerAway, TheScanAfterARefusedOneAddsItsLine)
{
    gc::uitest::ensureQtApp();
    TestInstallation inst;
    seedFolder(inst, {customerRow(5), articleRow(1, 1000, 40, 100, "6130000000017"),
                      articleRow(2, 500, 20, 50, "6130000000024"), QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL")});
    std::unique_ptr<FirebirdServer> server;
    ASSERT_NO_FATAL_FAILURE(startServer(server));
    const QString database = server->database(inst.gestion());
    QStringList refused, after;
    enterANewSale(database, inst.root(), [&](gc::documents::TVENTES1 &screen) {
        {
            gc::hooks::ScriptedPrompts quiet;
            click(screen, "TRFind");
        }
        activateWindow(*screen.window());
        screen.CODEBARRE->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == screen.CODEBARRE; }, 2000));
        {
            KeyedPrompts prompts;
            typeKeys(QStringLiteral("6130000000017"));
            server->stop();
            typeKeys(QStringLiteral("6130000000024"));
            refused = prompts.errors();
            EXPECT_EQ(QApplication::focusWidget(), screen.CODEBARRE);
        }
        server->start();
        QThread::msleep(1200); // past the idle check: the next use attaches again
        KeyedPrompts prompts;
        typeKeys(QStringLiteral("6130000000024"));
        typeKeys(QStringLiteral("6130000000017"));
        after = prompts.errors();
        gc::hooks::ScriptedPrompts quiet;
        click(screen, "inserachbtn");
    });
    EXPECT_EQ(refused.size(), 1) << refused.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(after, QStringList()) << server->log().toStdString();
    gc::db::Connection c;
    connectTo(c, database);
    EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT L.ART_ID, SUM(L.QUANTITE), COUNT(*) FROM BONS_LIG L JOIN BONS B ON"
                                       " B.BON_ID = L.BON_ID WHERE B.TP = 2 GROUP BY L.ART_ID ORDER BY L.ART_ID")),
              (QStringList {QStringLiteral("1|2|1"), QStringLiteral("2|1|1")}));
    c.close();
}

// A new workstation: only the program was copied into its folder. Its data are on the server,
// its settings of its own are made at its first start, and it says so.
TEST(NewWorkstation, MakesItsOwnSettingsWhenItsDataAreOnAServer)
{
    gc::uitest::ensureQtApp();
    TestInstallation inst;
    std::unique_ptr<FirebirdServer> server;
    ASSERT_NO_FATAL_FAILURE(startServer(server));
    const QString database = server->database(inst.gestion());
    TempDir program;
    const QString params = program.filePath(QStringLiteral("PARAMS.FDB"));
    gc::core::TData1 data;
    gc::core::TData1Host host;
    gc::hooks::ScriptedPrompts prompts;
    const QString serverRoot = database.left(database.indexOf(QLatin1Char(':')) + 1) + inst.root();
    host.databaseRoot = [serverRoot] { return serverRoot; };
    host.programDir = [&program] { return program.path(); };
    host.computerName = [] { return QStringLiteral("POSTE-3"); };
    data.setHost(host);
    ASSERT_NO_THROW(data.DataModuleCreate()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(params));
    EXPECT_TRUE(data.PARAMS.active());
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().first().contains(QDir::toNativeSeparators(params)))
        << prompts.texts().first().toStdString();
    data.DataModuleDestroy();
}

// Workstation 2 opens the sale for modification from its list and stays in the entry screen
// until it is killed (switched off while modifying).
TEST(ServerWorkstation, DISABLED_ModifiesASale)
{
    const QString database = env("GC_WS_DATABASE");
    if (database.isEmpty())
        GTEST_SKIP() << "a workstation of TwoWorkstations.ModifyTheSameSale";
    gc::uitest::ensureQtApp();
    gc::core::TData1 data;
    gc::core::TData1Host host;
    openWorkstation(data, host, database, env("GC_WS_ROOT"), 2, env("GC_WS_HOST"), env("GC_WS_PROGRAM"));
    gc::documents::TVEN_TAB1 list;
    list.hooks.showEntry = [&data](bool) {
        if (!env("GC_WS_ADD_LINE").isEmpty()) {
            // A line scanned in the entry screen: written and committed at once.
            gc::db::Transaction t(data.FBConnection1);
            gc::db::Statement s(data.FBConnection1, &t);
            s.setSql(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, PMPA)"
                                    " VALUES (%1, 2, 1, 0, 1, 1, 100, 0, 40)")
                         .arg(kModifiedSale));
            s.execute();
            t.commit();
        }
        if (!env("GC_WS_NEW_SALE").isEmpty()) {
            // A sale being entered here meanwhile, not confirmed yet.
            gc::db::Transaction t(data.FBConnection1);
            gc::db::Statement s(data.FBConnection1, &t);
            s.setSql(QStringLiteral("INSERT INTO BONS (BON_ID, TP, AV, RG, OK, TIERE_ID, CAT_ID, BON_DATE, REG_ID,"
                                    " PC_NAME, USER_ID) VALUES (%1, 2, 1, 0, 0, 5, 1, CURRENT_DATE, 1, :PC, 2)")
                         .arg(kSaleBeingEntered));
            s.setParam(QStringLiteral("PC"), data.pcName());
            s.execute();
            t.commit();
        }
        QFile ready(env("GC_WS_OUT"));
        if (ready.open(QIODevice::WriteOnly))
            ready.close();
        QThread::sleep(120); // killed long before
        return int(gc::ui::ModalResult::Cancel);
    };
    gc::hooks::ScriptedPrompts prompts;
    list.RefreshClick();
    ASSERT_TRUE(list.header().locate(QStringLiteral("BON_ID"), Value(kModifiedSale)));
    list.ModifyClick();
}

// "Modifier" on a sale that another workstation is modifying says where, and opens nothing; the
// mark of that workstation, killed while modifying, holds the sale until its next sign-in, after
// which the sale opens here.
TEST(TwoWorkstations, ModifyTheSameSale)
{
    gc::uitest::ensureQtApp();
    TestInstallation inst;
    seedModifiedSale(inst);
    std::unique_ptr<FirebirdServer> server;
    ASSERT_NO_FATAL_FAILURE(startServer(server));
    const QString database = server->database(inst.gestion());
    TempDir dir;
    const QString editing = dir.filePath(QStringLiteral("editing"));

    QProcess other;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("GC_WS_DATABASE"), database);
    e.insert(QStringLiteral("GC_WS_ROOT"), inst.root());
    e.insert(QStringLiteral("GC_WS_OUT"), editing);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ASSERT_NO_FATAL_FAILURE(startModifying(
        other, e, editing,
        [&database] {
            gc::db::Connection watch;
            connectTo(watch, database);
            return rowsOf(watch, QStringLiteral("SELECT COUNT(*) FROM DOC_EDITS")) == QStringList {QStringLiteral("0")};
        },
        *server));

    gc::core::TData1 data;
    gc::core::TData1Host host;
    openWorkstation(data, host, database, inst.root(), 1);
    gc::documents::TVEN_TAB1 list;
    int opened = 0;
    list.hooks.showEntry = [&](bool) {
        ++opened;
        return int(gc::ui::ModalResult::Cancel);
    };
    auto modify = [&] {
        gc::hooks::ScriptedPrompts prompts;
        list.RefreshClick();
        EXPECT_TRUE(list.header().locate(QStringLiteral("BON_ID"), Value(kModifiedSale)));
        list.ModifyClick();
        return prompts.texts();
    };
    const QStringList refused {QStringLiteral("Ce bon est en cours de modification sur POSTE-2")};
    EXPECT_EQ(modify(), refused);
    EXPECT_EQ(opened, 0);
    // Nor deleted, nor renumbered under it.
    {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(gc::hooks::Answer::Ok);
        list.DeleteClick();
        EXPECT_EQ(prompts.texts().last(), refused.first());
        list.RenumberClick();
        EXPECT_TRUE(prompts.texts().last().startsWith(QStringLiteral("Renumérotation impossible")))
            << prompts.texts().last().toStdString();
    }
    EXPECT_EQ(
        rowsOf(data.FBConnection1, QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID = %1").arg(kModifiedSale)),
        QStringList {QStringLiteral("1")});

    other.kill();
    other.waitForFinished(10000);
    // A user who is no administrator is still refused (an administrator may release it: below).
    gc::core::loginState().CurrentUserType = gc::core::UserType::Sales;
    EXPECT_EQ(modify(), refused);
    EXPECT_EQ(opened, 0);
    gc::core::loginState().CurrentUserType = gc::core::UserType::Administrator;

    // Workstation 2 signs in again: its marks go.
    {
        gc::core::TData1 second;
        gc::core::TData1Host secondHost;
        openWorkstation(second, secondHost, database, inst.root(), 2);
        gc::core::clearWorkstationMarks(second.FBConnection1, second.pcName());
        second.DataModuleDestroy();
        gc::core::loginState().CurrentUserId = 1;
    }
    EXPECT_EQ(modify(), QStringList());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(rowsOf(data.FBConnection1, QStringLiteral("SELECT COUNT(*) FROM DOC_EDITS")),
              QStringList {QStringLiteral("0")});
}

// Workstation 2, modifying a confirmed sale, scans a line (written at once) and is killed. The
// line stays in the sale, but the sale is not left so silently: the next sign-in of workstation
// 2 names the interrupted modification and offers to undo it ("Oui": the sale, its stock and its
// customer's balance come back as they were) or to keep it ("Non"); either way the mark goes.
TEST(TwoWorkstations, AnInterruptedModificationIsOfferedAtTheNextSignIn)
{
    gc::uitest::ensureQtApp();
    TestInstallation inst;
    seedModifiedSale(inst, QStringLiteral(", STATUS = 'LIVREE'"));
    std::unique_ptr<FirebirdServer> server;
    ASSERT_NO_FATAL_FAILURE(startServer(server));
    const QString database = server->database(inst.gestion());
    gc::db::Connection c;
    connectTo(c, database);
    const QString sale =
        QStringLiteral("SELECT OK, STATUS, TRIM(PC_NAME), MONT_HT_BRUT FROM BONS WHERE BON_ID = %1").arg(kModifiedSale);
    const QString lines =
        QStringLiteral("SELECT ART_ID, QUANTITE, PRIX FROM BONS_LIG WHERE BON_ID = %1 ORDER BY LIG_ID")
            .arg(kModifiedSale);
    const QString balances = QStringLiteral("SELECT TIERE_ID, T_CREANCE FROM TIERS ORDER BY TIERE_ID");
    const QString stocks = QStringLiteral("SELECT ART_ID, STOCK FROM ARTICLES ORDER BY ART_ID");
    const QStringList before = rowsOf(c, sale) + rowsOf(c, lines) + rowsOf(c, balances) + rowsOf(c, stocks);

    for (const gc::hooks::Answer answer : {gc::hooks::Answer::Yes, gc::hooks::Answer::No}) {
        SCOPED_TRACE(answer == gc::hooks::Answer::Yes ? "undone" : "kept");
        TempDir dir;
        const QString editing = dir.filePath(QStringLiteral("editing"));
        QProcess other;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("GC_WS_DATABASE"), database);
        e.insert(QStringLiteral("GC_WS_ROOT"), inst.root());
        e.insert(QStringLiteral("GC_WS_OUT"), editing);
        e.insert(QStringLiteral("GC_WS_ADD_LINE"), QStringLiteral("1"));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        ASSERT_NO_FATAL_FAILURE(startModifying(
            other, e, editing,
            [&] {
                return rowsOf(c, QStringLiteral("SELECT COUNT(*) FROM DOC_EDITS")) == QStringList {QStringLiteral("0")}
                       && rowsOf(c, sale) + rowsOf(c, lines) + rowsOf(c, balances) + rowsOf(c, stocks) == before;
            },
            *server));
        other.kill();
        other.waitForFinished(10000);
        const QStringList modified = rowsOf(c, sale) + rowsOf(c, lines);
        EXPECT_EQ(rowsOf(c, lines).size(), 2);
        EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT POSITION('POSTE-2#' IN PC_NAME), UNDO IS NOT NULL FROM DOC_EDITS")),
                  (QStringList {QStringLiteral("1|1")}));

        // The next sign-in of workstation 2.
        QStringList asked;
        {
            gc::core::TData1 data;
            gc::core::TData1Host host;
            openWorkstation(data, host, database, inst.root(), 2);
            gc::hooks::ScriptedPrompts prompts;
            prompts.answer(answer);
            gc::core::undo::settleInterruptedModifications(data);
            asked = prompts.texts();
            data.DataModuleDestroy();
        }
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked.first().startsWith(QStringLiteral("Modification interrompue : vente n° 1 du ")))
            << asked.first().toStdString();
        EXPECT_TRUE(asked.first().contains(QStringLiteral("client : CLIENT 5"))) << asked.first().toStdString();
        EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT COUNT(*) FROM DOC_EDITS")), QStringList {QStringLiteral("0")});
        if (answer == gc::hooks::Answer::Yes)
            EXPECT_EQ(rowsOf(c, sale) + rowsOf(c, lines) + rowsOf(c, balances) + rowsOf(c, stocks), before);
        else
            EXPECT_EQ(rowsOf(c, sale) + rowsOf(c, lines), modified);
        // The balances and stocks kept are those a full recount gives.
        const QStringList kept = rowsOf(c, balances) + rowsOf(c, stocks);
        exec(c, QStringLiteral("EXECUTE PROCEDURE MAJ_SOLDE_T_ALL"));
        exec(c, QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
        EXPECT_EQ(rowsOf(c, balances) + rowsOf(c, stocks), kept);
    }
    c.close();
}

// Two computers whose names agree in their first 15 characters, or are the same, each with its
// own program folder, are two workstations. While workstation CAISSE-MAGASIN-1 modifies a sale
// and enters another, the other one's sign-in leaves both alone (no "Modification interrompue",
// nothing listed as left unconfirmed) and its "Modifier" is refused; so is the sign-in of the
// same workstation started a second time. Once CAISSE-MAGASIN-1 is gone for good, an
// administrator elsewhere may release the sale, told which workstation held it and since when.
TEST(TwoWorkstations, NamesThatAgreeInFifteenCharactersAreTwoWorkstations)
{
    gc::uitest::ensureQtApp();
    TestInstallation inst;
    seedModifiedSale(inst);
    std::unique_ptr<FirebirdServer> server;
    ASSERT_NO_FATAL_FAILURE(startServer(server));
    const QString database = server->database(inst.gestion());
    // Each computer's program folder, with settings of its own.
    TempDir first, second, third;
    for (const TempDir *d : {&first, &second, &third})
        gc::core::createParamsDatabase(d->filePath(QStringLiteral("PARAMS.FDB")));
    const QString holder = QStringLiteral("CAISSE-MAGASIN-1");
    const QString editing = first.filePath(QStringLiteral("editing"));

    QProcess other;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("GC_WS_DATABASE"), database);
    e.insert(QStringLiteral("GC_WS_ROOT"), inst.root());
    e.insert(QStringLiteral("GC_WS_OUT"), editing);
    e.insert(QStringLiteral("GC_WS_HOST"), holder);
    e.insert(QStringLiteral("GC_WS_PROGRAM"), first.path());
    e.insert(QStringLiteral("GC_WS_ADD_LINE"), QStringLiteral("1"));
    e.insert(QStringLiteral("GC_WS_NEW_SALE"), QStringLiteral("1"));
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    gc::db::Connection c;
    connectTo(c, database);
    const QString sale =
        QStringLiteral("SELECT ART_ID, QUANTITE FROM BONS_LIG WHERE BON_ID = %1 ORDER BY LIG_ID").arg(kModifiedSale);
    ASSERT_NO_FATAL_FAILURE(startModifying(
        other, e, editing,
        [&] {
            return rowsOf(c, QStringLiteral("SELECT COUNT(*) FROM DOC_EDITS")) == QStringList {QStringLiteral("0")}
                   && rowsOf(c, sale).size() == 1;
        },
        *server));
    const QStringList modified = rowsOf(c, sale);
    ASSERT_EQ(modified.size(), 2);
    const QString marks = QStringLiteral("SELECT BON_ID, UNDO IS NOT NULL FROM DOC_EDITS");
    ASSERT_EQ(rowsOf(c, marks), QStringList {QStringLiteral("%1|1").arg(kModifiedSale)});
    // Messages name a workstation by the first 15 characters of its host name.
    const QString refused = QStringLiteral("Ce bon est en cours de modification sur CAISSE-MAGASIN-");

    // Another computer: the same first 15 characters, then the very same name; then the same
    // workstation (same name, same program folder) started a second time.
    const struct {
        const char *computer;
        const TempDir *program;
        bool sameWorkstation;
    } signIns[] = {
        {"CAISSE-MAGASIN-2", &second, false},
        {"CAISSE-MAGASIN-1", &third, false},
        {"CAISSE-MAGASIN-1", &first, true},
    };
    QString holderName;
    for (const auto &w : signIns) {
        SCOPED_TRACE(std::string(w.computer) + (w.sameWorkstation ? " (the same workstation)" : ""));
        gc::core::TData1 data;
        gc::core::TData1Host host;
        openWorkstation(data, host, database, inst.root(), 1, QString::fromLatin1(w.computer), w.program->path());
        gc::hooks::ScriptedPrompts prompts;
        gc::core::undo::settleInterruptedModifications(data);
        EXPECT_EQ(prompts.texts(), QStringList());
        EXPECT_EQ(gc::core::unconfirmedDocuments(data), QStringList());
        if (w.sameWorkstation) {
            holderName = data.pcName();
        } else {
            gc::documents::TVEN_TAB1 list;
            int opened = 0;
            list.hooks.showEntry = [&](bool) {
                ++opened;
                return int(gc::ui::ModalResult::Cancel);
            };
            list.RefreshClick();
            ASSERT_TRUE(list.header().locate(QStringLiteral("BON_ID"), Value(kModifiedSale)));
            list.ModifyClick();
            EXPECT_EQ(prompts.texts(), QStringList {refused});
            EXPECT_EQ(opened, 0);
        }
        data.DataModuleDestroy();
    }
    EXPECT_EQ(rowsOf(c, sale), modified);
    EXPECT_EQ(rowsOf(c, marks), QStringList {QStringLiteral("%1|1").arg(kModifiedSale)});
    EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT OK, PC_NAME FROM BONS WHERE BON_ID = %1").arg(kSaleBeingEntered)),
              QStringList {QStringLiteral("0|") + holderName});
    EXPECT_TRUE(holderName.startsWith(QStringLiteral("CAISSE-MAGASIN-#"))) << holderName.toStdString();

    // CAISSE-MAGASIN-1 never comes back.
    other.kill();
    other.waitForFinished(10000);
    gc::core::TData1 data;
    gc::core::TData1Host host;
    openWorkstation(data, host, database, inst.root(), 1, QStringLiteral("CAISSE-MAGASIN-2"), second.path());
    gc::documents::TVEN_TAB1 list;
    int opened = 0;
    list.hooks.showEntry = [&](bool) {
        ++opened;
        return int(gc::ui::ModalResult::Cancel);
    };
    for (const gc::hooks::Answer answer : {gc::hooks::Answer::No, gc::hooks::Answer::Yes}) {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(answer);
        list.RefreshClick();
        ASSERT_TRUE(list.header().locate(QStringLiteral("BON_ID"), Value(kModifiedSale)));
        list.ModifyClick();
        ASSERT_EQ(prompts.asked().size(), 1u) << prompts.texts().join(QLatin1Char('|')).toStdString();
        const gc::hooks::Prompt &asked = prompts.asked().front();
        EXPECT_TRUE(asked.text.startsWith(refused + QStringLiteral(" depuis le "))) << asked.text.toStdString();
        EXPECT_NE(asked.kind, gc::hooks::PromptKind::Error);
        if (answer == gc::hooks::Answer::No) {
            EXPECT_EQ(opened, 0);
            EXPECT_EQ(rowsOf(c, marks), QStringList {QStringLiteral("%1|1").arg(kModifiedSale)});
        } else {
            // Released, then modified here and left: what the other had changed stays.
            EXPECT_EQ(opened, 1);
            EXPECT_EQ(rowsOf(c, marks), QStringList());
            EXPECT_EQ(rowsOf(c, sale), modified);
        }
    }
    data.DataModuleDestroy();

    // The next sign-in of CAISSE-MAGASIN-1 names the sale it left being entered.
    {
        gc::core::TData1 back;
        gc::core::TData1Host backHost;
        openWorkstation(back, backHost, database, inst.root(), 2, holder, first.path());
        EXPECT_EQ(back.pcName(), holderName);
        gc::hooks::ScriptedPrompts prompts;
        gc::core::undo::settleInterruptedModifications(back);
        EXPECT_EQ(prompts.texts(), QStringList());
        EXPECT_EQ(gc::core::unconfirmedDocuments(back).size(), 1);
        back.DataModuleDestroy();
    }
    c.close();
}
