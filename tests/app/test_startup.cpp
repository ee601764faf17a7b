// The start-up on a real installation: the instance warning, the order of the screens, the
// long-lived screens of the first sign-in, and a sign-in through the login dialog.

#include "app/startup.h"
#include "core/database/backup.h"
#include "core/database/restore.h"

#include "core/company.h"
#include "core/data.h"
#include "core/data2.h"
#include "core/screens/ab.h"
#include "core/screens/passe.h"
#include "core/session/commands.h"
#include "mainwindow/gcmain.h"
#include "platform/db/connection.h"
#include "platform/hooks/failurelog.h"
#include "platform/hooks/prompt.h"
#include "platform/os/system.h"
#include "platform/ui/childwindows.h"
#include "platform/ui/datagrid.h"
#include "tests/core/coretestsupport.h"
#include "tests/core/login/loginfixture.h"
#include "tests/platform/ui/widgettest.h"
#include "tests/support/smalldisk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using gc::app::Startup;

namespace {

using gc::uitest::ensureQtApp;

// The installation's root is the program folder, as ./run lays it out.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        folder_.emplace(inst.root());
        ASSERT_TRUE(folder_->entered());
    }
    void TearDown() override { folder_.reset(); }
    gc::app::StartupOptions options() const { return {locks.path()}; }

    gc::test::TestInstallation inst;
    gc::test::TempDir locks;
    std::optional<gc::test::InProgramFolder> folder_;
};

TEST_F(StartupTest, ASecondInstanceWarnsOnceAndGoesOn)
{
    struct Case {
        bool otherRunning;
        QStringList prompts;
    };
    const Case cases[] = {
        {false, {}},
        {true, {QString::fromUtf8(gc::app::kAlreadyRunningText)}},
    };
    for (const Case &c : cases) {
        gc::os::InstanceLock other(QString::fromLatin1(gc::app::kInstanceName), locks.path());
        if (c.otherRunning) {
            ASSERT_TRUE(other.tryAcquire());
        }
        gc::hooks::ScriptedPrompts prompts;
        Startup startup(options());
        startup.createScreens();

        EXPECT_EQ(prompts.texts(), c.prompts);
        EXPECT_EQ(startup.otherInstanceRunning(), c.otherRunning);
        // Start-up went on exactly as for a first instance.
        EXPECT_EQ(startup.screenNames(),
                  (QStringList {"GcMain1", "ab1", "NumF1", "passe1", "INDEX21", "NumA1", "Rp1", "Rp21", "PrnDlg21"}));
        EXPECT_EQ(gc::hooks::applicationTitle(), QStringLiteral("Gestion commerciale"));
        EXPECT_EQ(startup.GcMain1()->windowTitle(), QStringLiteral("Gestion commerciale"));
        // The data module found the users database under the root the main window had loaded.
        EXPECT_TRUE(startup.Data1()->USERSConnection.connected());
        EXPECT_TRUE(startup.Data1()->DOSS.active());
        // The second data module follows, on the folder connection of the first.
        ASSERT_TRUE(startup.Data21());
        EXPECT_EQ(&gc::core::Data21(), startup.Data21());
        EXPECT_EQ(startup.Data21()->FRAIS.connection(), &startup.Data1()->FBConnection1);
    }
}

