/*
 * Ties four administration dialogs to the command registry, each under its menu handler name and
 * its class name, so that either name builds a fresh modal dialog.
 */
#include "mainwindow/adminscreens.h"

#include "core/session/commands.h"
#include "mainwindow/texcel1.h"
#include "mainwindow/tparams1.h"
#include "mainwindow/tsociete1.h"
#include "mainwindow/tutilisats1.h"

namespace gc::mainwindow {

void registerAdminScreens(QWidget *parent)
{
    auto &registry = gc::core::commands();
    // The names ending in "Click" must match the handler column of the command table letter for
    // letter, or the menu item will not reach its opener.
    const std::pair<const char *, std::function<void()>> screens[] = {
        {"F6Click", modalScreen<TEXCEL1>(parent)},     {"TEXCEL1", modalScreen<TEXCEL1>(parent)},
        {"F7Click", modalScreen<Tsociete1>(parent)},   {"Tsociete1", modalScreen<Tsociete1>(parent)},
        {"F8Click", modalScreen<TUtilisats1>(parent)}, {"TUtilisats1", modalScreen<TUtilisats1>(parent)},
        {"T3000Click", modalScreen<TParams1>(parent)}, {"TParams1", modalScreen<TParams1>(parent)},
    };
    for (const auto &[handler, opener] : screens)
        registry.setOpener(QString::fromLatin1(handler), opener);
}

} // namespace gc::mainwindow
