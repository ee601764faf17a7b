#pragma once
// The table columns seen NOT NULL in the descriptions of the queries, so that a field can
// refuse an emptied box of such a column before the engine does.

#include <QString>

namespace gc::db {

void noteNotNullColumn(const QString &relation, const QString &column);
bool isNotNullColumn(const QString &relation, const QString &column);

} // namespace gc::db
