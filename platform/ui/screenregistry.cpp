/*
 * Links each dataset to the screen and grid that edit it, so that rules holding only the dataset
 * can move the selected column or pause the column-enter handler. offerGrid creates the entry that
 * the other calls look up by the dataset's address. A dataset without an entry, or whose widget
 * has been destroyed, makes those calls do nothing or answer false.
 */
#include "platform/ui/screenregistry.h"

#include "platform/ui/datagrid.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace gc::ui {

ScreenRegistry &screenRegistry()
{
    static ScreenRegistry registry;
    return registry;
}

void ScreenRegistry::offerGrid(const gc::db::Dataset &ds, const GridOffer &offer)
{
    Entry e;
    e.screen = offer.screen;
    e.grid = offer.grid;
    e.columns = offer.columns;
    // A second offer for the same dataset replaces the whole entry, including its pause count and
    // saved handler.
    entries_.insert(&ds, std::move(e));
}

void ScreenRegistry::withdrawGrid(const gc::db::Dataset &ds) { entries_.remove(&ds); }

bool ScreenRegistry::isEditing(const gc::db::Dataset &ds) const
{
    const auto it = entries_.constFind(&ds);
    if (it == entries_.cend() || !it->screen)
        return false;
    QWidget *w = it->screen;
    if (activeTest)
        return activeTest(w);
    if (!w->isVisible())
        return false;
    // The nearest enclosing MDI child decides alone; isActiveWindow serves only screens outside
    // one.
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
    return w->isActiveWindow();
}

void ScreenRegistry::selectColumn(const gc::db::Dataset &ds, gc::hooks::GridStep step)
{
    const auto it = entries_.constFind(&ds);
    if (it == entries_.cend() || !it->grid)
        return;
    const auto column = it->columns.find(step);
    // A step with no column in the offer leaves the selection where it is.
    if (column != it->columns.end())
        it->grid->setSelectedIndex(column->second);
}

void ScreenRegistry::setColumnEnterAttached(const gc::db::Dataset &ds, bool attached)
{
    const auto it = entries_.find(&ds);
    if (it == entries_.end() || !it->grid)
        return;
    DataGrid *g = it->grid;
    // Nested pauses: the handler comes back when the outermost one ends.
    if (!attached) {
        if (it->paused++ == 0) {
            it->saved = g->onColEnter.function();
            g->onColEnter.detach();
        }
    } else if (it->paused > 0 && --it->paused == 0) {
        g->onColEnter.attach(std::move(it->saved));
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        it->saved = {};
    }
}

void ScreenRegistry::beep() { QApplication::beep(); }

} // namespace gc::ui
