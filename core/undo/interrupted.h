#pragma once
// A modification of a confirmed document that its workstation never finished (the program
// stopped, the computer was switched off): found at that workstation's next sign-in by the mark
// it left (core/database/documentedits.h), with what undoes it. Each one is named and the user
// chooses: undo it (the document comes back as it was when the modification began) or keep it
// as it stands. The mark goes once the choice is made; a mark whose undo fails stays, and
// the question comes again at the next sign-in.

#include <QDateTime>
#include <QString>

namespace gc::core {
class TData1;
}

namespace gc::core::undo {

// "Modification interrompue : vente n° 61 du 12/12/2026, client : X ..." and the question.
QString interruptedModificationQuestion(const QString &document);

// Asks about each interrupted modification of this workstation (data.pcName(), and the marks
// an earlier release left under its bare host name) and settles it. A mark without an undo (the
// workstation stopped before changing anything) is cleared. Nothing is settled for a name that
// another attachment to the folder says is its own now: those modifications are going on.
void settleInterruptedModifications(TData1 &data);

// "Modifier" met a document that another workstation's mark holds. Says which one, as
// documentBeingModifiedText(). To an administrator, when that workstation is no longer attached
// to the folder (switched off for good, replaced), names it with the time of its mark and
// offers to release the document ("Non" by default): what the modification had changed stays
// as it is. True when the mark is gone and the command may go on.
bool releaseAbandonedMark(TData1 &data, int bonId, const QString &holder, bool administrator);

// Takes this workstation's mark on a confirmed document before "Modifier" changes it. Another
// workstation's mark is released as releaseAbandonedMark() says, then taken again; when it holds
// still, says so. True when this workstation holds the mark.
bool markForModification(TData1 &data, int bonId, bool administrator);

// The question of releaseAbandonedMark().
QString releaseMarkQuestion(const QString &workstation, const QDateTime &since);

} // namespace gc::core::undo
