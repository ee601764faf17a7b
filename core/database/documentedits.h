#pragma once
// A confirmed document modified on one workstation at a time. The workstation that opens it
// for modification marks it with its name (table DOC_EDITS) and clears the mark when it is
// done; another workstation asking meanwhile is told which one holds it. A workstation's
// marks are cleared at its sign-in, so that the mark of one switched off while modifying does
// not hold the document for ever.

#include <QString>

namespace gc::db {
class Connection;
}

namespace gc::core {

// "Ce bon est en cours de modification sur POSTE-x".
QString documentBeingModifiedText(const QString &workstation);

// Marks `bonId` as modified on `workstation`, in a transaction of its own. Empty when the mark
// is this workstation's (made now, or left by it); otherwise the name of the workstation that
// holds the document, which is left as it is.
QString markDocumentModified(gc::db::Connection &folder, int bonId, const QString &workstation);
// Clears the mark of `workstation` on `bonId` (another's is left).
void clearDocumentModified(gc::db::Connection &folder, int bonId, const QString &workstation);
// Clears every mark of `workstation`: at its sign-in, nothing is being modified there yet.
void clearWorkstationMarks(gc::db::Connection &folder, const QString &workstation);
// The table of the marks, made when an older folder lacks it (whatever its schema date).
void ensureDocumentEditsTable(gc::db::Connection &folder);

} // namespace gc::core
