#include "platform/ui/childwindows.h"

#include "platform/ui/application.h"
#include "platform/ui/form.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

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
    if (!w)
        return nullptr;
    if (w->objectName().isEmpty())
        w->setObjectName(name);
    QMdiSubWindow *s = area_->addSubWindow(w);
    s->setAttribute(Qt::WA_DeleteOnClose, false);
    s->setObjectName(name + QStringLiteral("_window"));
    s->installEventFilter(this);
    s->hide();
    subs_.insert(name, s);
    return w;
}

QMdiSubWindow *ChildWindows::sub(const QString &name) const
{
    QMdiSubWindow *s = subs_.value(name);
    return s;
}

QWidget *ChildWindows::find(const QString &name) const
{
    QMdiSubWindow *s = sub(name);
    return s ? s->widget() : nullptr;
}

void ChildWindows::show(const QString &name)
{
    if (QMdiSubWindow *s = sub(name)) {
        s->show();
        s->widget()->show();
        s->raise();
        area_->setActiveSubWindow(s);
    }
}

void ChildWindows::showMaximized(const QString &name)
{
    if (QMdiSubWindow *s = sub(name)) {
        s->widget()->show();
        s->showMaximized();
        area_->setActiveSubWindow(s);
    }
}

void ChildWindows::hide(const QString &name)
{
    if (QMdiSubWindow *s = sub(name); s && s->isVisible()) {
        s->hide();
        guarded([&] { onHidden(*this, name); });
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

QString ChildWindows::activeName() const
{
    QMdiSubWindow *a = area_->activeSubWindow();
    for (auto it = subs_.begin(); it != subs_.end(); ++it)
        if (it.value() == a && a && a->isVisible())
            return it.key();
    return QString();
}

void ChildWindows::activated(QMdiSubWindow *w)
{
    if (lastActive_ == w)
        return;
    if (lastActive_)
        if (auto *f = qobject_cast<Form *>(lastActive_->widget()))
            f->setFormActive(false);
    lastActive_ = w;
    if (w)
        if (auto *f = qobject_cast<Form *>(w->widget()))
            f->setFormActive(true);
}

bool ChildWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close) {
        // Closing a child only hides it: it is made once and shown again.
        for (auto it = subs_.begin(); it != subs_.end(); ++it) {
            if (it.value() == watched) {
                event->ignore();
                hide(it.key());
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace gc::ui