TEST_F(StartupTest, LongLivedScreensAreMadeBeforeAnyDatasetIsOpenAndOnlyOnce)
{
    gc::hooks::ScriptedPrompts prompts;
    Startup startup(options());
    startup.createScreens();
    startup.Data1()->FBConnection1.setDatabase(inst.gestion());
    startup.Data1()->FBConnection1.connect();
    ASSERT_FALSE(startup.Data1()->ARTICLES.active());

    const qsizetype made = startup.screenNames().size();
    startup.Creation();
    const QStringList lists = {"Art_Tab1", "FM_TAB1",   "TIERS_TAB1", "BCM_TAB1",  "BLV_TAB1",        "PROFS_TAB1",
                               "ACH_TAB1", "PROD_TAB1", "VEN_TAB1",   "DETA_TAB1", "WEB_ORDERS_TAB1", "Home1"};
    const QStringList dialogs = {"TvaDlg1",     "PrnDlg11", "PrnDlg31", "RegDlg1", "NumB1",  "NumT1",  "art_find1",
                                 "TIERS_FIND1", "FM_FIND1", "rpt1",     "BCM1",    "BLV1",   "PROFS1", "RMS1",
                                 "Calc1",       "ACHATS1",  "PROD1",    "VENTES1", "ANNEXE1"};
    // Every screen made is one of these, each made once: none failed or was left out.
    const QStringList created = startup.screenNames().mid(made);
    EXPECT_EQ(QSet<QString>(created.begin(), created.end()).size(), created.size());
    const QSet<QString> expected =
        QSet<QString>(lists.begin(), lists.end()) | QSet<QString>(dialogs.begin(), dialogs.end());
    EXPECT_EQ(QSet<QString>(created.begin(), created.end()), expected);
    for (const QString &n : lists) {
        ASSERT_TRUE(startup.screen(n)) << n.toStdString();
        EXPECT_TRUE(startup.GcMain1()->childWindows().contains(n)) << n.toStdString();
    }
    for (const QString &n : dialogs) {
        ASSERT_TRUE(startup.screen(n)) << n.toStdString();
        EXPECT_EQ(startup.screen(n)->objectName(), n);
    }
    // What callers of the lists rely on is there.
    EXPECT_TRUE(startup.screen("VEN_TAB1")->findChild<QLineEdit *>("edit1"));
    EXPECT_TRUE(startup.screen("rpt1")->findChild<QWidget *>("mt"));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();

    const int before = startup.screenNames().size();
    startup.Creation();
    EXPECT_EQ(startup.screenNames().size(), before);
}

TEST_F(StartupTest, SigningInAsTheAdministratorOpensTheMainWindow)
{
    Startup startup(options());
    startup.createScreens();
    startup.GcMain1()->show();
    bool typed = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<gc::core::Tab1 *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->Edit1()->setText(QStringLiteral("admin"));
        typed = true;
        dialog->BitBtn2()->click();
    });
    startup.showLogin();
    ASSERT_TRUE(typed);

    auto *main = startup.GcMain1();
    EXPECT_TRUE(main->folderOpen());
    EXPECT_EQ(main->CurrentUserId, 1);
    EXPECT_EQ(main->CurrentUserType, gc::core::UserType::Administrator);
    EXPECT_EQ(startup.Data1()->TablesOpened, 1);
    EXPECT_TRUE(main->childWindows().isShown(QStringLiteral("Home1")));
    EXPECT_TRUE(startup.screen(QStringLiteral("VEN_TAB1")));

    // The message loop shows the main window maximised and ends when it closes.
    bool maximised = false;
    QTimer::singleShot(0, [&] {
        maximised = main->isMaximized();
        main->close();
        QCoreApplication::quit();
    });
    EXPECT_EQ(startup.runLoop(), 0);
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(main->closed());
}

