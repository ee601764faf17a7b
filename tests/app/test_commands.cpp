// Every command of the main window after the real start-up and the administrator's sign-in: no
// handler of the command table is left without its opener, and each command shows the user
// something of its own: a list inside the main window, a window, or a message.

#include "tests/e2e/walks/walkfixture.h"

#include "core/session/commands.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/gcmain.h"
#include "platform/ui/childwindows.h"

#include <QDialog>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QTimer>

namespace gc::walk {
namespace {

using gc::core::CommandOpeners;
using gc::mainwindow::commandTable;
using gc::mainwindow::CommandRow;

// The handlers of the table that show nothing of the program, on purpose.
const QHash<QString, QString> kShowNothing = {
    {QStringLiteral("WEB1Click"), QStringLiteral("an item left empty")},
    {QStringLiteral("T8Click"), QStringLiteral("starts the system's calculator")},
};
// The handlers not run here: the change of folder signs in again.
const QSet<QString> kNotRun = {QStringLiteral("Dossiers1Click")};

QWidget *content(QMdiSubWindow *s)
{
    auto *scroll = qobject_cast<QScrollArea *>(s->widget());
    return scroll ? scroll->widget() : s->widget();
}

class EveryCommand : public WalkTest {
protected:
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
        QPointer<QWidget> settling;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || m->objectName() == QLatin1String("ProcessWait"))
                return;
            if (settling != m) {
                settling = m;
                return;
            }
            settling = nullptr;
            shown << QStringLiteral("window ") + (m->objectName().isEmpty() ? QString::fromLatin1(m->metaObject()->className())
                                                                           : m->objectName());
            if (auto *d = qobject_cast<QDialog *>(m))
                d->reject();
            else
                m->close();
        });
        closer.start();
        run();
        QTest::qWait(20);
        closer.stop();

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
    for (auto it = kShowNothing.constBegin(); it != kShowNothing.constEnd(); ++it)
        EXPECT_TRUE(handlers.contains(it.key())) << it.key().toStdString() << " is not in the table";
    for (const QString &handler : kNotRun)
        EXPECT_TRUE(handlers.contains(handler)) << handler.toStdString() << " is not in the table";
}

// Each command the administrator may use is run as from its menu item, button or key; a handler
// no usable command reaches (hidden items, the production and web-order ones) is run by name.
TEST_F(EveryCommand, EachOneShowsAListAWindowOrAMessage)
{
    startAndSignIn();
    main().show();
    QStringList silent;
    QSet<QString> reached;
    const auto expect = [&](const QString &handler, const QString &command, const QStringList &shown) {
        if (shown.isEmpty())
            silent << command + QStringLiteral(" (") + handler + QStringLiteral(")");
        else if (qEnvironmentVariableIsSet("GC_WALK_TRACE"))
            qInfo("%s: %s", qPrintable(command), qPrintable(shown.join(QStringLiteral(" | "))));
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
        expect(handler, handler, shownBy([&] { EXPECT_TRUE(gc::core::commands().run(handler)); }));
    }
    EXPECT_TRUE(silent.isEmpty()) << "showed nothing: " << silent.join(QStringLiteral(", ")).toStdString();
}

} // namespace
} // namespace gc::walk
