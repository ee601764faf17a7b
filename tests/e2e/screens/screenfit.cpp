/*
 * Measures a widget tree against the rectangle a user can see and reports in French what sticks
 * out. The check first places the window's frame on the screen, then takes each visible control
 * that is not part of a larger one, compares it with its ancestors up to the window, and finally
 * with the visible part of the frame. The screen size comes from a configuration file that Qt's
 * offscreen platform reads at startup, so it must be set before the application object is created.
 */
#include "tests/e2e/screens/screenfit.h"

#include "platform/ui/datagrid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>

namespace gc::screens {

namespace {

// Controls a user works with; the inner parts of composite controls are theirs, not his.
bool isControl(QWidget *w)
{
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
           || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<gc::ui::DataGrid *>(w)
           || qobject_cast<QAbstractItemView *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)
           || qobject_cast<QCalendarWidget *>(w);
}

// The walk starts at the parent, so a spin box itself is still checked while the line edit inside
// it is skipped. It stops before `window`, whose own type therefore plays no part.
bool insideComposite(QWidget *w, QWidget *window)
{
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QCalendarWidget *>(p)
            || qobject_cast<QTabBar *>(p) || qobject_cast<QScrollBar *>(p) || qobject_cast<QAbstractItemView *>(p))
            return true;
        // A grid's own parts (its view, its filter bar) go with the grid.
        if (qobject_cast<gc::ui::DataGrid *>(p))
            return true;
    }
    return false;
}

QString describe(QWidget *w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    QString text;
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        text = b->text();
    // simplified() folds line breaks in a caption into spaces, keeping each offender on one line.
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text.simplified());
    return name;
}

} // namespace

QStringList misfits(QWidget *window, const QString &screenName, const QRect &visible)
{
    QStringList out;
    const QString who = screenName.isEmpty() ? window->objectName() : screenName;
    // The window (or the child window that holds it) inside what the user sees.
    QWidget *frame = window->isWindow() ? window : window->parentWidget();
    // For a child window the frame is measured with its title bar and borders, not just the
    // content.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame))
        frame = sub;
    const QRect global(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    if (!visible.contains(global))
        out << QStringLiteral("%1: fenêtre %2x%3 à (%4,%5) hors de l'écran %6x%7")
                   .arg(who)
                   .arg(global.width())
                   .arg(global.height())
                   .arg(global.x())
                   .arg(global.y())
                   .arg(visible.width())
                   .arg(visible.height());
    // Controls are held to this overlap, so a window partly off the screen also reports the
    // controls lying in its hidden part.
    const QRect seen = visible.intersected(global);
    for (QWidget *c : window->findChildren<QWidget *>()) {
        // isVisibleTo() ignores whether the window itself is shown, but leaves out controls on
        // hidden pages or panels.
        if (!isControl(c) || !c->isVisibleTo(window) || c->width() <= 0 || c->height() <= 0)
            continue;
        if (insideComposite(c, window))
            continue;
        // Each holder up to the window must show the control whole, unless the holder scrolls.
        QString cut;
        QWidget *holder = c->parentWidget();
        for (; holder; holder = holder->parentWidget()) {
            const QRect r(c->mapTo(holder, QPoint(0, 0)), c->size());
            // One pixel of overhang is tolerated on each side: in a holder 200 wide, a control at
            // x=150 passes with width 51 and is cut with width 52.
            if (!holder->rect().adjusted(-1, -1, 1, 1).contains(r)) {
                cut = QStringLiteral("coupé par %1 (%2,%3 %4x%5 dans %6x%7)")
                          .arg(describe(holder))
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height())
                          .arg(holder->width())
                          .arg(holder->height());
                break;
            }
            // Tested after the comparison, so the window's own rectangle counts as a holder too.
            if (holder == window)
                break;
        }
        // Reached only when no holder cuts the control, so a control gives at most one line.
        if (cut.isEmpty() && (!holder || holder == window)) {
            const QRect g(c->mapToGlobal(QPoint(0, 0)), c->size());
            if (!seen.adjusted(-1, -1, 1, 1).contains(g))
                cut = QStringLiteral("hors de la partie visible (%1,%2 %3x%4)")
                          .arg(g.x())
                          .arg(g.y())
                          .arg(g.width())
                          .arg(g.height());
        }
        // The three texts go in through one arg() call, so a "%1" inside a caption is not taken
        // for a placeholder.
        if (!cut.isEmpty())
            out << QStringLiteral("%1: %2: %3").arg(who, describe(c), cut);
    }
    return out;
}

void useScreenOfSize(QSize size)
{
    // The process id keeps test programs running at the same time from overwriting each other's
    // file.
    static const QString config =
        QDir::temp().filePath(QStringLiteral("gc-laptop-screen-%1.json").arg(QCoreApplication::applicationPid()));
    QFile f(config);
    if (f.open(QIODevice::WriteOnly))
        f.write(QStringLiteral("{\"screens\":[{\"name\":\"laptop\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                               "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                    .arg(size.width())
                    .arg(size.height())
                    .toUtf8());
    f.close();
    // Qt reads this variable while constructing the application; setting it later would change
    // nothing.
    if (!QCoreApplication::instance())
        qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(config).toUtf8());
}

bool saveShot(QWidget *window, const QString &file)
{
    // A child window is pictured with the whole top-level window around it.
    QWidget *frame = window->isWindow() ? window : window->window();
    return frame->grab().save(file, "PNG");
}

} // namespace gc::screens
