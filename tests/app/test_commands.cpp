// Every command of the main window after the real start-up and the administrator's sign-in: no
// handler of the command table is left without its opener and no opener is set for a handler the
// table lacks, and each command shows the user something of its own, the screen the index of
// HACKING.md gives for it (a list inside the main window, a window, or a message), and no error.
// And that index held to the command table, the start-up's screens and the files it names.

#include "tests/e2e/walks/walkfixture.h"
#include "tests/platform/ui/widgettest.h"

#include "core/session/commands.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/gcmain.h"
#include "platform/hooks/guarded.h"
#include "platform/ui/childwindows.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <algorithm>

namespace gc::core {
// A stage by its name in failure messages.
void PrintTo(CommandOpeners::Stage stage, std::ostream *os)
{
    static const char *const names[] = {"Missing", "Built", "Pending", "Empty"};
    *os << names[int(stage)];
}
} // namespace gc::core

namespace gc::walk {
namespace {

using gc::core::CommandOpeners;
using gc::mainwindow::CommandRow;
using gc::mainwindow::commandTable;

// The handlers of the table that show nothing of the program, on purpose.
const QHash<QString, QString> kShowNothing = {
    {QStringLiteral("WEB1Click"), QStringLiteral("an item left empty")},
    {QStringLiteral("T8Click"), QStringLiteral("starts the system's calculator")},
};
// The handlers not run here: the change of folder signs in again.
const QSet<QString> kNotRun = {QStringLiteral("Dossiers1Click")};
// The handlers whose command may end on an error box on the test's folder, each with why. An
// error anywhere else fails the command: an opener that only throws shows nothing of its own.
const QHash<QString, QString> kMayEndOnAnError = {};
// Whether an opener set by `name` is one the command table knows of. Its handlers are named
// "<row>Click" or "<row>Execute"; a name of that form the table does not hold is a misspelt
// handler, unless its row is one without a handler (a report whose item is never enabled keeps
// its driver). The screens and reports other screens start go by their class name ("TVENTES1",
// a report's page "TRECAPES1.QuickRep1").
bool knownOpener(const QSet<QString> &handlers, const QString &name)
{
    if (handlers.contains(name))
        return true;
    const QString row = name.endsWith(QLatin1String("Click"))     ? name.chopped(5)
                        : name.endsWith(QLatin1String("Execute")) ? name.chopped(7)
                                                                  : QString();
    if (row.isEmpty())
        return true;
    const CommandRow *command = gc::mainwindow::findCommand(row);
    return command && !command->handler;
}

// The tables of the index section of HACKING.md, each row as its cells without backticks; a
// table is known by the caption of its first column.
QHash<QString, QList<QStringList>> indexTables(const QString &hacking)
{
    QFile f(hacking);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QList<QStringList>> tables;
    bool inIndex = false;
    QString table;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("## ")))
            inIndex = line.contains(QLatin1String("Index"));
        if (!inIndex || !line.startsWith(QLatin1Char('|'))) {
            table.clear();
            continue;
        }
        QStringList cells = line.split(QLatin1Char('|'));
        cells = cells.mid(1, cells.size() - 2);
        for (QString &c : cells)
            c = c.trimmed().remove(QLatin1Char('`'));
        if (cells.value(0).startsWith(QLatin1String("---")))
            continue;
        if (table.isEmpty())
            table = cells.value(0);
        else
            tables[table] << cells;
    }
    return tables;
}

// Whether `name` is written in the source file `file` as a whole word.
bool names(const QString &file, const QString &name)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(name)));
    return word.match(QString::fromUtf8(f.readAll())).hasMatch();
}

QWidget *content(QMdiSubWindow *s)
{
    auto *scroll = qobject_cast<QScrollArea *>(s->widget());
    return scroll ? scroll->widget() : s->widget();
}

// What HACKING's index calls the first thing a command showed (EveryCommand::shownBy): the
// object name of a list or a window, "preview" for a report's preview, "file dialog" for the
// choice of a file, "—" for a message or nothing.
QString screenOf(const QStringList &shown)
{
    const QString first = shown.value(0);
    const QString name = first.section(QLatin1Char(' '), 1);
    if (first.startsWith(QLatin1String("list ")))
        return name;
    if (!first.startsWith(QLatin1String("window ")))
        return QStringLiteral("—");
    if (name == QLatin1String("gc::report::PreviewDialog"))
        return QStringLiteral("preview");
    if (name == QLatin1String("QFileDialog"))
        return QStringLiteral("file dialog");
    return name;
}

// The screen HACKING's index gives for each command, by the command row's name and by its handler.
QHash<QString, QString> indexedScreens()
{
    QHash<QString, QString> screens;
    for (const QStringList &row : indexTables(QString::fromUtf8(GC_HACKING_MD)).value(QStringLiteral("Menu caption"))) {
        if (row.size() < 5)
            continue;
        screens.insert(row[1], row[4]);
        if (!screens.contains(row[2]))
            screens.insert(row[2], row[4]);
    }
    return screens;
}

