#pragma once
// The administration screens of the "Fichiers" and "Outils" menus, plugged into the main
// window's commands: each is created on its command, shown modally and released; and the
// opener that does so for any screen.

#include "platform/hooks/guarded.h"

#include <QPointer>

class QWidget;

namespace gc::mainwindow {

// An opener that creates a T on `parent` (none once `parent` is gone), shows it modally and
// releases it; an exception is shown and ends the command.
template <class T> std::function<void()> modalScreen(QWidget *parent)
{
    QPointer<QWidget> owner = parent;
    return [owner] {
        gc::hooks::guarded([&] {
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