// The screens the sign-in makes hidden for later fetch no more of a busy party's statement than
// the rows it is on: counting it all would read every document of the party at each sign-in. Shown,
// the picker's statement holds every row.
TEST_F(StartupTest, HiddenScreensLeaveTheFirstPartysStatementUnreadUntilShown)
{
    const int documents = 6;
    {
        gc::db::Connection side;
        gc::test::openDatabase(side, inst.gestion());
        gc::test::exec(side,
                       QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE) VALUES (900, 2, 'AAAA PREMIER')"));
        for (int i = 1; i <= documents; ++i)
            gc::test::exec(side,
                           QStringLiteral("INSERT INTO BONS (BON_ID, TP, RG, OK, USER_ID, TIERE_ID, BON_NUM) "
                                          "VALUES (:ID, 2, 0, 1, 1, 900, :ID)"),
                           {{QStringLiteral("ID"), 9000 + i}});
        side.close();
    }
    Startup startup(options());
    startup.createScreens();
    startup.GcMain1()->show();
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<gc::core::Tab1 *>(QApplication::activeModalWidget())) {
            dialog->Edit1()->setText(QStringLiteral("admin"));
            dialog->BitBtn2()->click();
        }
    });
    startup.showLogin();
    auto *main = startup.GcMain1();
    ASSERT_TRUE(main->folderOpen());
    main->showMaximized();
    QCoreApplication::processEvents();

    gc::core::TData1 &d = *startup.Data1();
    ASSERT_EQ(d.TIERS.fieldByName(QStringLiteral("TIERE_ID")).asInteger(), 900);
    ASSERT_TRUE(d.TR_BONS.active());
    EXPECT_FALSE(d.TR_BONS.allFetched());

    QWidget *picker = startup.screen(QStringLiteral("TIERS_FIND1"));
    ASSERT_TRUE(picker);
    auto *statement = picker->findChild<gc::ui::DataGrid *>(QStringLiteral("DBGrid2"));
    ASSERT_TRUE(statement);
    picker->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(statement->model()->rowCount(), documents);
    picker->hide();
}

// "Liste des soldes initiaux" compares with the archive of the previous year. A folder in its
// first year has none, which is said in French instead of the engine's text; an archive that is
// there but cannot be read is another failure: shown as such, the engine's text logged.
TEST_F(StartupTest, OpeningBalancesSayThereIsNoPreviousYearOnlyWhenThereIsNone)
{
    Startup startup(options());
    startup.createScreens();
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<gc::core::Tab1 *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->Edit1()->setText(QStringLiteral("admin"));
        dialog->BitBtn2()->click();
    });
    startup.showLogin();
    ASSERT_TRUE(startup.GcMain1()->folderOpen());
    const int year = gc::core::Company(*startup.Data1()).fiscalYear();
    ASSERT_GT(year, 2000);
    const auto archive = [&](int y) {
        const QString file = QDir(inst.root()).filePath(QStringLiteral("%1/GC01/GESTION.FDB").arg(y));
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile::remove(file);
        return file;
    };
    const QString noPreviousYear = QString::fromUtf8(gc::app::kNoPreviousYearText);
    const QString failed = QStringLiteral("La liste des soldes initiaux n'a pas pu être établie : ");
    struct Case {
        const char *name;
        std::function<void()> place;
        QString shown;      // the whole message, or its beginning when `logged`
        const char *logged; // what the failure log holds of the engine's text
    };
    const Case cases[] = {
        {"no archive", [] {}, noPreviousYear, nullptr},
        {"damaged archive of the year before",
         [&] {
             QFile f(archive(year - 1));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(4096, 'x'));
         },
         failed, "GESTION.FDB"},
        {"archive of the year that is not a folder's database",
         [&] { ASSERT_TRUE(QFile::copy(inst.users(), archive(year))); },
         failed + QStringLiteral("erreur de la base de données"), "TIERS"},
    };
    for (const Case &c : cases) {
        c.place();
        for (const char *handler : {"Clients1Click", "Fournisseurs1Click"}) {
            QFile::remove(gc::hooks::failureLogPath());
            gc::hooks::ScriptedPrompts prompts;
            EXPECT_TRUE(gc::core::commands().run(QString::fromLatin1(handler)));
            ASSERT_EQ(prompts.texts().size(), 1) << c.name << " " << handler;
            const QString shown = prompts.texts().first();
            QFile log(gc::hooks::failureLogPath());
            const QString logText = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
            if (!c.logged) {
                EXPECT_EQ(shown, c.shown) << c.name << " " << handler;
                EXPECT_TRUE(logText.isEmpty()) << c.name << " " << handler;
                continue;
            }
            EXPECT_TRUE(shown.startsWith(c.shown)) << c.name << " " << handler << ": " << shown.toStdString();
            EXPECT_TRUE(logText.contains(shown.section(QLatin1Char('\r'), 0, 0)))
                << c.name << " " << logText.toStdString();
            EXPECT_TRUE(logText.contains(QString::fromLatin1(c.logged), Qt::CaseInsensitive))
                << c.name << " " << logText.toStdString();
        }
    }
}

