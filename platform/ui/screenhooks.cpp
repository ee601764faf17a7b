/*
 * Routes what the rules ask of the screens to one replaceable hooks object. screens() answers with
 * the hooks last installed, or with a registry built on first use. The registry finds widgets by
 * name through QPointers, so a destroyed widget reads like an unknown name. The recording hooks
 * install themselves on construction and put the previous ones back on destruction.
 */
#include "platform/ui/screenhooks.h"

#include "platform/ui/datagrid.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace gc::ui {

namespace {
ScreenHooks *current = nullptr;
}

ScreenRegistry &screenRegistry()
{
    static ScreenRegistry registry;
    return registry;
}

ScreenHooks &screens() { return current ? *current : screenRegistry(); }

ScreenHooks *setScreenHooks(ScreenHooks *hooks)
{
    // Read through screens(), so the result is never null: with nothing installed it is the
    // registry's address.
    ScreenHooks *previous = &screens();
    current = hooks;
    return previous;
}

void ScreenRegistry::registerScreen(const QString &name, QWidget *screen) { screens_.insert(name, screen); }
void ScreenRegistry::registerGrid(const QString &name, DataGrid *grid)
{
    grids_.insert(name, grid);
    // A grid registered again under a known name starts unpaused, without the handler saved from
    // the earlier one.
    saved_.remove(name);
    paused_.remove(name);
}

bool ScreenRegistry::isScreenActive(const QString &screen) const
{
    QWidget *w = screens_.value(screen);
    if (!w)
        return false;
    if (activeTest)
        return activeTest(w);
    if (!w->isVisible())
        return false;
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
    return w->isActiveWindow();
}

void ScreenRegistry::setSelectedColumn(const QString &grid, int column)
{
    if (DataGrid *g = grids_.value(grid))
        g->setSelectedIndex(column);
}

void ScreenRegistry::setColumnEnterAttached(const QString &grid, bool attached)
{
    DataGrid *g = grids_.value(grid);
    if (!g)
        return;
    // Nested pauses: the handler comes back when the outermost one ends.
    int &depth = paused_[grid];
    if (!attached) {
        // Detach, detach, attach, attach takes the depth to 1, 2, 1, 0: the handler is saved by
        // the first call and restored by the last.
        if (depth++ == 0) {
            saved_.insert(grid, g->onColEnter.function());
            g->onColEnter.detach();
        }
    } else if (depth > 0 && --depth == 0) {
        g->onColEnter.attach(saved_.take(grid));
    }
}

void ScreenRegistry::beep() { QApplication::beep(); }

RecordingScreenHooks::RecordingScreenHooks() : previous_(setScreenHooks(this)) {}
// The registry's address becomes null again, which means nothing is installed. Nested recorders
// must end in reverse order, or the last to end reinstalls one already destroyed.
RecordingScreenHooks::~RecordingScreenHooks() { setScreenHooks(previous_ == &screenRegistry() ? nullptr : previous_); }

void RecordingScreenHooks::setSelectedColumn(const QString &grid, int column)
{
    calls << QStringLiteral("column %1 %2").arg(grid).arg(column);
}

void RecordingScreenHooks::setColumnEnterAttached(const QString &grid, bool attached)
{
    calls << QStringLiteral("%1 %2").arg(attached ? QStringLiteral("attach") : QStringLiteral("detach"), grid);
}

} // namespace gc::ui
