// The main window's commands on an opened folder: what each user type may use, that the rights
// are computed whole at each opening, that keys and buttons follow their menu items, and that
// every usable command runs its opener.

#include "mainwindow/gcmain.h"

#include "core/data.h"
#include "core/database/installation.h"
#include "core/session/commands.h"
#include "documents/sales/tventes1.h"
#include "mainwindow/commandtable.h"
#include "platform/db/connection.h"
#include "platform/hooks/failurelog.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/childwindows.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "tests/core/coretestsupport.h"
#include "tests/platform/ui/widgettest.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using gc::core::CommandOpeners;
using gc::mainwindow::CommandKind;
using gc::mainwindow::commandTable;
using gc::mainwindow::TGcMain1;

namespace {

using gc::uitest::ensureQtApp;

class SignedIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        folder_.emplace(inst.root());
        ASSERT_TRUE(folder_->entered());
        main = std::make_unique<TGcMain1>();
        data = std::make_unique<gc::core::TData1>();
        gc::core::TData1Host host = gc::test::workstationHost(inst);
        TGcMain1 *m = main.get();
        host.currentUserType = [m] { return code(m->CurrentUserType); };
        host.setToday = [m](int y, int mo, int d) {
            m->TodayYear = y;
            m->TodayMonth = mo;
            m->TodayDay = d;
        };
        gc::test::openFolder(*data, host, inst.gestion());
        ran.clear();
        gc::core::commands().onRun = [this](const QString &h) { ran << h; };
    }
    void TearDown() override
    {
        gc::core::commands().onRun = nullptr;
        main.reset();
        data.reset();
        folder_.reset();
    }

    // The user's row gets these right columns (every other one 0) and the folder is opened
    // again as the sign-in does.
    void signIn(int type, const QHash<QString, int> &flags, bool reopen = false)
    {
        QStringList sets;
        for (const QString &c : gc::core::UserRights::columns())
            sets << QStringLiteral("%1=%2").arg(c).arg(flags.value(c, 0));
        gc::test::exec(data->USERSConnection,
                       QStringLiteral("UPDATE USERS SET TP=%1, %2").arg(type).arg(sets.join(QLatin1Char(','))));
        if (data->USERS.active())
            data->USERS.refresh();
        main->CurrentUserType = gc::core::fromCode<gc::core::UserType>(type);
        if (reopen || !main->folderOpen())
            main->DossierdeTravails1Click();
        else
            main->ActiveMenu2();
    }

    // The commands of the table with a handler that may run now.
    QSet<QString> usable() const
    {
        QSet<QString> names;
        for (const auto &row : commandTable()) {
            if (row.handler && main->commandUsable(QString::fromLatin1(row.name)))
                names.insert(QString::fromLatin1(row.name));
        }
        return names;
    }

    gc::test::TestInstallation inst;
    std::optional<gc::test::InProgramFolder> folder_;
    std::unique_ptr<gc::core::TData1> data;
    std::unique_ptr<TGcMain1> main;
    QStringList ran;
};

QSet<QString> setOf(std::initializer_list<const char *> names)
{
    QSet<QString> s;
    for (const char *n : names)
        s.insert(QString::fromLatin1(n));
    return s;
}

// What a user who is not an administrator may use whatever their flags.
// The year closing ("&CLOTURE") and the copy of the whole data folder (Ctrl+S) are for
// administrators only.
const QSet<QString> kForEverybody = setOf({"F1", "ChangerMotdepasse1", "Quitter1", "T8", "WEB1", "CrancesetDettes1",
                                           "Clients1", "Fournisseurs1", "BarBtn12"});

struct RightsCase {
    const char *name;
    int type;
    QHash<QString, int> flags;
    QSet<QString> granted; // on top of kForEverybody
};

void PrintTo(const RightsCase &c, std::ostream *os) { *os << c.name; }

class RightsOfUsers : public SignedIn, public ::testing::WithParamInterface<RightsCase> { };

