// The main window on real files and a real installation: what its creation does with the files
// beside the program, the opening of a folder, and the shutdown (marker file, automatic backup
// with the real backup tool, Caps Lock, disconnection).

#include "mainwindow/gcmain.h"

#include "core/company.h"
#include "core/data.h"
#include "core/database/installation.h"
#include "platform/hooks/prompt.h"
#include "platform/os/capslock.h"
#include "platform/os/files.h"
#include "platform/os/system.h"
#include "platform/ui/childwindows.h"
#include "platform/ui/theme.h"
#include "tests/core/coretestsupport.h"
#include "tests/platform/ui/widgettest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using gc::mainwindow::TGcMain1;

namespace {

using gc::uitest::ensureQtApp;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The main window is created with the process's current folder as the program folder.
class InFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        folder_.emplace(dir_.path());
        ASSERT_TRUE(folder_->entered());
    }
    void TearDown() override
    {
        folder_.reset();
        QLocale::setDefault(QLocale::system());
    }
    QString path(const QString &name) const { return QDir(dir_.path()).filePath(name); }
    QString here() const { return QDir(dir_.path()).absolutePath(); }

    gc::test::TempDir dir_;
    std::optional<gc::test::InProgramFolder> folder_;
};

// ---- PATCH.TXT ----

struct PatchCase;
void PrintTo(const PatchCase &c, std::ostream *os);
struct PatchCase {
    const char *name;
    bool dataFolder;
    const char *existing;     // nullptr: no file
    const char *expectedFile; // "%1" is the program folder
    const char *expectedRoot;
};

void PrintTo(const PatchCase &c, std::ostream *os) { *os << c.name; }

class PatchFile : public InFolder, public ::testing::WithParamInterface<PatchCase> { };

TEST_P(PatchFile, IsWrittenWhenMissingAndReadTrimmed)
{
    const PatchCase &c = GetParam();
    if (c.dataFolder) {
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("DATA")));
    }
    if (c.existing)
        write(path(QStringLiteral("PATCH.TXT")), c.existing);

    TGcMain1 w;

    const QString file = QString::fromUtf8(c.expectedFile).arg(here());
    EXPECT_EQ(readAll(path(QStringLiteral("PATCH.TXT"))), c.existing ? QByteArray(c.existing) : file.toUtf8());
    EXPECT_EQ(w.Memo1(), QString::fromUtf8(c.expectedRoot).arg(here()));
    EXPECT_EQ(w.ProgramDir, here());
}

