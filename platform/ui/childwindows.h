#pragma once
// Child windows of the main window: each made once under a name, then shown, hidden, raised
// and maximised. Closing one only hides it; onHidden lets the main window show its dashboard.

#include "platform/db/handlers.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

#include <QMdiArea>
class QMdiSubWindow;
class QWidget;

namespace gc::ui {

class ChildWindows : public QObject {
    Q_OBJECT
public:
    explicit ChildWindows(QMdiArea *area);

    QMdiArea *area() const { return area_; }
    // The window under `name`, made by `make` the first time only.
    QWidget *ensure(const QString &name, const std::function<QWidget *()> &make);
    QWidget *find(const QString &name) const;
    bool contains(const QString &name) const { return find(name) != nullptr; }

    void show(const QString &name); // shows, raises and activates it
    void showMaximized(const QString &name);
    void hide(const QString &name);
    void raise(const QString &name);
    bool isShown(const QString &name) const;
    // Whether the window is the main window's active child.
    bool isActive(const QString &name) const;

    db::Handler<ChildWindows &, const QString &> onHidden;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMdiSubWindow *sub(const QString &name) const;
    // The screen a child window holds (inside the scrolled area that carries it).
    static QWidget *content(QMdiSubWindow *s);
    void activated(QMdiSubWindow *w);
    QPointer<QMdiArea> area_;
    QHash<QString, QPointer<QMdiSubWindow>> subs_;
    QPointer<QMdiSubWindow> lastActive_;
};

} // namespace gc::ui
