#pragma once
// The openers of the main window's commands, by handler name ("F2Click", "E14Click"...).
//
// The main window registers its own openers (the lists, the change of folder, quitting) and
// every other handler of its command table as pending; the library of each screen or report
// sets its opener with one call, before or after the main window exists:
//
//     gc::core::commands().setOpener("F5Click", [] { ... show the expenses screen ... });
//
// The menus, toolbar buttons and keys look their opener up each time they run, so the last
// opener set is the one used.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace gc::core {

class CommandOpeners {
public:
    using Opener = std::function<void()>;

    // What a handler's opener is.
    enum class Stage {
        Missing, // no opener at all
        Built,   // opens its screen or report
        Pending, // does nothing until the library of its screen sets its opener
        Empty,   // does nothing, and is meant to (a handler left empty)
    };

    // Sets the opener of `handler`: it replaces whatever the main window registered.
    void setOpener(const QString &handler, Opener opener) { set(handler, std::move(opener), Stage::Built); }
    // What the main window registers; an opener set by setOpener() is never replaced by it.
    void setDefault(const QString &handler, Opener opener, Stage stage);

    bool contains(const QString &handler) const { return entries_.contains(handler); }
    Stage stage(const QString &handler) const;
    // The handlers registered at `stage`, sorted.
    QStringList handlers(Stage stage) const;

    // Runs the opener of `handler`; false when there is none. Exceptions pass through.
    bool run(const QString &handler) const;

    // Told of every command run, before its opener (the tests watch it).
    std::function<void(const QString &handler)> onRun;

private:
    struct Entry {
        Opener opener;
        Stage stage = Stage::Missing;
        bool replaced = false; // set by setOpener
    };
    void set(const QString &handler, Opener opener, Stage stage);
    QHash<QString, Entry> entries_;
};

// The openers of this run.
CommandOpeners &commands();

} // namespace gc::core
