#pragma once
// The columns of a document grid given in their order on screen: (field, width) pairs, or
// (field, title, width) rows where a column without a title shows its field's label.

#include "platform/ui/datagrid.h"

#include <QStringList>
#include <initializer_list>
#include <utility>
#include <vector>

namespace gc::documents {

inline void setColumnsWithWidths(gc::ui::DataGrid &grid, const std::vector<std::pair<const char *, int>> &columns)
{
    QStringList fields;
    for (const auto &[field, width] : columns)
        fields << QString::fromLatin1(field);
    grid.setColumns(fields);
    for (const auto &[field, width] : columns)
        grid.columnByField(QString::fromLatin1(field))->setWidth(width);
}

// A column of a grid, its title (UTF-8; nullptr: the field's label) and its width (0: the
// grid's own).
struct TitledColumn {
    const char *field = nullptr;
    const char *title = nullptr;
    int width = 0;
};

inline void setColumnsWithTitles(gc::ui::DataGrid &grid, std::initializer_list<TitledColumn> columns)
{
    QStringList fields;
    for (const TitledColumn &c : columns)
        fields << QString::fromLatin1(c.field);
    grid.setColumns(fields);
    for (const TitledColumn &c : columns) {
        gc::ui::GridColumn *column = grid.columnByField(QString::fromLatin1(c.field));
        if (c.title)
            column->setTitle(QString::fromUtf8(c.title));
        if (c.width > 0)
            column->setWidth(c.width);
    }
}

} // namespace gc::documents
