// Every screen the main window opens, on a shop laptop: a 1366x768 screen with a title bar and
// a panel leaves about 1366x700. Each command of the main window is run as a user runs it; each
// window it opens (a list inside the main window, a modal screen or dialog), and each long-lived
// screen the lists open, is checked: the window inside the screen, every visible button, box and
// grid inside the part of the window that shows. Every offender is listed by screen and control.
// Pictures of the sales entry, the party account and the payroll are written for looking at.

#include "tests/e2e/screens/screenfit.h"
#include "tests/e2e/walks/walkfixture.h"

#include "app/startup.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/gcmain.h"
#include "platform/ui/childwindows.h"
#include "platform/ui/form.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

namespace gc::walk {
namespace {

// The screen a child window of the main window carries (inside its scrolled area).
QWidget *content(QMdiSubWindow *s)
{
    auto *scroll = qobject_cast<QScrollArea *>(s->widget());
    return scroll ? scroll->widget() : s->widget();
}

using gc::mainwindow::CommandKind;
using gc::mainwindow::CommandRow;

// The offscreen screen of the test: a laptop's usable area.
constexpr int kWidth = 1366;
constexpr int kHeight = 700;

// Commands that open no screen of their own or leave the program: quitting, changing folder,
// starting the backup tool, putting a backup back, the outside calculator.
const QSet<QString> kNotScreens = {QStringLiteral("BarBtn12Click"),  QStringLiteral("Dossiers1Click"),
                                   QStringLiteral("TT3Click"),       QStringLiteral("TT4Click"),
                                   QStringLiteral("Action1Execute"), QStringLiteral("T8Click")};

class EveryScreen : public WalkTest {
protected:
    static void SetUpTestSuite() { gc::screens::useScreenOfSize(QSize(kWidth, kHeight)); }

    QRect screenArea() const { return QRect(0, 0, kWidth, kHeight); }

    QMdiArea *area() const { return main().childWindows().area(); }

    // The part of the screen where the main window shows its child windows.
    QRect childArea() const
    {
        QWidget *vp = area()->viewport();
        return QRect(vp->mapToGlobal(QPoint(0, 0)), vp->size()).intersected(screenArea());
    }

    void check(QWidget *w, const QString &name)
    {
        if (!w || checked_.contains(name))
            return;
        checked_ << name;
        const bool child = !w->isWindow();
        found_ << gc::screens::misfits(w, name, child ? childArea() : screenArea());
        shoot(w, name);
    }

    // Pictures of the screens worth a look, in GC_SCREENSHOTS when set.
    void shoot(QWidget *w, const QString &name)
    {
        static const QSet<QString> wanted = {QStringLiteral("VENTES1"), QStringLiteral("TIERS_TAB1"),
                                             QStringLiteral("TIERS_TAB1 fiche"), QStringLiteral("PAIYE1")};
        const QString dir = qEnvironmentVariable("GC_SCREENSHOTS");
        if (dir.isEmpty() || !wanted.contains(name))
            return;
        QDir().mkpath(dir);
        QString file = name;
        file.replace(QLatin1Char(' '), QLatin1Char('_'));
        gc::screens::saveShot(w, QDir(dir).filePath(file + QStringLiteral(".png")));
    }

    // Watches the modal windows a command opens: each is checked once it has settled, then
    // closed as "Annuler" would.
    void watchModals(const QString &command)
    {
        watcher_.setInterval(20);
        QObject::disconnect(&watcher_, nullptr, nullptr, nullptr);
        QObject::connect(&watcher_, &QTimer::timeout, &watcher_, [this, command] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || m->objectName() == QLatin1String("ProcessWait"))
                return;
            if (seen_ != m) {
                seen_ = m;
                return; // one more tick: what runs as it shows has run
            }
            QString name = m->objectName();
            if (name.isEmpty())
                name = command + QStringLiteral(" ") + QString::fromLatin1(m->metaObject()->className());
            check(m, name);
            seen_ = nullptr;
            if (auto *d = qobject_cast<QDialog *>(m))
                d->reject();
            else
                m->close();
        });
        watcher_.start();
    }

