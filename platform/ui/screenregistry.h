#pragma once
// The screen hooks of the program: each entry screen offers the grid in which it edits a
// dataset, with the column to select at each step of the rules. Datasets nobody offered a grid
// for are ignored. Installed at start-up (installWidgetServices, platform/ui/application.h).
//
//   gc::ui::screenRegistry().offerGrid(data.VEN_LIG, {this, LignesGrid,
//       {{gc::hooks::GridStep::NewRow, 1}, {gc::hooks::GridStep::FreeUnits, 5}}});
//
// The offer ends when the screen or the grid is destroyed, or with withdrawGrid.

#include "platform/hooks/screenhooks.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <map>

class QWidget;

namespace gc::ui {

class DataGrid;

struct GridOffer {
    QWidget *screen = nullptr; // judged active or not
    DataGrid *grid = nullptr;
    std::map<gc::hooks::GridStep, int> columns; // the selected column after each step
};

class ScreenRegistry : public gc::hooks::ScreenHooks {
public:
    void offerGrid(const gc::db::Dataset &ds, const GridOffer &offer);
    void withdrawGrid(const gc::db::Dataset &ds);
    // Overrides how activity is judged (by default: visible and the active window, or the
    // active child of its main window).
    std::function<bool(QWidget *)> activeTest;

    bool isEditing(const gc::db::Dataset &ds) const override;
    void selectColumn(const gc::db::Dataset &ds, gc::hooks::GridStep step) override;
    void setColumnEnterAttached(const gc::db::Dataset &ds, bool attached) override;
    void beep() override;

private:
    struct Entry {
        QPointer<QWidget> screen;
        QPointer<DataGrid> grid;
        std::map<gc::hooks::GridStep, int> columns;
        std::function<void(DataGrid &)> saved;
        int paused = 0;
    };
    QHash<const gc::db::Dataset *, Entry> entries_;
};

ScreenRegistry &screenRegistry();

} // namespace gc::ui
