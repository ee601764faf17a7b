#pragma once
// The administration screens of the "Fichiers" and "Outils" menus, plugged into the main
// window's commands: each is created on its command, shown modally and released.

#include "platform/hooks/guarded.h"

#include <QPointer>

class QWidget;

namespace gc::mainwindow {

template <class T> std::function<void()> modal(QWidget *parent)
{
    QPointer<QWidget> owner = parent;
    return [owner] {
        gc::ui::guarded([&] {
            T screen(owner.data());
            screen.showModal();
        });
    };
}

// Registers "F6Click" (Excel export), "F7Click" (company record), "F8Click" (users),
// "T3000Click" (settings), and the same screens by class name. `parent` owns the dialogs
// while they are shown.
void registerAdminScreens(QWidget *parent);

} // namespace gc::mainwindow
