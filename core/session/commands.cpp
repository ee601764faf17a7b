/*
 * Keeps one entry per handler name and runs its opener on demand. set() marks the entry as
 * replaced and setDefault() then leaves it alone, so the two may come in either order.
 */
#include "core/session/commands.h"

#include <algorithm>

namespace gc::core {

void CommandOpeners::set(const QString &handler, Opener opener, Stage stage)
{
    Entry &e = entries_[handler];
    e.opener = std::move(opener);
    e.stage = stage;
    e.replaced = true;
}

void CommandOpeners::setDefault(const QString &handler, Opener opener, Stage stage)
{
    Entry &e = entries_[handler];
    if (e.replaced)
        return;
    e.opener = std::move(opener);
    e.stage = stage;
}

CommandOpeners::Stage CommandOpeners::stage(const QString &handler) const
{
    const auto it = entries_.constFind(handler);
    return it == entries_.constEnd() ? Stage::Missing : it->stage;
}

QStringList CommandOpeners::handlers(Stage stage) const
{
    QStringList names;
    for (auto it = entries_.constBegin(); it != entries_.constEnd(); ++it) {
        if (it->stage == stage)
            names << it.key();
    }
    // QHash iterates in no fixed order; sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// True means that the handler is registered, not that something opened: an entry with an empty
// opener is still reported to onRun and returns true.
bool CommandOpeners::run(const QString &handler) const
{
    const auto it = entries_.constFind(handler);
    if (it == entries_.constEnd())
        return false;
    if (onRun)
        onRun(handler);
    if (it->opener) {
        const Opener keep = it->opener; // an opener may replace itself while it runs
        keep();
    }
    return true;
}

CommandOpeners &commands()
{
    // Built at the first call, so openers can be registered from anywhere during start-up.
    static CommandOpeners registry;
    return registry;
}

} // namespace gc::core
