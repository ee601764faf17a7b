#pragma once
// A confirmed document modified on one workstation at a time. The workstation that opens it
// for modification marks it with its name (table DOC_EDITS) and clears the mark when it is
// done; another workstation asking meanwhile is told which one holds it, and the commands that
// change or remove documents (deletion, renumbering, year closing) refuse. The mark keeps what
// undoes the modification: at the next sign-in of a workstation switched off while modifying,
// each of its marks is offered to be undone or kept (core/undo/interrupted.h), then cleared,
// so that it does not hold the document for ever.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace gc::db {
class Connection;
}

namespace gc::core {

// "Ce bon est en cours de modification sur POSTE-x" (the host's name of the stored name).
QString documentBeingModifiedText(const QString &workstation);

// The mark that holds a document: its workstation as stored, and since when.
struct DocumentMark {
    QString workstation;
    QDateTime since;
};
// The mark on `bonId`; none when the document is not held (or the folder has no marks yet).
std::optional<DocumentMark> documentMark(gc::db::Connection &folder, int bonId);
// Lets go of `mark` on `bonId` for a workstation that never came back: refused (false) while
// that workstation is attached to the folder. What the modification had changed stays as it is.
bool releaseDocumentMark(gc::db::Connection &folder, int bonId, const DocumentMark &mark);

// Marks `bonId` as modified on `workstation`, in a transaction of its own. Empty when the mark
// is this workstation's (made now, or left by it); otherwise the name of the workstation that
// holds the document, which is left as it is.
QString markDocumentModified(gc::db::Connection &folder, int bonId, const QString &workstation);
// Clears the mark of `workstation` on `bonId` (another's is left).
void clearDocumentModified(gc::db::Connection &folder, int bonId, const QString &workstation);
// Clears every mark of `workstation`: at its sign-in, nothing is being modified there yet.
void clearWorkstationMarks(gc::db::Connection &folder, const QString &workstation);

// The workstation other than `workstation` whose mark holds `bonId`; empty when none does.
// A command that changes or removes the document refuses while one does.
QString otherWorkstationModifying(gc::db::Connection &folder, int bonId, const QString &workstation);

// A document marked by another workstation, found for a command over many documents.
struct MarkedDocument {
    int bonId = 0;
    QString number; // BON_NUM as stored, empty for a document without one
    QString workstation;
};
// The documents of kind `tp` (every kind when `tp` is negative) marked by workstations other
// than `workstation`, in document order.
std::vector<MarkedDocument> documentsModifiedElsewhere(gc::db::Connection &folder, const QString &workstation,
                                                       int tp = -1);

// Keeps with the mark of `workstation` on `bonId` what brings the document back as it was
// when the modification began (the undo, as the undo script writes it), so that a modification
// interrupted there (the program stopped, the computer switched off) is found at the next
// sign-in of that workstation. Nothing when the workstation holds no mark on the document.
void keepModificationUndo(gc::db::Connection &folder, int bonId, const QString &workstation, const QByteArray &undo);

// A mark of this workstation found at its sign-in: a modification it never finished.
struct InterruptedModification {
    int bonId = 0;
    QByteArray undo; // empty when the modification had not started changing anything
    QDateTime since;
};
std::vector<InterruptedModification> interruptedModifications(gc::db::Connection &folder, const QString &workstation);
// The table of the marks, made when an older folder lacks it (whatever its schema date).
void ensureDocumentEditsTable(gc::db::Connection &folder);

} // namespace gc::core