TEST_F(StartupTest, SecondFolderColourReachesTheLeftToolbar)
{
    Startup startup(options());
    startup.createScreens();
    auto *main = startup.GcMain1();
    auto *toolbar = main->findChild<QWidget *>(QStringLiteral("toolbar2"));
    ASSERT_TRUE(toolbar);
    const gc::core::LoginHost host = startup.loginHost();
    for (const auto &[folder, colour] : {std::pair {2, main->P2()}, std::pair {1, main->P1()}}) {
        host.setFolderTheme(folder);
        EXPECT_EQ(main->palette().color(QPalette::Window), colour) << folder;
        EXPECT_EQ(toolbar->palette().color(QPalette::Window), colour) << folder;
    }
}

// F9 in the login dialog puts a backup back into the selected folder with the backup tool. The
// restored file replaces the folder's database only when the restore succeeded and nobody else
// works on it; otherwise the user is told and the database stays as it was.
TEST_F(StartupTest, RestoreKeyOfTheLoginPutsABackupBackIntoTheFolder)
{
    const QString database = inst.gestion();
    const QString afterBackup = QStringLiteral("SELECT COUNT(*) FROM TIERS WHERE TIERE_ID = 77");
    auto folderQuery = [&](const QString &sql) {
        gc::db::Connection c;
        gc::test::openDatabase(c, database);
        return gc::test::queryText(c, sql);
    };
    const QString backup = locks.filePath(QStringLiteral("GC01.fbk"));
    {
        QProcess gbak;
        gbak.setProgram(gc::test::gbakProgram());
        gbak.setArguments({QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                           QStringLiteral("-password"), QStringLiteral("masterkey"), database, backup});
        gbak.setProcessEnvironment(gc::test::engineEnvironment());
        gbak.start();
        ASSERT_TRUE(gbak.waitForFinished(120000));
        ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAllStandardError().toStdString();
    }
    {
        gc::db::Connection c;
        gc::test::openDatabase(c, database);
        gc::test::exec(c,
                       QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE) VALUES (77, 2, 'APRES SAUVEGARDE')"));
    }
    ASSERT_EQ(folderQuery(afterBackup), QStringLiteral("1"));
    const QString broken = locks.filePath(QStringLiteral("ABIME.fbk"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }

    Startup startup(options());
    startup.createScreens();
    QString chosen;
    QString offeredFrom;
    startup.chooseBackupFile = [&](const QString &dir) {
        offeredFrom = dir;
        return chosen;
    };
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(gc::hooks::Answer::Yes); // the replacement asked once, at the last attempt
    QStringList seen;                       // what each attempt said
    QString during;                         // the folder's row 77 seen between the attempts
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<gc::core::Tab1 *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto restore = [&](const QString &file) {
            chosen = file;
            const qsizetype before = prompts.texts().size();
            gc::logintest::onNextModal<gc::core::Tpasse1>([](gc::core::Tpasse1 &d) {
                d.Edit1()->setText(QStringLiteral("admin"));
                QTest::mouseClick(d.BitBtn1(), Qt::LeftButton);
            });
            QTest::keyClick(dialog, Qt::Key_F9);
            seen << prompts.texts().mid(before).join(QLatin1Char('|'));
        };
        restore(broken);
        {
            gc::db::Connection other; // another workstation on the folder
            gc::test::openDatabase(other, database);
            restore(backup);
        }
        during = folderQuery(afterBackup);
        restore(backup);
        dialog->BitBtn1()->click();
    });
    startup.showLogin();

    ASSERT_EQ(seen.size(), 3);
    EXPECT_TRUE(seen[0].startsWith(QStringLiteral("La restauration a échoué"))) << seen[0].toStdString();
    EXPECT_EQ(seen[1],
              QStringLiteral("La base de données est utilisée par un autre poste : la restauration n'est pas faite."));
    EXPECT_EQ(during, QStringLiteral("1"));
    const QString date = gc::core::backupFileDate(backup);
    EXPECT_TRUE(seen[2].startsWith(QStringLiteral("Remplacer les données actuelles par la sauvegarde du %1 ?|"
                                                  "La sauvegarde du %1 a été restaurée.")
                                       .arg(date)))
        << seen[2].toStdString();
    EXPECT_EQ(prompts.pending(), 0);
    EXPECT_EQ(folderQuery(afterBackup), QStringLiteral("0"));
    // The replaced database stays beside, dated; nothing of the restore itself.
    const QStringList files = QDir(QFileInfo(database).absolutePath()).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 3) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("GESTION.FDB")));
    EXPECT_TRUE(files.contains(QStringLiteral("SYSCO.GDB")));
    EXPECT_EQ(files.filter(QStringLiteral("GESTION_")).size(), 1);
    EXPECT_TRUE(offeredFrom.endsWith(QStringLiteral("AutoSave/GC01"))) << offeredFrom.toStdString();
    EXPECT_FALSE(startup.GcMain1()->RestoreFromLogin);
}

} // namespace

