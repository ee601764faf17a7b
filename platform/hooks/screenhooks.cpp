/*
 * Gives data rules a way to act on a grid through the installed hooks, or through hooks that do
 * nothing, so callers need no null check. The recording version installs itself on construction
 * and puts the previous hooks back on destruction, so nested ones must end in reverse order.
 */
#include "platform/hooks/screenhooks.h"

#include "platform/db/dataset.h"

namespace gc::hooks {

namespace {
class NoScreens : public ScreenHooks {
public:
    bool isEditing(const gc::db::Dataset &) const override { return false; }
    void selectColumn(const gc::db::Dataset &, GridStep) override { }
    void setColumnEnterAttached(const gc::db::Dataset &, bool) override { }
    void beep() override { }
};

NoScreens &noScreens()
{
    static NoScreens hooks;
    return hooks;
}

ScreenHooks *current = nullptr;

QString stepName(GridStep step)
{
    return step == GridStep::NewRow ? QStringLiteral("NewRow") : QStringLiteral("FreeUnits");
}
} // namespace

ScreenHooks &screens() { return current ? *current : noScreens(); }

ScreenHooks *setScreenHooks(ScreenHooks *hooks)
{
    ScreenHooks *previous = current;
    current = hooks;
    return previous;
}

RecordingScreenHooks::RecordingScreenHooks() : previous_(setScreenHooks(this)) { }
RecordingScreenHooks::~RecordingScreenHooks() { setScreenHooks(previous_); }

// Compares whole dataset names, letter case included.
bool RecordingScreenHooks::isEditing(const gc::db::Dataset &ds) const { return editing.contains(ds.name()); }

void RecordingScreenHooks::selectColumn(const gc::db::Dataset &ds, GridStep step)
{
    // Both arguments are replaced in one pass, so a "%2" inside a dataset name is left as it is.
    calls << QStringLiteral("column %1 %2").arg(ds.name(), stepName(step));
}

void RecordingScreenHooks::setColumnEnterAttached(const gc::db::Dataset &ds, bool attached)
{
    calls << QStringLiteral("%1 %2").arg(attached ? QStringLiteral("attach") : QStringLiteral("detach"), ds.name());
}

} // namespace gc::hooks