TEST_P(RightsOfUsers, SeeExactlyWhatTheirFlagsGrant)
{
    const RightsCase &c = GetParam();
    signIn(c.type, c.flags);
    const QSet<QString> expected = kForEverybody | c.granted;
    const QSet<QString> actual = usable();
    EXPECT_EQ(actual - expected, QSet<QString>()) << "usable but not granted";
    EXPECT_EQ(expected - actual, QSet<QString>()) << "granted but not usable";
}

const QSet<QString> kJournals = setOf(
    {"E41", "E42", "JournaldesAchats1", "JournaldesVentesG", "JournaldesVentesenGrosEXCEL1", "JournaldesSortiesExept1",
     "JournaldesVentesDetailsANNEXES1", "JournaldesVentesParRgions1", "JournaldesTrabsferinternes1"});

INSTANTIATE_TEST_SUITE_P(
    Types, RightsOfUsers,
    ::testing::Values(
        RightsCase {"SalesWithNoFlag", 1, {}, {}},
        RightsCase {"StorekeeperWithNoFlag", 2, {{"DOSS", 1}, {"BALANCE", 2}}, {}},
        RightsCase {"SalesWithCustomersAndSales",
                    1,
                    {{"CLIENTS", 1}, {"VENTESJOUR", 1}, {"DOSS", 2}},
                    setOf({"F3", "BarBtn05", "V1", "BarBtn06", "Dossiers1"})},
        RightsCase {"StorekeeperWithPurchasesAndArticles",
                    2,
                    {{"ACHATSJOUR", 1}, {"BALANCE", 1}, {"FOURNIS", 1}},
                    setOf({"A2", "BarBtn03", "BarBtn04", "F2", "BarBtn01", "F4", "BarBtn02"})},
        RightsCase {
            "SalesWithCounterNotesQuotesExpenses",
            1,
            {{"DETAILSJOUR", 1}, {"ETAT104", 1}, {"ETAT60", 1}, {"FRAIS", 1}, {"RECETTE", 1}, {"ARCHIVES", 1}},
            setOf({"V2", "BarBtn07", "V3", "BarBtn09", "V4", "BarBtn08", "F5", "BarBtn10", "B00", "E14", "T1"})},
        RightsCase {"SalesWithJournals", 1, {{"JOURNEAUX", 1}}, kJournals}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SignedIn, AnAdministratorHasEveryCommandAndEveryToolbarButton)
{
    signIn(0, {});
    for (const auto &row : commandTable()) {
        const QString name = QString::fromLatin1(row.name);
        const bool hidden =
            row.flags & (gc::mainwindow::Hidden | gc::mainwindow::Production | gc::mainwindow::WebOrders);
        if (!row.handler || hidden)
            continue;
        EXPECT_TRUE(main->commandUsable(name)) << row.name;
    }
    for (const char *b : {"BarBtn01", "BarBtn02", "BarBtn05", "BarBtn03", "BarBtn04", "BarBtn06", "BarBtn09",
                          "BarBtn08", "BarBtn07", "BarBtn10", "BarBtn12"})
        EXPECT_TRUE(main->button(QString::fromLatin1(b))->isEnabled()) << b;
    // The form's disabled item is enabled for an administrator; the RMS journals stay off.
    EXPECT_TRUE(main->action(QStringLiteral("S5"))->isEnabled());
    EXPECT_FALSE(main->action(QStringLiteral("JournaldesAchatsRMS1"))->isEnabled());
    EXPECT_FALSE(main->action(QStringLiteral("JournaldesAchatsRMS1"))->isVisible());
    // The signed-in user's name is in the login state.
    EXPECT_EQ(gc::core::loginState().CurrentUserName, data->USERS.fieldByName(QStringLiteral("LIBELET")).asString());
    EXPECT_FALSE(gc::core::loginState().CurrentUserName.isEmpty());
    // The hidden key commands are offered to the administrator, not to the others.
    EXPECT_EQ(main->contextCommands(), QStringList {QStringLiteral("Action1")});
    signIn(1, {});
    EXPECT_TRUE(main->contextCommands().isEmpty());
}

// A restricted user, then an administrator through "Dossiers": nothing of the first remains,
// neither on the menus nor on the screens the rights lock.
TEST_F(SignedIn, AnAdministratorAfterARestrictedUserSeesEverything)
{
    signIn(0, {}, true);
    const QSet<QString> administrator = usable();

    // Screens with the controls the rights act on.
    auto *articles = new QWidget(main.get());
    articles->setObjectName(QStringLiteral("Art_Tab1"));
    for (const char *n : {"Panel_INI", "Panel_PMP", "MARGE1", "MARGE2", "MARGE3", "MARGE4", "SMVM"})
        (new QWidget(articles))->setObjectName(QString::fromLatin1(n));
    // The sales entry as the start-up makes it, never shown: the main window applies the rights.
    auto *sales = new gc::documents::TVENTES1(main.get());
    gc::ui::DataGrid *grid = sales->LignesGrid;
    const auto box = [&](const char *n) { return sales->findChild<gc::ui::DBEdit *>(QString::fromLatin1(n)); };
    const auto panel = [&](const char *n) { return articles->findChild<QWidget *>(QString::fromLatin1(n)); };

    signIn(1, {{"STOCK_INI", 0}, {"PMPA", 0}, {"BANQUECAISE", 0}, {"EXCEL", 0}, {"ETATCONS", 0}}, true);
    EXPECT_NE(usable(), administrator);
    EXPECT_TRUE(panel("Panel_INI")->isHidden());
    EXPECT_FALSE(panel("Panel_INI")->isEnabled());
    EXPECT_TRUE(panel("Panel_PMP")->isHidden());
    EXPECT_TRUE(panel("MARGE3")->isHidden());
    EXPECT_FALSE(panel("SMVM")->isEnabled());
    EXPECT_TRUE(grid->columnByField(QStringLiteral("COLIS"))->readOnly());
    EXPECT_TRUE(grid->columnByField(QStringLiteral("VRAC"))->readOnly());
    EXPECT_TRUE(grid->columnByField(QStringLiteral("PRIX"))->readOnly());
    EXPECT_TRUE(grid->columnByField(QStringLiteral("RMS"))->readOnly());
    EXPECT_TRUE(box("SUMEdit3")->isReadOnly());
    EXPECT_TRUE(box("MONT_ESCOM")->isReadOnly());
    EXPECT_FALSE(grid->columnByField(QStringLiteral("QUANTITE"))->readOnly());
    EXPECT_FALSE(gc::core::loginState().Rights.costsVisible());

    signIn(0, {}, true);
    EXPECT_EQ(usable(), administrator);
    for (const char *n : {"Panel_INI", "Panel_PMP", "MARGE1", "MARGE4", "SMVM"}) {
        EXPECT_FALSE(panel(n)->isHidden()) << n;
        EXPECT_TRUE(panel(n)->isEnabled()) << n;
    }
    EXPECT_FALSE(grid->columnByField(QStringLiteral("COLIS"))->readOnly());
    EXPECT_FALSE(grid->columnByField(QStringLiteral("PRIX"))->readOnly());
    EXPECT_FALSE(grid->columnByField(QStringLiteral("RMS"))->readOnly());
    EXPECT_FALSE(box("SUMEdit3")->isReadOnly());
    EXPECT_FALSE(box("MONT_ESCOM")->isReadOnly());
}

// The keys of the action list run their command only while its menu item is usable, and a key
// whose command is not usable opens no menu either.
TEST_F(SignedIn, KeysAndButtonsFollowTheirMenuItems)
{
    struct Key {
        Qt::Key key;
        const char *handler;
    };
    const Key keys[] = {
        {Qt::Key_A, "F2Click"},
        {Qt::Key_C, "F3Click"},
        {Qt::Key_F, "F4Click"},
        {Qt::Key_M, "A1Click"},
        {Qt::Key_H, "FactAchat1Click"},
        {Qt::Key_V, "FactVente1Click"},
        {Qt::Key_P, "FactProformat1Click"},
        {Qt::Key_D, "SortieExeptioneles1Click"},
    };
    gc::uitest::showActive(*main);

    signIn(1, {});
    for (const Key &k : keys) {
        ran.clear();
        QTest::keyClick(main.get(), k.key, Qt::AltModifier);
        EXPECT_TRUE(ran.isEmpty()) << k.handler << " ran: " << ran.join(',').toStdString();
        EXPECT_EQ(main->menuBar()->activeAction(), nullptr) << k.handler;
    }
    ran.clear();
    main->button(QStringLiteral("BarBtn01"))->click();
    main->button(QStringLiteral("BarBtn04"))->click();
    EXPECT_TRUE(ran.isEmpty());

    signIn(0, {});
    for (const Key &k : keys) {
        ran.clear();
        QTest::keyClick(main.get(), k.key, Qt::AltModifier);
        EXPECT_EQ(ran, QStringList {QString::fromLatin1(k.handler)});
        EXPECT_EQ(main->menuBar()->activeAction(), nullptr) << k.handler;
    }
    // F10 quits (after the question); the menu bar does not take it.
    ran.clear();
    {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(gc::hooks::Answer::No);
        QTest::keyClick(main.get(), Qt::Key_F10);
        EXPECT_EQ(prompts.texts().size(), 1);
    }
    EXPECT_EQ(ran, QStringList {QStringLiteral("BarBtn12Click")});
    EXPECT_EQ(main->menuBar()->activeAction(), nullptr);
    // A letter that no key of the action list takes still opens its menu.
    QTest::keyClick(main.get(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(main->menuBar()->activeAction(), main->menu(QStringLiteral("Etats1"))->menuAction());
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : main.get(), Qt::Key_Escape);
    QTest::keyClick(main.get(), Qt::Key_Escape);
    // Buttons run the opener of their item.
    ran.clear();
    main->button(QStringLiteral("BarBtn04"))->click();
    main->button(QStringLiteral("BarBtn09"))->click();
    EXPECT_EQ(ran, (QStringList {QStringLiteral("A1Click"), QStringLiteral("BarBtn7Click")}));
}

// Every command an administrator may use runs its handler; the lists come to the front. The
// main window alone: the openers of the other screens are set by the start-up (tests/app).
TEST_F(SignedIn, EveryUsableCommandRunsItsHandlerAndTheListsComeToTheFront)
{
    signIn(0, {});
    main->show();
    // The commands that ask a question or leave the window are run elsewhere.
    const QSet<QString> skip = setOf({"Quitter1", "BarBtn12", "Dossiers1", "T9", "Recalculerlesbenifices1"});
    const QHash<QString, QString> lists {{"F1Click", "FM_TAB1"},
                                         {"F2Click", "Art_Tab1"},
                                         {"F3Click", "TIERS_TAB1"},
                                         {"F4Click", "TIERS_TAB1"},
                                         {"ANNEXES1Click", "TIERS_TAB1"},
                                         {"FactAchat1Click", "ACH_TAB1"},
                                         {"FactVente1Click", "VEN_TAB1"},
                                         {"A1Click", "BCM_TAB1"},
                                         {"FactProformat1Click", "PROFS_TAB1"},
                                         {"BarBtn7Click", "BLV_TAB1"},
                                         {"SortieExeptioneles1Click", "DETA_TAB1"},
                                         {"Production2Click", "PROD_TAB1"},
                                         {"PRODUCTION1Click", "PROD_TAB1"},
                                         {"Commandesenligne1Click", "WEB_ORDERS_TAB1"}};
    int listsOpened = 0;
    gc::hooks::ScriptedPrompts prompts;
    for (const auto &row : commandTable()) {
        const QString name = QString::fromLatin1(row.name);
        if (!row.handler || skip.contains(name) || !main->commandUsable(name))
            continue;
        const QString handler = QString::fromLatin1(row.handler);
        ran.clear();
        EXPECT_TRUE(main->runCommand(name)) << row.name;
        EXPECT_EQ(ran, QStringList {handler}) << row.name;
        EXPECT_NE(gc::core::commands().stage(handler), CommandOpeners::Stage::Missing) << row.handler;
        if (lists.contains(handler)) {
            EXPECT_TRUE(main->childWindows().isActive(lists.value(handler))) << row.name;
            ++listsOpened;
        }
    }
    EXPECT_GE(listsOpened, 11);
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
}

// The openers leave the shared datasets as the lists expect them.
TEST_F(SignedIn, OpenersSetTheRoleOfThirdPartiesAndTheirFilter)
{
    signIn(0, {});
    struct Case {
        const char *command;
        void (TGcMain1::*opener)();
        gc::core::PartyRole currentTR;
        const char *filter;
    };
    const Case cases[] = {
        {"F4", &TGcMain1::F4Click, gc::core::PartyRole::Supplier, "TR=1 or TR=3"},
        {"F3", &TGcMain1::F3Click, gc::core::PartyRole::Customer, "TR=2 or TR=3"},
        {"ANNEXES1", &TGcMain1::ANNEXES1Click, gc::core::PartyRole::Annex, "TR=0"},
        {"A2", &TGcMain1::FactAchat1Click, gc::core::PartyRole::Supplier, "TR=1 or TR=3"},
        {"V1", &TGcMain1::FactVente1Click, gc::core::PartyRole::Customer, "TR=2 or TR=3"},
        {"Production2", &TGcMain1::Production2Click, gc::core::PartyRole::Supplier, "TR=1 or TR=3"},
        {"Commandesenligne1", &TGcMain1::Commandesenligne1Click, gc::core::PartyRole::Customer, "TR=2 or TR=3"},
    };
    auto *search = main->findScreen(QStringLiteral("Art_Tab1"))->findChild<QLineEdit *>(QStringLiteral("Edit2"));
    for (const Case &c : cases) {
        search->setText(QStringLiteral("abc"));
        data->ARTICLES.setFilter(QStringLiteral("STOCK>0"));
        data->ARTICLES.setFiltered(true);
        data->TR_BONS.open();
        (main.get()->*c.opener)();
        EXPECT_EQ(data->CurrentTR, c.currentTR) << c.command;
        EXPECT_EQ(data->TIERS.filter(), QString::fromLatin1(c.filter)) << c.command;
        EXPECT_TRUE(data->TIERS.filtered()) << c.command;
        // The reset: search boxes emptied, the article filter removed.
        EXPECT_TRUE(search->text().isEmpty()) << c.command;
        EXPECT_TRUE(data->ARTICLES.filter().isEmpty()) << c.command;
    }
    // The customers are ordered by name; the suppliers keep the order another opener set.
    main->F3Click();
    EXPECT_EQ(data->TIERS.indexFieldNames(), QStringLiteral("SOCIETE"));
    data->TIERS.setIndexFieldNames(QStringLiteral("TIERE_ID"));
    main->F4Click();
    EXPECT_EQ(data->TIERS.indexFieldNames(), QStringLiteral("TIERE_ID"));
    // The statement of the current party is open for the lists of third parties.
    EXPECT_TRUE(data->TR_BONS.active());
}

// The purchase, sales and production lists colour the same columns of their documents, whatever
// other columns each list has: the date, the time, the party and the payment mode.
TEST_F(SignedIn, DocumentListsColourTheDateTimePartyAndPaymentColumns)
{
    signIn(0, {});
    const QSet<QString> coloured = setOf({"BON_DATE", "HEURE", "SOCIETE", "MODE_REG"});
    const struct {
        void (TGcMain1::*opener)();
        const char *list;
    } cases[] = {{&TGcMain1::FactVente1Click, "VEN_TAB1"},
                 {&TGcMain1::FactAchat1Click, "ACH_TAB1"},
                 {&TGcMain1::Production2Click, "PROD_TAB1"}};
    for (const auto &c : cases) {
        (main.get()->*c.opener)();
        auto *grid =
            main->findScreen(QString::fromLatin1(c.list))->findChild<gc::ui::DataGrid *>(QStringLiteral("MaitreGrid"));
        ASSERT_NE(grid, nullptr) << c.list;
        QSet<QString> found;
        for (const auto &column : grid->columns())
            if (column->color().isValid())
                found.insert(column->fieldName().toUpper());
        EXPECT_EQ(found, coloured) << c.list;
    }
}

// The web-order list of a folder whose web-order tables are gone shows nothing and says nothing;
// a failure to read tables that are there is said, in French, the engine's text logged.
TEST_F(SignedIn, TheWebOrderListSaysWhyItCannotBeReadUnlessItsTablesAreMissing)
{
    signIn(0, {});
    main->show();
    gc::hooks::setFailureLogFolder(inst.root());
    const auto open = [&] {
        if (main->childWindows().isShown(QStringLiteral("WEB_ORDERS_TAB1")))
            main->childWindows().hide(QStringLiteral("WEB_ORDERS_TAB1"));
        QFile::remove(gc::hooks::failureLogPath());
        gc::hooks::ScriptedPrompts prompts;
        gc::hooks::guarded([&] { main->Commandesenligne1Click(); });
        return prompts.texts();
    };
    const auto log = [] {
        QFile f(gc::hooks::failureLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };

    EXPECT_EQ(open(), QStringList());
    EXPECT_TRUE(main->childWindows().isActive(QStringLiteral("WEB_ORDERS_TAB1")));

    // A query the engine refuses.
    data->WEB_ORDERS.close();
    data->WEB_ORDERS.setSqlFilter(QStringLiteral("NO_SUCH_COLUMN=1"));
    const QStringList said = open();
    ASSERT_EQ(said.size(), 1) << said.join('|').toStdString();
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("La liste des commandes en ligne n'a pas pu être lue : ")))
        << said[0].toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("NO_SUCH_COLUMN"))) << log().toStdString();

    // The tables dropped while the folder is open.
    data->FBConnection1.close();
    {
        gc::db::Connection other;
        gc::test::openDatabase(other, inst.gestion());
        gc::test::exec(other, QStringLiteral("DROP TABLE WEB_ORDER_ITEMS"));
        gc::test::exec(other, QStringLiteral("DROP TABLE WEB_ORDERS"));
    }
    data->FBConnection1.connect();
    EXPECT_EQ(open(), QStringList());
    EXPECT_TRUE(main->childWindows().isActive(QStringLiteral("WEB_ORDERS_TAB1")));
    gc::hooks::setFailureLogFolder(QString());
}

