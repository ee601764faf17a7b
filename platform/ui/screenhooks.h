#pragma once
// What the data rules may ask of the screens without touching a widget: whether a screen is
// the active one, moving a grid's selected column, pausing its column-enter handler, a beep.
// The screens register themselves and their grids under their names.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace gc::ui {

class DataGrid;

class ScreenHooks {
public:
    virtual ~ScreenHooks() = default;
    virtual bool isScreenActive(const QString &screen) const = 0;
    virtual void setSelectedColumn(const QString &grid, int column) = 0;
    // Detaches (false) or puts back (true) the grid's column-enter handler.
    virtual void setColumnEnterAttached(const QString &grid, bool attached) = 0;
    virtual void beep() = 0;
};

// The hooks in use: the screen registry unless replaced.
ScreenHooks &screens();
// Replaces the hooks (nullptr: the registry again); returns the previous ones.
ScreenHooks *setScreenHooks(ScreenHooks *hooks);

// Keeps a grid's column-enter handler detached for a scope.
class ColumnEnterPause {
public:
    explicit ColumnEnterPause(const QString &grid) : grid_(grid) { screens().setColumnEnterAttached(grid_, false); }
    ~ColumnEnterPause() { screens().setColumnEnterAttached(grid_, true); }
    ColumnEnterPause(const ColumnEnterPause &) = delete;
    ColumnEnterPause &operator=(const ColumnEnterPause &) = delete;
private:
    QString grid_;
};

// The UI's implementation: screens and grids registered by name; unknown names do nothing.
class ScreenRegistry : public ScreenHooks {
public:
    void registerScreen(const QString &name, QWidget *screen);
    void registerGrid(const QString &name, DataGrid *grid);
    // Overrides how activity is judged (by default: visible and the active window, or the
    // active child of its main window).
    std::function<bool(QWidget *)> activeTest;

    bool isScreenActive(const QString &screen) const override;
    void setSelectedColumn(const QString &grid, int column) override;
    void setColumnEnterAttached(const QString &grid, bool attached) override;
    void beep() override;

private:
    QHash<QString, QPointer<QWidget>> screens_;
    QHash<QString, QPointer<DataGrid>> grids_;
    QHash<QString, std::function<void(DataGrid &)>> saved_;
    QHash<QString, int> paused_;
};

ScreenRegistry &screenRegistry();

// For tests of rules: answers "active" for the screens named, records every call.
class RecordingScreenHooks : public ScreenHooks {
public:
    RecordingScreenHooks();
    ~RecordingScreenHooks() override;
    QStringList activeScreens;
    QStringList calls;      // "column DBGrid1 3", "detach DBGrid1", "attach DBGrid1", "beep"
    bool isScreenActive(const QString &screen) const override { return activeScreens.contains(screen); }
    void setSelectedColumn(const QString &grid, int column) override;
    void setColumnEnterAttached(const QString &grid, bool attached) override;
    void beep() override { calls << QStringLiteral("beep"); }
private:
    ScreenHooks *previous_;
};

} // namespace gc::ui