    QStringList found_;
    QSet<QString> checked_;
    QTimer watcher_;
    QPointer<QWidget> seen_;
};

TEST_F(EveryScreen, EveryScreenFitsALaptopScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(kWidth, kHeight));
    startAndSignIn();
    main().showMaximized();
    QTest::qWait(50);
    check(&main(), QStringLiteral("Fenêtre principale"));

    QSet<QString> ran;
    QStringList noDashboard;
    for (const CommandRow &row : gc::mainwindow::commandTable()) {
        if ((row.kind != CommandKind::Item && row.kind != CommandKind::Button) || !row.handler)
            continue;
        const QString handler = QString::fromLatin1(row.handler);
        if (kNotScreens.contains(handler) || ran.contains(handler))
            continue;
        QAction *a = main().action(QString::fromLatin1(row.name));
        QAbstractButton *b = a ? nullptr : main().button(QString::fromLatin1(row.name));
        if ((a && (!a->isEnabled() || !a->isVisible())) || (b && (!b->isEnabled() || !b->isVisible())) || (!a && !b))
            continue;
        ran << handler;
        watchModals(handler);
        if (a)
            a->trigger();
        else
            b->click();
        QTest::qWait(30);
        watcher_.stop();
        // A list shown inside the main window.
        if (QMdiSubWindow *sub = area()->activeSubWindow(); sub && sub->isVisible() && sub->widget()) {
            QWidget *list = content(sub);
            const QString name = list->objectName();
            if (name != QLatin1String("Home1")) {
                check(list, name);
                if (name == QLatin1String("TIERS_TAB1")) {
                    // The party card: the detail panel of a new party.
                    if (auto *nouv = list->findChild<QAbstractButton *>(QStringLiteral("NouvBtn"));
                        nouv && nouv->isEnabled()) {
                        nouv->click();
                        QTest::qWait(20);
                        checked_.remove(QStringLiteral("TIERS_TAB1 fiche"));
                        check(list, QStringLiteral("TIERS_TAB1 fiche"));
                        if (auto *cancel = list->findChild<QAbstractButton *>(QStringLiteral("AnnulPanelBtn")))
                            cancel->click();
                    }
                }
                // The list's own close button, as the user leaves it.
                if (auto *form = qobject_cast<gc::ui::Form *>(list))
                    form->reject();
                else
                    sub->close();
                // Closing a list brings the dashboard to the front.
                QTest::qWait(10);
                QMdiSubWindow *now = area()->activeSubWindow();
                if (!now || !now->isVisible() || content(now)->objectName() != QLatin1String("Home1"))
                    noDashboard << name;
            }
        }
        prompts->take();
        prompts->clearUnexpected();
        modals->clear();
    }

    // The long-lived screens the lists open (entry screens, pickers, dialogs), as they show.
    for (const QString &name : startup->screenNames()) {
        QWidget *w = startup->screen(name);
        if (!w || !w->isWindow() || checked_.contains(name))
            continue;
        w->show();
        QTest::qWait(20);
        check(w, name);
        w->hide();
        prompts->take();
        prompts->clearUnexpected();
    }
    modals->clear();

    EXPECT_TRUE(noDashboard.isEmpty()) << "the dashboard did not come back after "
                                       << noDashboard.join(QLatin1Char(' ')).toStdString();
    // The walk reached the screens it is about.
    for (const char *screen : {"VEN_TAB1", "TIERS_TAB1", "TIERS_TAB1 fiche", "DETA_TAB1", "Params1", "PAIYE1",
                               "VENTES1", "ACHATS1", "ANNEXE1", "TIERS_FIND1", "art_find1"})
        EXPECT_TRUE(checked_.contains(QString::fromLatin1(screen))) << screen << " not reached";
    EXPECT_TRUE(found_.isEmpty()) << found_.size() << " controls do not fit:\n"
                                  << found_.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace gc::walk
