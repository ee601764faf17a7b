// The schema update run beside another workstation, each a process of its own on a Firebird
// server of the test's own: the other workstation keeps the documents' tables open (its lists)
// and may have left a sale being entered. The run never waits on it without an end, and never
// confirms its sale.
#include "core/database/update.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/traffic.h"
#include "platform/db/transaction.h"
#include "tests/core/coretestsupport.h"
#include "tests/support/fbserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>
#include <memory>

using namespace gc::test;

namespace {

QString env(const char *name) { return QString::fromLocal8Bit(qgetenv(name)); }

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// The other workstation, started by the tests below as a process of its own.
struct OtherWorkstation {
    TempDir dir;
    QProcess process;
    QString ready() const { return dir.filePath(QStringLiteral("ready")); }

    void start(const QString &database, bool leavesASale)
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("GC_UW_DATABASE"), database);
        e.insert(QStringLiteral("GC_UW_READY"), ready());
        e.insert(QStringLiteral("GC_UW_SALE"), leavesASale ? QStringLiteral("1") : QStringLiteral("0"));
        process.setProcessEnvironment(e);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                      {QStringLiteral("--gtest_filter=UpdateWorkstation.DISABLED_KeepsTheDocumentsOpen"),
                       QStringLiteral("--gtest_also_run_disabled_tests")});
        process.waitForStarted(10000);
    }
    bool waitUntilReady()
    {
        return waitFor([this] { return QFile::exists(ready()); }, 60000);
    }
    // Killed as a workstation that is switched off: its attachment goes with it.
    void kill()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    ~OtherWorkstation() { kill(); }
};

void connectTo(gc::db::Connection &c, const QString &database)
{
    ensureEngine();
    c.setDatabase(database);
    c.connect();
}

gc::core::UpdateRunOptions options(QStringList *notices)
{
    gc::core::UpdateRunOptions o;
    o.today = QDate(2026, 5, 4);
    o.confirmRecompute = [] { return true; };
    o.notice = [notices](const QString &text) { notices->append(text); };
    return o;
}

QString constraints(gc::db::Connection &c)
{
    return queryText(c, QStringLiteral("SELECT LIST(N, ' ') FROM (SELECT TRIM(RDB$CONSTRAINT_NAME) || '/'"
                                       " || RDB$INDEX_NAME AS N FROM RDB$RELATION_CONSTRAINTS"
                                       " WHERE RDB$RELATION_NAME IN ('BONS', 'BONS_LIG') ORDER BY 1)"));
}

} // namespace

// The other workstation: leaves a sale being entered when asked (2 x 253.70 DA for party 2),
// then keeps the documents and their lines open, as its lists do, until it is killed.
TEST(UpdateWorkstation, DISABLED_KeepsTheDocumentsOpen)
{
    const QString database = env("GC_UW_DATABASE");
    if (database.isEmpty())
        GTEST_SKIP() << "a workstation of UpdateBesideAWorkstation";
    gc::db::Connection c;
    connectTo(c, database);
    if (env("GC_UW_SALE") == QLatin1String("1")) {
        exec(c, QStringLiteral(
                    "INSERT INTO BONS (BON_ID, TP, RG, BON_NUM, BON_DATE, TIERE_ID, REG_ID, OK, PC_NAME,"
                    " MONT_HT_BRUT, MONT_P) VALUES (10, 2, 0, 0, '2026-05-04', 2, 1, 0, 'POSTE-2', 507.40, 0)"));
        exec(c, QStringLiteral(
                    "INSERT INTO BONS_LIG (BON_ID, LIG_ID, BON_DATE, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, PMPA)"
                    " VALUES (10, 10, '2026-05-04', 2, 1, 0, 2, 2, 253.70, 0, 40)"));
    }
    gc::db::Transaction t(c);
    gc::db::Statement bons(c, &t);
    bons.setSql(QStringLiteral("SELECT * FROM BONS ORDER BY BON_ID"));
    bons.open();
    bons.fetch();
    gc::db::Statement lines(c, &t);
    lines.setSql(QStringLiteral("SELECT * FROM BONS_LIG ORDER BY LIG_ID"));
    lines.open();
    lines.fetch();
    QFile ready(env("GC_UW_READY"));
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    QThread::sleep(120); // killed by the test long before
}

