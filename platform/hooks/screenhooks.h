#pragma once
// What the data rules may ask of the screens without touching a widget: whether the screen that
// edits a dataset in a grid is the active one, moving that grid's selected column at a step of a
// rule, pausing its column-enter handler, a beep.
// The rules name datasets only. A screen offers its grid for the dataset it edits, with the
// column it wants selected at each step (platform/ui/screenregistry.h).

#include <QString>
#include <QStringList>

namespace gc::db {
class Dataset;
}

namespace gc::hooks {

// The steps of a rule after which the grid's selected column moves.
enum class GridStep {
    NewRow,    // a new row was given its defaults
    FreeUnits, // the free-unit row was written after the row of the sold quantity
};

class ScreenHooks {
public:
    virtual ~ScreenHooks() = default;
    // The screen that offered a grid for `ds` is the active one.
    virtual bool isEditing(const gc::db::Dataset &ds) const = 0;
    // Selects the column the screen chose for the step (nothing when it chose none).
    virtual void selectColumn(const gc::db::Dataset &ds, GridStep step) = 0;
    // Detaches (false) or puts back (true) the column-enter handler of the grid of `ds`.
    virtual void setColumnEnterAttached(const gc::db::Dataset &ds, bool attached) = 0;
    virtual void beep() = 0;
};

// The hooks in use: the installed ones, or hooks that do nothing when none are.
ScreenHooks &screens();
// Replaces the hooks (nullptr: none); returns the previous ones (null when none were installed).
ScreenHooks *setScreenHooks(ScreenHooks *hooks);

// Keeps the column-enter handler of the grid of a dataset detached for a scope.
class ColumnEnterPause {
public:
    explicit ColumnEnterPause(const gc::db::Dataset &ds) : ds_(ds) { screens().setColumnEnterAttached(ds_, false); }
    ~ColumnEnterPause() { screens().setColumnEnterAttached(ds_, true); }
    ColumnEnterPause(const ColumnEnterPause &) = delete;
    ColumnEnterPause &operator=(const ColumnEnterPause &) = delete;

private:
    const gc::db::Dataset &ds_;
};

// For tests of rules: answers "editing" for the datasets listed, records every call by the
// dataset's name.
class RecordingScreenHooks : public ScreenHooks {
public:
    RecordingScreenHooks();
    ~RecordingScreenHooks() override;
    QStringList editing; // dataset names
    QStringList calls;   // "column VEN_LIG NewRow", "detach VEN_LIG", "attach VEN_LIG", "beep"
    bool isEditing(const gc::db::Dataset &ds) const override;
    void selectColumn(const gc::db::Dataset &ds, GridStep step) override;
    void setColumnEnterAttached(const gc::db::Dataset &ds, bool attached) override;
    void beep() override { calls << QStringLiteral("beep"); }

private:
    ScreenHooks *previous_;
};

} // namespace gc::hooks
