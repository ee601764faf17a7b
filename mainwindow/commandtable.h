#pragma once
// The main window's commands as one table: every menu, menu item, toolbar button and key of
// the action list, with its caption, keys, the right it is subject to and the name of the
// handler that runs it. The main window builds its menus, toolbar and keys from it and applies
// the rights through it; what a handler does is registered by name (core/session/commands.h).
//
// A new command is one row here and the opener of its handler, set by the screen's library.

#include "core/session/rights.h"

#include <QString>
#include <cstdint>
#include <span>

namespace gc::mainwindow {

enum class CommandKind : std::uint8_t {
    Menu,      // a menu or submenu
    Item,      // a menu item
    Separator, // between menu items
    Button,    // a toolbar button
    Spacer,    // a narrow captionless toolbar button that does nothing
    Key,       // a key of the action list with no item or button of its own
};

enum CommandFlag : std::uint8_t {
    NoFlag = 0,
    Hidden = 1,        // not shown (nothing in the program shows it)
    NeverEnabled = 2,  // disabled in the form and enabled by nothing
    Production = 4,    // shown only for a production folder (SOCIETE.NIS_2 = "P")
    WebOrders = 8,     // shown only when CONFIGS.INI exists
    Frame = 16,        // usable before any folder is open
    MenuShortcut = 32, // its key is shown in its menu
    ZeroWidth = 64,    // a toolbar button of no width
};

struct CommandRow {
    CommandKind kind;
    const char *name;    // component name (objectName)
    const char *parent;  // the menu it sits in ("" for the menu bar or the toolbar)
    const char *caption; // as shown, "&" before the underlined letter
    const char *keys;    // action-list keys, ";"-separated (Alt+A, F10, Ctrl+Alt+C...)
    gc::core::Right right;
    const char *handler; // the opener it runs; nullptr: does nothing
    std::uint8_t flags = NoFlag;
};

// Every command, menus first in menu order, then the toolbar left to right, then the keys.
std::span<const CommandRow> commandTable();
const CommandRow *findCommand(const QString &name);

} // namespace gc::mainwindow