class EveryCommand : public WalkTest {
protected:
    // A copy of the folder's database as the archive of the year before, where the program looks
    // for it (<program folder>/<year - 1>/GC01): a folder past its first year. Before the sign-in,
    // while nothing holds the database.
    void archivePreviousYear()
    {
        const int year = folderQuery(QStringLiteral("SELECT FIRST 1 ANNEE FROM SOCIETE")).toInt();
        ASSERT_GT(year, 2000);
        const QString archive = QDir(inst.root()).filePath(QStringLiteral("%1/GC01/GESTION.FDB").arg(year - 1));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(archive).absolutePath()));
        ASSERT_TRUE(QFile::copy(inst.gestion(), archive)) << archive.toStdString();
    }

    // The lists shown inside the main window, the dashboard aside.
    QStringList listsShown() const
    {
        QStringList names;
        for (QMdiSubWindow *s : main().childWindows().area()->subWindowList())
            if (s->isVisible() && content(s) && content(s)->objectName() != QLatin1String("Home1"))
                names << content(s)->objectName();
        return names;
    }

    // Runs `run` and says what it showed: the lists it brought up, the windows it opened (each
    // closed as "Annuler" would once it has settled), the messages it gave.
    QStringList shownBy(const std::function<void()> &run)
    {
        for (const QString &name : listsShown())
            main().childWindows().hide(name);
        prompts->take();
        QSet<QWidget *> before;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);

        QStringList shown;
        {
            gc::uitest::ModalCloser closer([&shown](QWidget *m) {
                shown << QStringLiteral("window ")
                             + (m->objectName().isEmpty() ? QString::fromLatin1(m->metaObject()->className())
                                                          : m->objectName());
            });
            run();
            QTest::qWait(20);
        }

        for (const QString &name : listsShown())
            shown << QStringLiteral("list ") + name;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w)) {
                shown << QStringLiteral("window ") + w->objectName();
                w->close();
            }
        for (const QString &said : prompts->take())
            shown << QStringLiteral("message ") + said;
        prompts->clearUnexpected();
        modals->clear();
        return shown;
    }
};

TEST_F(EveryCommand, NoHandlerOfTheTableIsLeftWithoutItsOpener)
{
    startAndSignIn();
    QSet<QString> handlers;
    for (const CommandRow &row : commandTable())
        if (row.handler)
            handlers.insert(QString::fromLatin1(row.handler));
    for (const QString &handler : handlers) {
        const CommandOpeners::Stage stage = gc::core::commands().stage(handler);
        if (kShowNothing.contains(handler))
            EXPECT_NE(stage, CommandOpeners::Stage::Missing) << handler.toStdString();
        else
            EXPECT_EQ(stage, CommandOpeners::Stage::Built) << handler.toStdString() << " has no opener";
    }
    for (const CommandOpeners::Stage stage :
         {CommandOpeners::Stage::Built, CommandOpeners::Stage::Pending, CommandOpeners::Stage::Empty})
        for (const QString &name : gc::core::commands().handlers(stage))
            EXPECT_TRUE(knownOpener(handlers, name))
                << name.toStdString() << " has an opener but is no handler of the command table (misspelt?)";
    for (auto it = kShowNothing.constBegin(); it != kShowNothing.constEnd(); ++it)
        EXPECT_TRUE(handlers.contains(it.key())) << it.key().toStdString() << " is not in the table";
    for (auto it = kMayEndOnAnError.constBegin(); it != kMayEndOnAnError.constEnd(); ++it)
        EXPECT_TRUE(handlers.contains(it.key())) << it.key().toStdString() << " is not in the table";
    for (const QString &handler : kNotRun)
        EXPECT_TRUE(handlers.contains(handler)) << handler.toStdString() << " is not in the table";
}

