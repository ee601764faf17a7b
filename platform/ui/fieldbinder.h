#pragma once
// The "field" binder of a designer layout: every data-aware control under a widget whose
// "field" property names a column is bound to that column of a data source, so that a .ui
// describes which control shows what and the screen binds them all in one call.

#include <functional>

class QWidget;

namespace gc::db {
class DataSource;
}

namespace gc::ui {

class DBLookupCombo;

// Binds the DBEdit, DBCheckBox, DBLookupCombo, DBMemo and DBLabel children of `root` that carry
// a "field" property to that column of `source`. A DBEdit's "kind" property ("date", "time",
// "number") sets its kind first. Each lookup combo, once bound, is given to `lookup` (its list).
void bindFieldControls(QWidget &root, gc::db::DataSource *source,
                       const std::function<void(DBLookupCombo &)> &lookup = {});

} // namespace gc::ui
