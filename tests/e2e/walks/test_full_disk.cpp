// The disk of the program and its data fills up while a sale is being entered.
//
// The program is a process of its own (this test binary run again on its disabled test), started
// as main() starts it, with its program folder and data on a small file system of the test's own:
// engine set up for that folder, real start-up, the administrator's sign-in, "Ventes", a new
// invoice, articles scanned on the sales entry screen. Once the first line is there, the disk is
// filled; more lines are scanned, then the sale is confirmed. The engine's lock tables, which it
// maps into memory and which would end the process on a full disk, must not be on that disk; a
// write the disk refuses must be said in French as a full disk; the process lives on, and once
// room is made the sale is confirmed and the sales list opens again. The test then reads the
// folder: the sale is whole (its lines, totals, stock) or not there.
#include "app/startup.h"
#include "core/database/installation.h"
#include "core/screens/ab.h"
#include "mainwindow/gcmain.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "tests/core/coretestsupport.h"
#include "tests/e2e/walks/walkfixture.h"
#include "tests/support/smalldisk.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace gc::walk;
using gc::hooks::Answer;

namespace {

constexpr int kArticles = 200;
const char *const kFillerName = "autre-programme.bin";
const char *const kRefusal = "Espace disque insuffisant";

QString env(const char *name) { return QString::fromLocal8Bit(qgetenv(name)); }

// One step reached, for the test that watches the program.
void mark(const QString &step)
{
    std::fprintf(stdout, "@@ %s\n", step.simplified().toUtf8().constData());
    std::fflush(stdout);
}

QString refer(int n) { return QStringLiteral("ART%1").arg(n, 3, 10, QLatin1Char('0')); }

// Another program takes every byte left on the disk of `folder`.
void fillDisk(const QString &folder)
{
    QFile f(QDir(folder).filePath(QString::fromLatin1(kFillerName)));
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (const qint64 size : {qint64(1) << 20, qint64(4096)}) {
        const QByteArray block(size, 'x');
        while (f.write(block) == size && f.flush()) { }
    }
    f.close();
}

QStringList rows(gc::db::Connection &c, const QString &sql)
{
    gc::db::Statement s(c);
    s.setSql(sql);
    s.open();
    QStringList out;
    while (s.fetch()) {
        QStringList cells;
        for (const gc::db::Value &v : s.row())
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    s.close();
    return out;
}

} // namespace

// ---- The program ----

// Started by the test below with the program folder in the environment (disabled, so that it runs
// only when asked for).
TEST(FullDiskProgram, DISABLED_EntersASaleWhileTheDiskFills)
{
    const QString root = env("GC_FULLDISK_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "the program of FullDisk.ASaleEnteredWhileTheDiskFillsIsWholeAndTheProgramGoesOn";
    gc::uitest::ensureQtApp();
    // As main() does, before anything reaches the engine.
    gc::app::setUpProgramEngine(root);
    gc::ui::installWidgetServices();
    gc::test::InProgramFolder folder(root);
    ASSERT_TRUE(folder.entered());
    gc::core::setSignInWaiter([](int) {});
    WalkPrompts prompts;
    ModalScript modals;
    gc::app::Startup startup(gc::app::StartupOptions {root});
    startup.createScreens();
    ASSERT_FALSE(startup.startFailed()) << prompts.take().join(QLatin1Char('|')).toStdString();
    auto &main = *startup.GcMain1();
    main.show();
    // The default security password is kept.
    prompts.answer(Answer::No);
    modals.on<gc::core::Tab1>(QStringLiteral("ab1"), [](gc::core::Tab1 &login) {
        typeInto(login.Edit1(), QStringLiteral("admin"), false);
        QTest::keyClick(login.Edit1(), Qt::Key_Return);
    });
    startup.showLogin();
    ASSERT_TRUE(main.folderOpen()) << prompts.take().join(QLatin1Char('|')).toStdString();
    prompts.take();
    mark(QStringLiteral("signed in"));
    // Where the engine keeps the lock tables it maps into memory.
    const QString locks = QString::fromLocal8Bit(qgetenv("FIREBIRD_LOCK"));
    const bool shared = !QDir(locks).entryList({QStringLiteral("fb_lock_*")}, QDir::Files).isEmpty();
    mark(QStringLiteral("lock tables %1 the program's disk")
             .arg(shared && QStorageInfo(locks).rootPath() != QStorageInfo(root).rootPath() ? QStringLiteral("off")
                                                                                            : QStringLiteral("on")));

    main.action(QStringLiteral("V1"))->trigger();
    QWidget *sales = startup.screen(QStringLiteral("VEN_TAB1"));
    ASSERT_TRUE(sales);
    modals.on(QStringLiteral("NumF1"), [](QWidget &d) {
        d.findChild<QRadioButton *>(QStringLiteral("Facture"))->setChecked(true);
        d.findChild<QAbstractButton *>(QStringLiteral("ToolButton1"))->click();
    });
    modals.on(QStringLiteral("TIERS_FIND1"), [](QWidget &find) {
        typeInto(find.findChild<QLineEdit *>(QStringLiteral("Edit2")), QStringLiteral("CLIENT DISQUE"));
        QTest::keyClick(find.focusWidget(), Qt::Key_Return);
    });
    bool refused = false;
    modals.on(QStringLiteral("VENTES1"), [&](QWidget &entry) {
        auto *code = entry.findChild<QLineEdit *>(QStringLiteral("CODEBARRE"));
        typeInto(code, refer(1));
        mark(QStringLiteral("first line"));
        fillDisk(root);
        mark(QStringLiteral("disk full %1").arg(QStorageInfo(root).bytesAvailable()));
        const auto sayRefusal = [&](const QString &when) {
            for (const QString &error : prompts.take())
                if (error.startsWith(QLatin1Char('!'))) {
                    mark(QStringLiteral("refused at %1: %2").arg(when, error.mid(1)));
                    refused = true;
                }
        };
        // The next lines, then the confirmation, until the disk refuses one.
        for (int n = 2; n <= kArticles && !refused; ++n) {
            typeInto(code, refer(n));
            sayRefusal(QStringLiteral("line %1").arg(n));
        }
        if (!refused) {
            QTest::keyClick(&entry, Qt::Key_F8);
            sayRefusal(QStringLiteral("confirmation"));
            if (!entry.isVisible()) {
                mark(QStringLiteral("confirmed on a full disk"));
                return;
            }
        }
        // Room made: the entry on screen goes on and is confirmed.
        QFile::remove(QDir(root).filePath(QString::fromLatin1(kFillerName)));
        mark(QStringLiteral("room made"));
        QTest::keyClick(&entry, Qt::Key_F8);
        if (entry.isVisible()) {
            for (const QString &said : prompts.take())
                mark(QStringLiteral("said ") + said);
            QTest::keyClick(&entry, Qt::Key_Escape);
        }
    });
    QTest::keyClick(sales, Qt::Key_F1);
    EXPECT_TRUE(modals.pending().isEmpty()) << modals.pending().join(QLatin1Char('|')).toStdString();
    for (const QString &said : prompts.take())
        mark(QStringLiteral("said ") + said);
    // The program goes on: the sales list is there and answers.
    main.action(QStringLiteral("V1"))->trigger();
    mark(QStringLiteral("end"));
}

// ---- The test ----

TEST(FullDisk, ASaleEnteredWhileTheDiskFillsIsWholeAndTheProgramGoesOn)
{
    gc::uitest::ensureQtApp();
    gc::test::SmallDisk disk(QStringLiteral("40m"));
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    // The installation in the program folder on the small disk, with a customer and articles to scan.
    const QString root = QDir(disk.path()).filePath(QStringLiteral("GESTION"));
    {
        gc::test::TestInstallation inst;
        gc::db::Connection c;
        gc::test::openDatabase(c, inst.gestion());
        gc::test::exec(c, QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, TECHEANCE, T_CREANCE, "
                                         "T_DETTE) VALUES (5, 2, 'CLIENT DISQUE', 1, 0, 0, 0)"));
        gc::db::Statement s(c);
        s.setSql(QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN, ST, TVA, STOCK_INV, PMPA, PRIX0, PRIX1, REFER)"
                                " VALUES (:ID, :D, 0, 19, 1000, 10, 10, 25, :REF)"));
        for (int n = 1; n <= kArticles; ++n) {
            s.setParam(QStringLiteral("ID"), n);
            s.setParam(QStringLiteral("D"), QStringLiteral("ARTICLE NUMERO %1 DU DISQUE PLEIN").arg(n));
            s.setParam(QStringLiteral("REF"), refer(n));
            s.execute();
        }
        gc::test::exec(c, QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
        // The free pages of the file taken by other rows, until the file grows page by page: what
        // the sale writes then needs the file to grow again.
        gc::test::exec(c, QStringLiteral("CREATE TABLE AUTRES_DONNEES (T VARCHAR(4000))"));
        const qint64 size = QFileInfo(inst.gestion()).size();
        gc::db::Statement fill(c);
        fill.setSql(QStringLiteral("INSERT INTO AUTRES_DONNEES (T) VALUES (:T)"));
        for (int n = 0; n < 20000 && QFileInfo(inst.gestion()).size() < size + (1 << 18); ++n) {
            fill.setParam(QStringLiteral("T"), QString::number(n).repeated(4000).left(4000));
            fill.execute();
        }
        ASSERT_GT(QFileInfo(inst.gestion()).size(), size);
        c.close();
        QDirIterator files(inst.root(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QString target = QDir(root).filePath(QDir(inst.root()).relativeFilePath(file));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
            ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
        }
    }

    QProcess program;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("GC_FULLDISK_ROOT"), root);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(e);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=FullDiskProgram.DISABLED_EntersASaleWhileTheDiskFills"),
                   QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(program.waitForFinished(240000));
    const QString out = QString::fromUtf8(program.readAll());
    QStringList steps;
    for (const QString &line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("@@ ")))
            steps << line.mid(3);
    const std::string said = steps.join(QLatin1Char('\n')).toStdString();
    // No death without a word: the process ended by itself, its test passed.
    ASSERT_EQ(program.exitStatus(), QProcess::NormalExit) << "killed by signal " << program.exitCode() << "\n" << said;
    EXPECT_EQ(program.exitCode(), 0) << out.toStdString();
    // The lock tables the engine maps into memory are not on the disk that filled up.
    EXPECT_TRUE(steps.contains(QStringLiteral("lock tables off the program's disk"))) << said;
    // A write the full disk refused is said as such, never as another failure.
    for (const QString &refusal : steps.filter(QStringLiteral("refused at ")))
        EXPECT_TRUE(refusal.section(QStringLiteral(": "), 1).startsWith(QString::fromLatin1(kRefusal)))
            << refusal.toStdString();
    EXPECT_TRUE(steps.contains(QStringLiteral("end"))) << said;
    QFile::remove(QDir(root).filePath(QString::fromLatin1(kFillerName)));

    // The sale is whole or absent: confirmed with its lines, its totals their sums, every stock
    // its inventory less the lines written; nothing else was left behind.
    gc::db::Connection c;
    gc::test::openDatabase(c, gc::core::folderDatabasePath(root, 1));
    const QStringList sales = rows(c, QStringLiteral("SELECT BON_ID, OK, (SELECT COUNT(*) FROM BONS_LIG L WHERE "
                                                     "L.BON_ID = B.BON_ID) FROM BONS B WHERE TP = 2"));
    ASSERT_LE(sales.size(), 1) << sales.join(QLatin1Char(' ')).toStdString();
    if (!sales.isEmpty()) {
        EXPECT_TRUE(sales[0].section(QLatin1Char('|'), 1, 1) == QStringLiteral("1")) << sales[0].toStdString();
        EXPECT_NE(sales[0].section(QLatin1Char('|'), 2, 2), QStringLiteral("0")) << sales[0].toStdString();
    }
    EXPECT_EQ(rows(c, QStringLiteral("SELECT B.BON_ID FROM BONS B WHERE B.MONT_HT_BRUT IS DISTINCT FROM (SELECT "
                                     "CAST(COALESCE(SUM(L.QUANTITE * L.PRIX), 0) AS NUMERIC(16,2)) FROM BONS_LIG L "
                                     "WHERE L.BON_ID = B.BON_ID)")),
              QStringList());
    EXPECT_EQ(
        rows(c, QStringLiteral("SELECT A.ART_ID FROM ARTICLES A WHERE A.STOCK IS DISTINCT FROM A.STOCK_INV - "
                               "(SELECT COALESCE(SUM(L.QUANTITE), 0) FROM BONS_LIG L WHERE L.ART_ID = A.ART_ID)")),
        QStringList());
    EXPECT_EQ(rows(c, QStringLiteral("SELECT COUNT(*) FROM BONS_LIG L WHERE NOT EXISTS (SELECT 1 FROM BONS B WHERE "
                                     "B.BON_ID = L.BON_ID)")),
              QStringList {QStringLiteral("0")});
    c.close();
    // The lock tables of the program's engine go with the test.
    QDir(gc::app::engineLockFolder(root)).removeRecursively();
}
