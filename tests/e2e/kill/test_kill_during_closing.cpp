// The year closing killed at each of its stages, then the folder opened again.
//
// The closing runs in a process of its own (this test binary run again on its disabled test),
// which kills itself (SIGKILL: no destructor, no rollback) when the closing reaches the chosen
// stage. The folder must then be either the year as it was, which a new closing closes exactly
// as an uninterrupted one, or the new year whole: nothing in between, and every stock, cost
// and balance what a full recount gives.

#include "core/yearend/closing.h"
#include "platform/db/connection.h"
#include "tests/core/coretestsupport.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <signal.h>

using namespace gc::test;

namespace {

QString env(const char *name) { return QString::fromLocal8Bit(qgetenv(name)); }

const QDate kClosingDate(2026, 1, 1);
constexpr int kStages = 5; // the closing's progress steps; the last one comes after the commit

// A year of a small shop: suppliers and customers with balances, articles bought at several
// prices and sold, a payment, an expense, a side document.
void buildYear(const QString &database)
{
    gc::db::Connection c;
    openDatabase(c, database);
    exec(c, QStringLiteral("UPDATE SOCIETE SET STOCK = '1', ANNEE = 2025"));
    for (
        const char *sql : {
            "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, T_CREANCE, T_DETTE) VALUES (11, 1, 'FOURNISSEUR', 1, 0, 0)",
            "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, T_CREANCE, T_DETTE) VALUES (12, 2, 'CLIENT A', 1, 0, 0)",
            "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, T_CREANCE, T_DETTE) VALUES (13, 3, 'CLIENT FOURNISSEUR', 1, 0, 0)",
            "INSERT INTO ARTICLES (ART_ID, DESIGN, STOCK_INV, STOCK, PRIX_INV, PMPA, PRIX0) VALUES (21, 'HUILE', 10, 10, 50, 50, 50)",
            "INSERT INTO ARTICLES (ART_ID, DESIGN, STOCK_INV, STOCK, PRIX_INV, PMPA, PRIX0) VALUES (22, 'SUCRE', 40, 40, 8, 8, 8)",
            "INSERT INTO ARTICLES (ART_ID, DESIGN, STOCK_INV, STOCK, PMPA, PRIX0) VALUES (23, 'SEL', 4, 4, 30, 35)",
        })
        exec(c, QString::fromLatin1(sql));
    struct Doc {
        int id, tp, party;
        const char *date;
        std::vector<std::tuple<int, const char *, const char *>> lines; // article, quantity, price
    };
    const Doc docs[] = {
        {101, 1, 11, "2025-02-10", {{21, "10", "80"}, {22, "20", "9"}}},
        {102, 2, 12, "2025-03-11", {{21, "5", "120"}, {22, "12", "15"}}},
        {103, 1, 13, "2025-05-13", {{21, "5", "95"}}},
        {104, 2, 13, "2025-06-14", {{21, "2", "130"}, {22, "3", "15"}}},
    };
    for (const Doc &d : docs) {
        exec(c,
             QStringLiteral(
                 "INSERT INTO BONS (BON_ID, TP, AV, RG, OK, BON_NUM, BON_DATE, TIERE_ID, MONT_HT_BRUT, MONT_P, REG_ID)"
                 " VALUES (%1, %2, 1, 0, 1, %1, '%3', %4, 0, 0, 1)")
                 .arg(d.id)
                 .arg(d.tp)
                 .arg(QString::fromLatin1(d.date))
                 .arg(d.party));
        for (const auto &[article, quantity, price] : d.lines)
            exec(
                c,
                QStringLiteral(
                    "INSERT INTO BONS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX) VALUES (%1, %2, 1, 0, %3, %4, %5)")
                    .arg(d.id)
                    .arg(d.tp)
                    .arg(article)
                    .arg(QString::fromLatin1(quantity), QString::fromLatin1(price)));
    }
    exec(c, QStringLiteral("INSERT INTO BONS (BON_ID, TP, AV, RG, OK, BON_DATE, TIERE_ID, MONT_HT_BRUT, MONT_P, REG_ID)"
                           " VALUES (105, 2, 1, 1, 1, '2025-06-20', 12, 0, 300, 2)"));
    exec(c, QStringLiteral(
                "INSERT INTO FRAIS (FRAIS_ID, FRAIS_DATE, LIBELLE, MONT_TTC) VALUES (1, '2025-07-01', 'LOYER', 900)"));
    exec(
        c,
        QStringLiteral(
            "INSERT INTO OTHERS (TP, AV, RG, OK, BON_DATE, TIERE_ID, MONT_HT_BRUT) VALUES (5, 1, 0, 1, '2025-08-01', 12, 50)"));
    // A weighted cost left stale behind the triggers' back (an interrupted bulk job).
    exec(c, QStringLiteral("UPDATE ARTICLES SET PMPA = PMPA + 1.08 WHERE ART_ID = 21"));
    c.close();
}

// What a closing leaves or keeps: the rows of every table it touches, the stocks, costs,
// balances and the year.
QStringList figures(gc::db::Connection &c)
{
    QStringList out;
    out << queryRows(
        c,
        QStringLiteral(
            "SELECT BON_ID, TP, RG, OK, BON_NUM, TIERE_ID, MONT_HT_BRUT, MONT_P, BON_DATE FROM BONS ORDER BY BON_ID"));
    out << queryRows(
        c, QStringLiteral(
               "SELECT 'LIG', COUNT(*) FROM BONS_LIG UNION ALL SELECT 'FRAIS', COUNT(*) FROM FRAIS"
               " UNION ALL SELECT 'OTHERS', COUNT(*) FROM OTHERS UNION ALL SELECT 'TEMPS', COUNT(*) FROM TEMPS"));
    out << queryRows(c, QStringLiteral("SELECT ART_ID, STOCK_INV, PRIX_INV, STOCK FROM ARTICLES ORDER BY ART_ID"));
    out << queryRows(c, QStringLiteral("SELECT TIERE_ID, T_CREANCE, T_DETTE FROM TIERS ORDER BY TIERE_ID"));
    out << queryRows(c, QStringLiteral("SELECT ANNEE FROM SOCIETE"));
    return out;
}

// Every kept figure is what a full recount gives.
void expectRecounted(gc::db::Connection &c)
{
    const QString kept = QStringLiteral("SELECT 'A', ART_ID, STOCK FROM ARTICLES UNION ALL"
                                        " SELECT 'T', TIERE_ID, T_CREANCE || '/' || T_DETTE FROM TIERS ORDER BY 1, 2");
    const QStringList before = queryRows(c, kept);
    exec(c, QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
    exec(c, QStringLiteral("EXECUTE PROCEDURE MAJ_SOLDE_T_ALL"));
    EXPECT_EQ(queryRows(c, kept), before);
}

QStringList closeOn(const QString &database)
{
    gc::db::Connection c;
    openDatabase(c, database);
    gc::core::closeYear(c, kClosingDate, 1);
    expectRecounted(c);
    const QStringList after = figures(c);
    c.close();
    return after;
}

} // namespace

// The closing process: kills itself when the closing reaches stage GC_KILL_STAGE.
TEST(KilledClosing, DISABLED_ClosesTheYear)
{
    const QString database = env("GC_KILL_DATABASE");
    if (database.isEmpty())
        GTEST_SKIP() << "a process of KillDuringClosing.EveryStageLeavesTheOldYearOrTheNewOneWhole";
    const int stage = env("GC_KILL_STAGE").toInt();
    gc::db::Connection c;
    openDatabase(c, database);
    int reached = 0;
    gc::core::closeYear(c, kClosingDate, 1, [&] {
        if (++reached == stage)
            ::raise(SIGKILL);
    });
}

TEST(KillDuringClosing, EveryStageLeavesTheOldYearOrTheNewOneWhole)
{
    std::unique_ptr<QCoreApplication> app;
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name};
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);

    // The closing left alone: what every interrupted one must come to.
    QStringList year;
    QStringList closed;
    {
        TestInstallation reference;
        buildYear(reference.gestion());
        gc::db::Connection c;
        openDatabase(c, reference.gestion());
        year = figures(c);
        c.close();
        closed = closeOn(reference.gestion());
    }
    ASSERT_NE(closed, year);
    // The weighted cost of the oil counted from its purchases, not the stale one:
    // 10 at 50, 10 bought at 80, 5 sold, 5 bought at 95, 2 sold: 18 at 72.50.
    EXPECT_TRUE(closed.contains(QStringLiteral("21|18|72.5|18"))) << closed.join(QLatin1Char(' ')).toStdString();

    for (int stage = 1; stage <= kStages; ++stage) {
        SCOPED_TRACE(QStringLiteral("killed at stage %1").arg(stage).toStdString());
        TestInstallation inst;
        buildYear(inst.gestion());

        QProcess closing;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("GC_KILL_DATABASE"), inst.gestion());
        e.insert(QStringLiteral("GC_KILL_STAGE"), QString::number(stage));
        closing.setProcessEnvironment(e);
        closing.setProcessChannelMode(QProcess::MergedChannels);
        closing.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=KilledClosing.DISABLED_ClosesTheYear"),
                       QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(closing.waitForFinished(120000));
        ASSERT_EQ(closing.exitStatus(), QProcess::CrashExit) << closing.readAll().toStdString();

        gc::db::Connection c;
        openDatabase(c, inst.gestion());
        const QStringList found = figures(c);
        expectRecounted(c);
        c.close();
        if (stage < kStages) {
            // Not committed: the year as it was, closed again as if nothing had happened.
            EXPECT_EQ(found, year);
            EXPECT_EQ(closeOn(inst.gestion()), closed);
        } else {
            EXPECT_EQ(found, closed);
        }
        // The new year takes documents: numbers free, stock and balance kept by the triggers.
        gc::db::Connection n;
        openDatabase(n, inst.gestion());
        exec(n, QStringLiteral("INSERT INTO BONS (TP, AV, RG, OK, BON_DATE, TIERE_ID, MONT_HT_BRUT, MONT_P, REG_ID)"
                               " VALUES (2, 1, 0, 1, '2026-01-05', 12, 0, 0, 1)"));
        exec(n, QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX)"
                               " SELECT MAX(BON_ID), 2, 1, 0, 21, 3, 120 FROM BONS"));
        EXPECT_EQ(queryText(n, QStringLiteral("SELECT STOCK FROM ARTICLES WHERE ART_ID = 21")), QStringLiteral("15"));
        expectRecounted(n);
        n.close();
    }
}
