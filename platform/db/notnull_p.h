#pragma once
// The table columns seen NOT NULL in the descriptions of the queries, and the check of what a
// user typed for a field, so that the screens refuse before the engine does.

#include <QString>

namespace gc::db {

void noteNotNullColumn(const QString &relation, const QString &column);
bool isNotNullColumn(const QString &relation, const QString &column);

class Field;
// What a user typed for a field of a table column, checked before it is assigned: a blank for a
// NOT NULL column, a text longer than the column or with a character the folder's code page
// (WIN1256) lacks are refused with a French message (RangeError, ConversionError). Accented
// capitals the code page lacks pass: they are stored as their base capitals (storableCapitals).
void checkTypedText(const Field &f, const QString &text);

} // namespace gc::db