// The users and the settings go with every backup of the folder; a start-up that finds either
// missing offers it back from the newest backup, and the login has its users again.
TEST_F(StartupTest, MissingUsersAndSettingsAreOfferedBackFromTheirBackup)
{
    const QDir root(inst.root());
    const QString folderBackup = root.filePath(QStringLiteral("AutoSave/GC01/2026_12_13.fbk"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folderBackup).absolutePath()));
    gc::core::backupFolderDatabase(inst.gestion(), folderBackup, gc::test::gbakProgram());
    gc::core::backupInstallationDatabases(folderBackup, inst.users(), inst.params(), gc::test::gbakProgram());
    ASSERT_TRUE(QFile::remove(inst.users()));
    ASSERT_TRUE(QFile::remove(inst.params()));

    Startup startup(options());
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(gc::hooks::Answer::Yes).answer(gc::hooks::Answer::Yes);
    startup.createScreens();
    ASSERT_EQ(prompts.texts().size(), 2) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompts.texts()[0].startsWith(
        QStringLiteral("Le fichier %1 est absent.").arg(QDir::toNativeSeparators(inst.users()))))
        << prompts.texts()[0].toStdString();
    EXPECT_TRUE(prompts.texts()[0].contains(QStringLiteral("2026_12_13_USERS.fbk")));
    EXPECT_TRUE(prompts.texts()[1].contains(QStringLiteral("2026_12_13_PARAMS.fbk")));
    EXPECT_TRUE(gc::core::Data1().USERS.active());
    EXPECT_TRUE(gc::core::Data1().USERS.locate(QStringLiteral("LIBELET"), QStringLiteral("ADMIN")));
    EXPECT_TRUE(gc::core::Data1().PARAMS.active());
}

// A program folder on a full disk: one message with the free space, and nothing opened (the
// engine would die on its lock files there).
TEST_F(StartupTest, AFullDiskStopsTheStartWithTheFreeSpace)
{
    gc::test::SmallDisk disk(QStringLiteral("1m"));
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    std::optional<gc::test::InProgramFolder> onDisk(disk.path());
    ASSERT_TRUE(onDisk->entered());
    Startup startup(options());
    gc::hooks::ScriptedPrompts prompts;
    startup.createScreens();
    ASSERT_EQ(prompts.texts().size(), 1) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("Espace disque insuffisant : ")))
        << prompts.texts()[0].toStdString();
    EXPECT_TRUE(
        prompts.texts()[0].contains(QStringLiteral(" Mo libres dans %1.").arg(QDir::toNativeSeparators(disk.path()))))
        << prompts.texts()[0].toStdString();
    EXPECT_TRUE(startup.terminateRequested());
    EXPECT_EQ(startup.screen(QStringLiteral("ab1")), nullptr);
    EXPECT_EQ(startup.showLogin(), 0);
    EXPECT_EQ(startup.runLoop(), 0);
    onDisk.reset();
}