// Signing in to a folder that needs the run while another workstation is attached: refused at
// once in French, nothing changed. Once that workstation is gone (killed), the run is made; the
// sale it left being entered stays unconfirmed for its next sign-in and is named to the
// administrator with its workstation, party and amount.
TEST(UpdateBesideAWorkstation, SignInRefusesThenTheRunLeavesItsSaleBeingEntered)
{
    TempDir folder;
    const QString gestionPath = folder.filePath(QStringLiteral("GESTION.FDB"));
    const QString syscoPath = folder.filePath(QStringLiteral("SYSCO.GDB"));
    createLegacyFolder(gestionPath, syscoPath);

    std::unique_ptr<FirebirdServer> server;
    try {
        server = std::make_unique<FirebirdServer>(3050);
    } catch (const std::exception &e) {
        FAIL() << e.what();
    }
    gc::db::Connection g, sysco;
    connectTo(g, server->database(gestionPath));
    connectTo(sysco, server->database(syscoPath));

    OtherWorkstation other;
    other.start(server->database(gestionPath), true);
    ASSERT_TRUE(other.waitUntilReady()) << other.process.readAll().toStdString();
    const QString before = constraints(g);

    QStringList notices;
    QElapsedTimer timer;
    timer.start();
    try {
        gc::core::updateFolderIfNeeded(g, &sysco, options(&notices));
        ADD_FAILURE() << "the run started beside another workstation";
    } catch (const gc::db::ExplainedError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Mise à jour impossible : quittez le programme sur les autres postes"));
    }
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(notices.isEmpty()) << qPrintable(notices.join(QLatin1Char('|')));
    EXPECT_EQ(gc::core::schemaMarker(g), QDate(2020, 7, 27));
    EXPECT_EQ(constraints(g), before);

    other.kill();
    ASSERT_TRUE(waitFor([&] { return gc::core::otherAttachments(g) == 0; }, 20000));
    EXPECT_TRUE(gc::core::updateFolderIfNeeded(g, &sysco, options(&notices)));
    EXPECT_EQ(gc::core::schemaMarker(g), gc::core::programSchemaDate());
    EXPECT_FALSE(gc::core::soleUseStepPending(g));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT OK || ' ' || TRIM(PC_NAME) FROM BONS WHERE BON_ID = 10")),
              QStringLiteral("0 POSTE-2"));
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.last(), QStringLiteral("Documents en cours de saisie laissés non validés, pour leur poste :\r"
                                             "- POSTE-2 : CLIENT B, 507.40 DA\r"
                                             "- POSTE2 : CLIENT B, 180.00 DA\r"
                                             "Ils seront nommés à la prochaine ouverture de ces postes."));
}

// The run over a folder whose keys are in place (an administrator's run, or one a workstation
// signed in during) goes on beside a workstation that has written documents and holds their
// tables open: it touches no key, so nothing waits on that workstation, and its sale being
// entered is left to it.
TEST(UpdateBesideAWorkstation, RunOverACurrentFolderDoesNotWaitForTheOther)
{
    TestInstallation inst;
    {
        gc::db::Connection side;
        openDatabase(side, inst.gestion());
        exec(side, QStringLiteral(
                       "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, TECHEANCE) VALUES (2, 2, 'CLIENT B', 1, 0)"));
        exec(side, QStringLiteral(
                       "INSERT INTO ARTICLES (ART_ID, DESIGN, ST, TVA, STOCK_INV, PMPA, PRIX0, PRIX1, BARRES, REFER)"
                       " VALUES (2, 'ARTICLE 2', 0, 19, 500, 40, 40, 100, '6130000000024', 'R2')"));
        side.close();
    }
    std::unique_ptr<FirebirdServer> server;
    try {
        server = std::make_unique<FirebirdServer>(3050);
    } catch (const std::exception &e) {
        FAIL() << e.what();
    }
    gc::db::Connection g;
    connectTo(g, server->database(inst.gestion()));
    OtherWorkstation other;
    other.start(server->database(inst.gestion()), true);
    ASSERT_TRUE(other.waitUntilReady()) << other.process.readAll().toStdString();
    const QString before = constraints(g);

    QStringList notices;
    // Each statement that met the other's lock would have waited out the run's lock timeout
    // before the next request, and a key dropped then not made again would be lost. The gaps
    // between requests are measured rather than the whole run, which a loaded machine slows.
    QElapsedTimer sinceLast;
    sinceLast.start();
    qint64 longestGap = 0;
    QString afterWhat;
    QString last;
    gc::db::setTrafficObserver(g, [&](gc::db::EngineRequest, const QString &sql) {
        if (sinceLast.elapsed() > longestGap) {
            longestGap = sinceLast.elapsed();
            afterWhat = last;
        }
        sinceLast.restart();
        last = sql;
    });
    gc::core::runSchemaUpdate(g, nullptr, options(&notices));
    gc::db::setTrafficObserver(g, {});
    EXPECT_LT(longestGap, gc::core::kUpdateLockTimeoutSeconds * 1000) << qPrintable(afterWhat);
    EXPECT_EQ(constraints(g), before);
    EXPECT_TRUE(notices.contains(QStringLiteral("Mise a jour - bien installée -")));
    EXPECT_TRUE(notices.last().contains(QLatin1String("- POSTE-2 : CLIENT B, 507.40 DA")))
        << qPrintable(notices.last());
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT OK FROM BONS WHERE BON_ID = 10")), QStringLiteral("0"));
    EXPECT_FALSE(other.process.waitForFinished(0)) << other.process.readAll().toStdString();
}
