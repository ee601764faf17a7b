#pragma once
// A modification of a confirmed document that its workstation never finished (the program
// stopped, the computer was switched off): found at that workstation's next sign-in by the mark
// it left (core/database/documentedits.h), with what undoes it. Each one is named and the user
// chooses: undo it (the document comes back as it was when the modification began) or keep it
// as it stands. The mark goes once the choice is made; a mark whose undo fails stays, and
// the question comes again at the next sign-in.

#include <QString>

namespace gc::core {
class TData1;
}

namespace gc::core::undo {

// "Modification interrompue : vente n° 61 du 12/12/2026, client : X ..." and the question.
QString interruptedModificationQuestion(const QString &document);

// Asks about each interrupted modification of this workstation (data.pcName()) and settles
// it. A mark without an undo (the workstation stopped before changing anything) is cleared.
void settleInterruptedModifications(TData1 &data);

} // namespace gc::core::undo
