/*
 * Keeps named screens as children of an MDI area, each nested as screen, scroll area, then
 * QMdiSubWindow. ensure() builds that nest hidden and records the frame under its name, and the
 * other methods look it up there and do nothing for an unknown name. The event filter, set on both
 * screen and frame, turns closing either one into hide(), which reports through onHidden.
 * Activation changes are passed on to screens that are Forms.
 */
#include "platform/ui/childwindows.h"

#include "platform/ui/application.h"
#include "platform/ui/form.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>

namespace gc::ui {

ChildWindows::ChildWindows(QMdiArea *area) : QObject(area), area_(area)
{
    connect(area, &QMdiArea::subWindowActivated, this, &ChildWindows::activated);
}

QWidget *ChildWindows::ensure(const QString &name, const std::function<QWidget *()> &make)
{
    if (QWidget *w = find(name))
        return w;
    QWidget *w = make();
    // Nothing is recorded for a null result, so the next ensure() calls make again.
    if (!w)
        return nullptr;
    if (w->objectName().isEmpty())
        w->setObjectName(name);
    // On a screen smaller than the window was drawn for, it scrolls rather than being cut, and
    // its size does not stretch the main window beyond the screen.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(name + QStringLiteral("_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(w);
    scroll->setWindowTitle(w->windowTitle());
    w->installEventFilter(this);
    QMdiSubWindow *s = area_->addSubWindow(scroll);
    // addSubWindow() sets this attribute on the frame it creates; left on, a close would destroy
    // the screen.
    s->setAttribute(Qt::WA_DeleteOnClose, false);
    s->setObjectName(name + QStringLiteral("_window"));
    s->installEventFilter(this);
    s->hide();
    subs_.insert(name, s);
    return w;
}

// Null for an unknown name, and also once the frame has been destroyed, since the map holds
// QPointers.
QMdiSubWindow *ChildWindows::sub(const QString &name) const
{
    QMdiSubWindow *s = subs_.value(name);
    return s;
}

QWidget *ChildWindows::content(QMdiSubWindow *s)
{
    if (!s)
        return nullptr;
    auto *scroll = qobject_cast<QScrollArea *>(s->widget());
    return scroll ? scroll->widget() : s->widget();
}

QWidget *ChildWindows::find(const QString &name) const
{
    QMdiSubWindow *s = sub(name);
    return s ? content(s) : nullptr;
}

void ChildWindows::show(const QString &name)
{
    if (QMdiSubWindow *s = sub(name)) {
        s->show();
        // A screen that hid itself stays explicitly hidden, and showing its frame alone would
        // bring up an empty window.
        content(s)->show();
        s->raise();
        area_->setActiveSubWindow(s);
    }
}

void ChildWindows::showMaximized(const QString &name)
{
    if (QMdiSubWindow *s = sub(name)) {
        content(s)->show();
        s->showMaximized();
        area_->setActiveSubWindow(s);
    }
}

void ChildWindows::hide(const QString &name)
{
    // Only a visible frame is hidden and reported, so a repeated call does not fire onHidden
    // again.
    if (QMdiSubWindow *s = sub(name); s && s->isVisible()) {
        s->hide();
        gc::hooks::guarded([&] { onHidden(*this, name); });
    }
}

void ChildWindows::raise(const QString &name)
{
    if (QMdiSubWindow *s = sub(name)) {
        s->raise();
        area_->setActiveSubWindow(s);
    }
}

bool ChildWindows::isShown(const QString &name) const
{
    QMdiSubWindow *s = sub(name);
    return s && s->isVisible();
}

bool ChildWindows::isActive(const QString &name) const
{
    QMdiSubWindow *s = sub(name);
    return s && s->isVisible() && area_->activeSubWindow() == s;
}

void ChildWindows::activated(QMdiSubWindow *w)
{
    // Going from A to B tells A false, then B true; a repeated signal for the same window tells
    // neither. A null window, sent when none is active, only deactivates the last one.
    if (lastActive_ == w)
        return;
    if (lastActive_)
        if (auto *f = qobject_cast<Form *>(content(lastActive_)))
            f->setFormActive(false);
    lastActive_ = w;
    if (w)
        if (auto *f = qobject_cast<Form *>(content(w)))
            f->setFormActive(true);
}

bool ChildWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        // The child window's title is the screen's caption.
        if (auto *w = qobject_cast<QWidget *>(watched);
            w && qobject_cast<QScrollArea *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            w->parentWidget()->parentWidget()->setWindowTitle(w->windowTitle());
        return QObject::eventFilter(watched, event);
    }
    // Spontaneous hides come from the window system, such as minimising the main window, and must
    // not count as closing.
    if (event->type() == QEvent::Hide && !event->spontaneous()) {
        // A screen that closes itself (its close button, Esc) takes its frame with it, and
        // the main window hears of it as of any other closing.
        for (auto it = subs_.begin(); it != subs_.end(); ++it) {
            // Hiding a frame also sends Hide to its screen; the frame is already invisible by
            // then, so this test stops a second pass.
            if (it.value() && content(it.value()) == watched && it.value()->isVisible()) {
                const QString name = it.key();
                hide(name);
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Close) {
        // Closing a child only hides it: it is made once and shown again.
        for (auto it = subs_.begin(); it != subs_.end(); ++it) {
            if (it.value() == watched) {
                // Ignoring the event refuses the close, and returning true keeps it from the
                // frame's own close handling.
                event->ignore();
                hide(it.key());
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace gc::ui