INSTANTIATE_TEST_SUITE_P(
    Creation, PatchFile,
    ::testing::Values(PatchCase {"ServerFirstStart", true, nullptr, "POSTE-A:%1", "POSTE-A:%1"},
                      PatchCase {"WorkstationFirstStart", false, nullptr, "SERVEUR:%1", "SERVEUR:%1"},
                      PatchCase {"ExistingKeptEvenWithData", true, "srv:/data", "", "srv:/data"},
                      PatchCase {"ExistingTrimmed", false, "  srv:/data/gc \r\n\r\n", "", "srv:/data/gc"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(InFolder, ComputerNameIsCutTo15AndNamesTheServerInANewPatchFile)
{
    gc::os::setComputerNameOverride(QStringLiteral("POSTE-DE-LA-COMPTABILITE"));
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("DATA")));
    TGcMain1 w;
    EXPECT_EQ(w.ComputerName(), QStringLiteral("POSTE-DE-LA-COM"));
    EXPECT_EQ(readAll(path(QStringLiteral("PATCH.TXT"))), (QStringLiteral("POSTE-DE-LA-COM:") + here()).toUtf8());
}

// The databases of this computer are opened by the embedded engine; another host through its server.
TEST_F(InFolder, DatabaseRootDropsThisComputer)
{
    struct Case {
        const char *patch;
        const char *root;
    };
    const Case cases[] = {
        {"POSTE-A:/srv/gc", "/srv/gc"},
        {"poste-a:/srv/gc", "/srv/gc"},
        {"localhost:/srv/gc", "/srv/gc"},
        {":/srv/gc", "/srv/gc"},
        {"SERVEUR:/srv/gc", "SERVEUR:/srv/gc"},
        {"SERVEUR/3051:/srv/gc", "SERVEUR/3051:/srv/gc"},
        {"/srv/gc", "/srv/gc"},
        {"\xEF\xBB\xBFPOSTE-A:/srv/gc\r\n", "/srv/gc"}, // saved by Notepad, with its byte-order mark
    };
    for (const Case &c : cases) {
        write(path(QStringLiteral("PATCH.TXT")), c.patch);
        TGcMain1 w;
        EXPECT_EQ(w.databaseRoot(), QString::fromUtf8(c.root)) << c.patch;
    }
}

// A program folder copied with its PATCH.TXT: the data used is the original's, and it is said.
TEST_F(InFolder, ACopiedProgramFolderSaysWhichDataFolderIsUsed)
{
    struct Case {
        QString patch;
        bool said;
    };
    const Case cases[] = {
        {QStringLiteral("POSTE-A:/srv/original"), true},
        {QStringLiteral("localhost:/srv/original"), true},
        {QStringLiteral("/srv/original"), true},
        {QStringLiteral("POSTE-A:") + here(), false},
        {QStringLiteral("POSTE-A:") + here() + QStringLiteral("/"), false},
        {QStringLiteral("SERVEUR:/srv/original"), false}, // a workstation of a server
    };
    for (const Case &c : cases) {
        write(path(QStringLiteral("PATCH.TXT")), c.patch.toUtf8().constData());
        gc::hooks::ScriptedPrompts prompts;
        TGcMain1 w;
        if (c.said) {
            ASSERT_EQ(prompts.texts().size(), 1) << c.patch.toStdString();
            EXPECT_TRUE(prompts.texts().first().contains(QStringLiteral("/srv/original")))
                << prompts.texts().first().toStdString();
            EXPECT_TRUE(prompts.texts().first().contains(here())) << prompts.texts().first().toStdString();
        } else {
            EXPECT_TRUE(prompts.texts().isEmpty())
                << c.patch.toStdString() << ": " << prompts.texts().join('|').toStdString();
        }
        EXPECT_EQ(w.Memo1(), c.patch);
    }
}

// ---- Logo, web button, locale, theme ----

TEST_F(InFolder, SigleIsRenamedUnlessLogoExists)
{
    struct Case {
        bool sigle;
        bool logo;
        QByteArray expectSigle;
        QByteArray expectLogo;
    };
    const Case cases[] = {
        {true, false, "<missing>", "sigle"},
        {true, true, "sigle", "logo"},
        {false, true, "<missing>", "logo"},
    };
    for (const Case &c : cases) {
        QFile::remove(path(QStringLiteral("Sigle.JPG")));
        QFile::remove(path(QStringLiteral("LOGO.JPG")));
        if (c.sigle)
            write(path(QStringLiteral("Sigle.JPG")), "sigle");
        if (c.logo)
            write(path(QStringLiteral("LOGO.JPG")), "logo");
        TGcMain1 w;
        EXPECT_EQ(readAll(path(QStringLiteral("Sigle.JPG"))), c.expectSigle);
        EXPECT_EQ(readAll(path(QStringLiteral("LOGO.JPG"))), c.expectLogo);
    }
}

TEST_F(InFolder, WebButtonFollowsConfigsIni)
{
    {
        TGcMain1 w;
        EXPECT_FALSE(w.findChild<QAbstractButton *>(QStringLiteral("webbtn"))->isVisibleTo(&w));
    }
    write(path(QStringLiteral("CONFIGS.INI")), "");
    TGcMain1 w;
    EXPECT_TRUE(w.findChild<QAbstractButton *>(QStringLiteral("webbtn"))->isVisibleTo(&w));
}

TEST_F(InFolder, NumbersAndThemeAreFixedWhateverTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TGcMain1 w;
    EXPECT_EQ(QLocale().toString(1234567.5, 'f', 2), QStringLiteral("1,234,567.50"));
    EXPECT_EQ(QLocale().toDouble(QStringLiteral("12.5")), 12.5);
    EXPECT_EQ(QString::asprintf("%.2f", 3.25), QStringLiteral("3.25"));

    EXPECT_EQ(w.Memo3(), QStringLiteral("15134190"));
    EXPECT_EQ(gc::ui::themeColor(), QColor(238, 237, 230));
    EXPECT_EQ(w.P1(), QColor(238, 237, 230));
    EXPECT_EQ(w.P2(), QColor(226, 231, 227));
    EXPECT_EQ(w.P3(), QColor(238, 237, 230));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Gestion commerciale"));
}

// ---- Menu and toolbar before a folder is open ----

TEST_F(InFolder, FrameHasTheItemsAndOnlyBuiltCommandsAreEnabled)
{
    TGcMain1 w;
    struct Item {
        const char *name;
        const char *caption;
        bool enabled;
    };
    const Item actions[] = {
        {"Dossiers1", "Dossiers", true}, {"Quitter1", "&Quitter", true},
        {"F2", "&Articles", false},      {"V1", "&Ventes", false},
        {"T8", "Calculatrice", false},   {"EntresExceptionnels1", "Entrées Exceptionnels", true},
    };
    for (const Item &i : actions) {
        QAction *a = w.action(QString::fromLatin1(i.name));
        ASSERT_TRUE(a) << i.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(i.caption)) << i.name;
        EXPECT_EQ(a->isEnabled(), i.enabled) << i.name;
    }
    const Item buttons[] = {
        {"BarBtn01", "Articles", false},
        {"BarBtn06", "&Ventes", false},
        {"BarBtn12", "&Q u i t t e r", true},
    };
    for (const Item &i : buttons) {
        QAbstractButton *b = w.button(QString::fromLatin1(i.name));
        ASSERT_TRUE(b) << i.name;
        EXPECT_EQ(b->text(), QString::fromUtf8(i.caption)) << i.name;
        EXPECT_EQ(b->isEnabled(), i.enabled) << i.name;
    }
    EXPECT_FALSE(w.folderOpen());
    EXPECT_FALSE(w.action(QStringLiteral("Production2"))->isVisible());
}