// Customers, suppliers and annex outlets share one screen; its window bears the name of the
// list the user opened, in the window's frame and the main window's title alike.
TEST_F(SignedIn, PartyListsAreTitledByTheirRole)
{
    signIn(0, {});
    const struct {
        void (TGcMain1::*opener)();
        const char *title;
    } cases[] = {{&TGcMain1::F3Click, "Clients"},
                 {&TGcMain1::F4Click, "Fournisseurs"},
                 {&TGcMain1::ANNEXES1Click, "Annexes"},
                 {&TGcMain1::F3Click, "Clients"}};
    for (const auto &c : cases) {
        (main.get()->*c.opener)();
        auto *frame = main->childWindows().area()->findChild<QMdiSubWindow *>(QStringLiteral("TIERS_TAB1_window"));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->windowTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(main->findScreen(QStringLiteral("TIERS_TAB1"))->windowTitle(), QString::fromLatin1(c.title));
    }
}

// A screen built later replaces its command's opener by name; the menu runs the new one.
TEST_F(SignedIn, AScreenPlugsInByTheNameOfItsHandler)
{
    signIn(0, {});
    auto shownCount = std::make_shared<int>(0);
    int &shown = *shownCount;
    gc::core::commands().setOpener(QStringLiteral("E14Click"), [shownCount] { ++*shownCount; });
    EXPECT_EQ(gc::core::commands().stage(QStringLiteral("E14Click")), CommandOpeners::Stage::Built);
    main->action(QStringLiteral("E14"))->trigger();
    EXPECT_EQ(shown, 1);
    // A new main window keeps it.
    main.reset();
    main = std::make_unique<TGcMain1>();
    gc::core::commands().run(QStringLiteral("E14Click"));
    EXPECT_EQ(shown, 2);
    gc::core::commands().setDefault(QStringLiteral("E14Click"), {}, CommandOpeners::Stage::Pending);
    gc::core::commands().run(QStringLiteral("E14Click"));
    EXPECT_EQ(shown, 3);
}

} // namespace