// Each command the administrator may use is run as from its menu item, button or key; a handler
// no usable command reaches (hidden items, the production and web-order ones) is run by name.
// Each shows the screen HACKING's index gives for its command, and no error. The folder has an
// archive of the year before, which the opening balances and the inventory update read.
TEST_F(EveryCommand, EachOneShowsAListAWindowOrAMessage)
{
    archivePreviousYear();
    startAndSignIn();
    main().show();
    const QHash<QString, QString> indexed = indexedScreens();
    ASSERT_FALSE(indexed.isEmpty()) << GC_HACKING_MD;
    QStringList silent, failed;
    QSet<QString> reached;
    // `command` is the row's name, or the handler's for a handler run by name.
    const auto expect = [&](const QString &handler, const QString &command, const QStringList &shown) {
        if (shown.isEmpty())
            silent << command + QStringLiteral(" (") + handler + QStringLiteral(")");
        else if (qEnvironmentVariableIsSet("GC_WALK_TRACE"))
            qInfo("%s: %s", qPrintable(command), qPrintable(shown.join(QStringLiteral(" | "))));
        for (const QString &said : shown)
            if (said.startsWith(QLatin1String("message !")) && !kMayEndOnAnError.contains(handler))
                failed << command + QStringLiteral(": ") + said.mid(9);
        EXPECT_EQ(screenOf(shown), indexed.value(command, indexed.value(handler)))
            << command.toStdString() << " (" << handler.toStdString() << ") showed "
            << shown.join(QStringLiteral(" | ")).toStdString();
    };
    for (const CommandRow &row : commandTable()) {
        const QString name = QString::fromLatin1(row.name);
        if (!row.handler || !main().commandUsable(name))
            continue;
        const QString handler = QString::fromLatin1(row.handler);
        reached.insert(handler);
        if (kShowNothing.contains(handler) || kNotRun.contains(handler))
            continue;
        expect(handler, name, shownBy([&] { EXPECT_TRUE(main().runCommand(name)) << row.name; }));
    }
    for (const CommandRow &row : commandTable()) {
        const QString handler = row.handler ? QString::fromLatin1(row.handler) : QString();
        if (handler.isEmpty() || reached.contains(handler))
            continue;
        reached.insert(handler);
        EXPECT_TRUE(row.flags & (gc::mainwindow::Hidden | gc::mainwindow::Production | gc::mainwindow::WebOrders))
            << row.name << " is not usable by the administrator";
        expect(handler, handler,
               shownBy([&] { gc::hooks::guarded([&] { EXPECT_TRUE(gc::core::commands().run(handler)); }); }));
    }
    EXPECT_TRUE(silent.isEmpty()) << "showed nothing: " << silent.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(failed.isEmpty()) << "ended on an error:\n" << failed.join(QLatin1Char('\n')).toStdString();
}

// The index of HACKING.md: every file exists and names the class or function given, every command
// row of the table is there with its handler and where its opener is set, every screen the start-up
// makes is there and no other, and each handler a screen is shown by is registered.
TEST_F(EveryCommand, TheIndexInHackingMatchesTheProgram)
{
    const QString hacking = QString::fromUtf8(GC_HACKING_MD);
    const QDir root = QFileInfo(hacking).absoluteDir();
    const QHash<QString, QList<QStringList>> tables = indexTables(hacking);
    const QList<QStringList> commands = tables.value(QStringLiteral("Menu caption"));
    const QList<QStringList> screens = tables.value(QStringLiteral("Screen"));
    const QList<QStringList> families = tables.value(QStringLiteral("Family"));
    ASSERT_FALSE(commands.isEmpty()) << hacking.toStdString();
    ASSERT_FALSE(screens.isEmpty());
    ASSERT_FALSE(families.isEmpty());
    const auto fileNames = [&](const QString &file, const QString &name) {
        EXPECT_TRUE(QFileInfo::exists(root.filePath(file))) << file.toStdString() << " does not exist";
        if (name != QStringLiteral("—"))
            EXPECT_TRUE(names(root.filePath(file), name))
                << file.toStdString() << " does not name " << name.toStdString();
    };
    const QStringList openerFiles = {root.filePath(QStringLiteral("app/startup.cpp")),
                                     root.filePath(QStringLiteral("mainwindow/openers.cpp")),
                                     root.filePath(QStringLiteral("mainwindow/adminscreens.cpp"))};

    QSet<QString> indexed, indexedScreens;
    for (const QStringList &row : commands) {
        ASSERT_EQ(row.size(), 7) << row.join(QLatin1Char('|')).toStdString();
        const gc::mainwindow::CommandRow *command = gc::mainwindow::findCommand(row[1]);
        ASSERT_NE(command, nullptr) << row[1].toStdString() << " is not in the command table";
        indexed.insert(row[1]);
        EXPECT_EQ(QString::fromLatin1(command->handler ? command->handler : ""), row[2]) << row[1].toStdString();
        EXPECT_TRUE(
            std::any_of(openerFiles.begin(), openerFiles.end(), [&](const QString &f) { return names(f, row[3]); }))
            << row[3].toStdString() << " is not where the openers are set";
        indexedScreens.insert(row[4]);
        fileNames(row[6], row[5]);
    }
    for (const CommandRow &row : commandTable())
        if (row.handler)
            EXPECT_TRUE(indexed.contains(QString::fromLatin1(row.name))) << row.name << " is not in the index";

    startAndSignIn();
    QSet<QString> listed;
    for (const QStringList &row : screens) {
        ASSERT_EQ(row.size(), 4) << row.join(QLatin1Char('|')).toStdString();
        listed.insert(row[0]);
        EXPECT_TRUE(startup->screenNames().contains(row[0])) << row[0].toStdString() << " is not made by the start-up";
        fileNames(row[2], row[1]);
        if (row[3] != QStringLiteral("—"))
            EXPECT_EQ(gc::core::commands().stage(row[3]), CommandOpeners::Stage::Built) << row[3].toStdString();
    }
    for (const QString &name : startup->screenNames())
        EXPECT_TRUE(listed.contains(name) || indexedScreens.contains(name))
            << name.toStdString() << " is not in the index";
    for (const QStringList &row : families) {
        ASSERT_EQ(row.size(), 3) << row.join(QLatin1Char('|')).toStdString();
        fileNames(row[1], row[2]);
    }
}

} // namespace
} // namespace gc::walk