TEST_F(InFolder, QuitAsksFirst)
{
    TGcMain1 w;
    w.show();
    {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(gc::hooks::Answer::No);
        w.button(QStringLiteral("BarBtn12"))->click();
        EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Etes vous sûr de vouloir quitter l'application'")});
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.closed());
    }
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(gc::hooks::Answer::Yes);
    w.BarBtn12Click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.closed());
}

// ---- A folder opened, then the shutdown ----

class OnInstallation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        folder_.emplace(inst.root());
        ASSERT_TRUE(folder_->entered());
        main = std::make_unique<TGcMain1>();
        data = std::make_unique<gc::core::TData1>();
        gc::core::TData1Host host;
        TGcMain1 *m = main.get();
        host.databaseRoot = [m] { return m->databaseRoot(); };
        host.programDir = [m] { return m->ProgramDir; };
        host.computerName = [m] { return m->ComputerName(); };
        host.currentUserType = [m] { return code(m->CurrentUserType); };
        host.setToday = [m](int y, int mo, int d) {
            m->TodayYear = y;
            m->TodayMonth = mo;
            m->TodayDay = d;
        };
        data->setHost(host);
        data->DataModuleCreate();
        data->FBConnection1.setDatabase(gc::core::folderDatabasePath(main->databaseRoot(), 1));
        data->FBConnection1.connect();
    }
    void TearDown() override
    {
        main.reset();
        data.reset();
        folder_.reset();
    }
    QString path(const QString &name) const { return QDir(inst.root()).filePath(name); }

    gc::test::TestInstallation inst;
    std::optional<gc::test::InProgramFolder> folder_;
    std::unique_ptr<gc::core::TData1> data;
    std::unique_ptr<TGcMain1> main;
};

TEST_F(OnInstallation, OpeningTheFolderShowsTheDashboardAndEnablesTheFrame)
{
    EXPECT_EQ(main->databaseRoot(), QDir(inst.root()).absolutePath());
    main->show();
    main->DossierdeTravails1Click();

    EXPECT_EQ(data->TablesOpened, 1);
    EXPECT_TRUE(main->folderOpen());
    EXPECT_TRUE(main->childWindows().isShown(QStringLiteral("Home1")));
    const QString year = gc::core::Company(*data).fiscalYearText();
    EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("DBText2"))->text(), year);
    EXPECT_EQ(QString::number(main->TodayYear), year);
    // Administrator: every command is usable.
    EXPECT_TRUE(main->action(QStringLiteral("Dossiers1"))->isEnabled());
    EXPECT_TRUE(main->action(QStringLiteral("F3"))->isEnabled());
    EXPECT_TRUE(main->button(QStringLiteral("BarBtn05"))->isEnabled());
}

