#pragma once
// The columns of a document grid given as (field, width) pairs, in their order on screen.

#include "platform/ui/datagrid.h"

#include <QStringList>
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

} // namespace gc::documents
