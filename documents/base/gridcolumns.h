#pragma once
// The columns of a document grid given in their order on screen, with the width or the title of
// each: (field, width) pairs, or (field, title) pairs where a column without a title shows its
// field's label.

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

// A column of a grid and its title (UTF-8); nullptr: the field's label.
struct TitledColumn {
    const char *field = nullptr;
    const char *title = nullptr;
};

inline void setColumnsWithTitles(gc::ui::DataGrid &grid, std::initializer_list<TitledColumn> columns)
{
    QStringList fields;
    for (const TitledColumn &c : columns)
        fields << QString::fromLatin1(c.field);
    grid.setColumns(fields);
    for (const TitledColumn &c : columns)
        if (c.title)
            grid.columnByField(QString::fromLatin1(c.field))->setTitle(QString::fromUtf8(c.title));
}

} // namespace gc::documents