// A sale and a purchase this workstation left unconfirmed (the program stopped during their
// entry) are named at the next sign-in, kind, number and party; another workstation's and the
// confirmed documents are not.
TEST_F(OnInstallation, SignInNamesTheDocumentsLeftUnconfirmedHere)
{
    gc::db::Connection &c = data->FBConnection1;
    const QString here = data->pcName();
    gc::test::exec(c, QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID) VALUES "
                                     "(41, 2, 'Société l''étoile du Sud — مؤسسة النجم للتجارة والتوزيع', 1)"));
    gc::test::exec(
        c, QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID) VALUES (42, 1, 'Grossiste élégance', 1)"));
    auto doc = [&](int tp, int party, int ok, const QString &ws) {
        gc::test::exec(c,
                       QStringLiteral("INSERT INTO BONS (TP, RG, OK, AV, TIERE_ID, REG_ID, PC_NAME, BON_DATE) "
                                      "VALUES (:TP, 0, :OK, 1, :T, 1, :WS, '2025-05-12')"),
                       {{QStringLiteral("TP"), tp},
                        {QStringLiteral("OK"), ok},
                        {QStringLiteral("T"), party},
                        {QStringLiteral("WS"), ws}});
    };
    doc(2, 41, 1, here);                      // confirmed: 1
    doc(2, 41, 0, here);                      // left unconfirmed here: provisional 2
    doc(1, 42, 0, here);                      // a purchase left here
    doc(2, 42, 0, QStringLiteral("POSTE-B")); // another workstation's
    gc::hooks::ScriptedPrompts prompts;
    main->DossierdeTravails1Click();
    ASSERT_EQ(prompts.asked().size(), 1u) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const QString notice = prompts.asked().front().text;
    EXPECT_EQ(prompts.asked().front().kind, gc::hooks::PromptKind::Notice);
    EXPECT_TRUE(notice.contains(
        QStringLiteral("Vente n° 2 du 12/05/2025, client : Société l'étoile du Sud — مؤسسة النجم للتجارة والتوزيع")))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("Achat n° 1 du 12/05/2025, fournisseur : Grossiste élégance")))
        << notice.toStdString();
    EXPECT_EQ(notice.count(QStringLiteral("\r- ")), 2) << notice.toStdString();

    // Nothing left: nothing said.
    gc::test::exec(c, QStringLiteral("UPDATE BONS SET OK=1 WHERE PC_NAME=:WS"), {{QStringLiteral("WS"), here}});
    gc::hooks::ScriptedPrompts quiet;
    main->DossierdeTravails1Click();
    EXPECT_TRUE(quiet.asked().empty()) << quiet.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(OnInstallation, RightsOfAUserWhoIsNotAnAdministrator)
{
    main->CurrentUserType = gc::core::UserType::Sales;
    main->DossierdeTravails1Click();
    // "Dossiers" needs DOSS = 2 on the user's row; the "Articles" button follows "&Articles".
    const int doss = int(data->USERS.fieldByName(QStringLiteral("DOSS")).asInteger());
    const int balance = int(data->USERS.fieldByName(QStringLiteral("BALANCE")).asInteger());
    EXPECT_EQ(main->action(QStringLiteral("Dossiers1"))->isEnabled(), doss == 2);
    EXPECT_EQ(main->button(QStringLiteral("BarBtn01"))->isEnabled(), balance == 1);
    EXPECT_EQ(main->action(QStringLiteral("F2"))->isEnabled(), balance == 1);
    EXPECT_TRUE(main->folderOpen());
}

TEST_F(OnInstallation, ShutdownDeletesTheMarkerBacksUpAndDisconnects)
{
    main->DossierdeTravails1Click();
    write(path(QStringLiteral("01")), "");
    write(path(QStringLiteral("AutoSave.TXT")), "");

    main->show();
    main->close();

    EXPECT_FALSE(QFile::exists(path(QStringLiteral("01"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("AutoSave.TXT"))));
    const QString backup =
        path(QStringLiteral("AutoSave/GC01/%1.fbk").arg(QDate::currentDate().toString(QStringLiteral("yyyy_MM_dd"))));
    EXPECT_EQ(main->lastAutoSaveFile(), backup);
    EXPECT_FALSE(data->FBConnection1.connected());
    EXPECT_FALSE(data->USERSConnection.connected());

    // The backup tool runs on its own; its file is a backup once it can be restored.
    const QString restored = path(QStringLiteral("restored.fdb"));
    const bool ok = gc::test::waitUntil(
        [&] {
            QFile::remove(restored);
            QProcess gbak;
            gbak.setProcessEnvironment(gc::test::engineEnvironment());
            gbak.start(gc::test::gbakProgram(),
                       {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), backup, restored});
            return gbak.waitForFinished(60000) && gbak.exitCode() == 0;
        },
        120000);
    EXPECT_TRUE(ok) << "no usable backup at " << backup.toStdString();
}

TEST_F(InFolder, CapsLockIsSwitchedBackOffOnlyWhenTheLoginFoundItOff)
{
    struct Case {
        int state;
        bool onAtClose;
        int presses;
    };
    const Case cases[] = {{0, true, 1}, {0, false, 0}, {1, true, 0}};
    for (const Case &c : cases) {
        gc::os::FakeCapsLock caps(c.onAtClose);
        gc::os::ScopedCapsLock scoped(caps);
        TGcMain1 w;
        w.CapsLockState = std::int16_t(c.state);
        w.FormClose();
        EXPECT_EQ(caps.presses(), c.presses) << c.state << c.onAtClose;
    }
}

} // namespace
