/*
 * Settles the marks that modifications leave on documents, both this workstation's own after an
 * interruption and another's that blocks a new modification. At sign-in, each leftover mark is
 * matched with its stored undo, the user is asked, and the undo is rebuilt as a script and run
 * before the mark is cleared. For a new modification, markForModification() tries to take the
 * mark, falls back on releaseAbandonedMark() and then tries once more.
 */
#include "core/undo/interrupted.h"

#include "core/data.h"
#include "core/database/documentedits.h"
#include "core/database/workstation.h"
#include "core/documentops.h"
#include "core/undo/undoscript.h"
#include "platform/base/datetext.h"
#include "platform/db/errors.h"
#include "platform/hooks/prompt.h"

namespace gc::core::undo {

QString interruptedModificationQuestion(const QString &document)
{
    QString d = document;
    // Indexing the first character needs a string that is not empty.
    if (!d.isEmpty())
        d[0] = d[0].toLower();
    return QStringLiteral("Modification interrompue : %1.\r"
                          "Le programme s'est arrêté sur ce poste pendant la modification de ce bon.\r"
                          "Oui : annuler la modification (le bon revient tel qu'il était avant).\r"
                          "Non : garder le bon tel qu'il est maintenant.")
        .arg(d);
}

namespace {

void settleMarksOf(TData1 &data, const QString &me)
{
    gc::db::Connection &folder = data.FBConnection1;
    // Still at work elsewhere (the same workstation started twice, or an earlier release of
    // the same host name): its marks are modifications going on now.
    if (workstationAttachedElsewhere(folder, me))
        return;
    for (const InterruptedModification &m : interruptedModifications(folder, me)) {
        StoredDocument before;
        const QString document = documentDescription(data, m.bonId);
        // The order of the tests matters: fromBytes() fills before only when it succeeds, and only
        // then is its bonId compared. The comparison keeps an undo from being run for a mark on
        // another document.
        if (m.undo.isEmpty() || document.isEmpty() || !fromBytes(m.undo, before) || before.bonId != m.bonId) {
            // Nothing changed yet, or the document is gone: nothing to undo.
            clearDocumentModified(folder, m.bonId, me);
            continue;
        }
        if (gc::hooks::askOverwrite(interruptedModificationQuestion(document))) {
            Options options;
            options.order = Order::RestoreFirst;
            build(data.IBCSQL1, before, options);
            // The script is shared through data, so it is emptied after the run whether or not
            // that succeeded.
            const bool undone = run(data.IBCSQL1, folder);
            data.IBCSQL1.clear();
            // Skipping the clearing below keeps the mark and its undo together for another try.
            if (!undone)
                continue; // said by run(); asked again at the next sign-in
        }
        // Reached after a successful undo and also when the user chose to keep the document.
        clearDocumentModified(folder, m.bonId, me);
    }
}

} // namespace

void settleInterruptedModifications(TData1 &data)
{
    settleMarksOf(data, data.pcName());
    // The marks an earlier release left under this computer's bare name.
    if (data.legacyPcName() != data.pcName())
        settleMarksOf(data, data.legacyPcName());
}

QString releaseMarkQuestion(const QString &workstation, const QDateTime &since)
{
    QString when;
    if (since.isValid())
        when = QStringLiteral(" depuis le %1 à %2").arg(gc::formatDate(since.date()), gc::formatTime(since.time()));
    // Both texts go in through one arg() call, so a percent sign in the workstation's label is not
    // taken for a place marker.
    return QStringLiteral(
               "Ce bon est en cours de modification sur %1%2, mais ce poste n'est plus connecté au dossier.\r"
               "Libérer le bon pour le modifier ici ? Ce que ce poste y avait déjà changé reste tel quel, "
               "et il ne proposera plus de l'annuler.")
        .arg(workstationLabel(workstation), when);
}

bool releaseAbandonedMark(TData1 &data, int bonId, const QString &holder, bool administrator)
{
    gc::db::Connection &folder = data.FBConnection1;
    // For a user who is not an administrator the mark is not even read, and the empty optional
    // leads straight to the refusal below.
    const std::optional<DocumentMark> mark = administrator ? documentMark(folder, bonId) : std::nullopt;
    // The holder was read earlier, so the mark must still be that workstation's; if it is gone or
    // has changed hands, nothing is released.
    if (!mark || mark->workstation.compare(holder, Qt::CaseInsensitive) != 0
        || workstationAttachedElsewhere(folder, mark->workstation)) {
        gc::hooks::showError(documentBeingModifiedText(holder));
        return false;
    }
    if (!gc::hooks::askOverwrite(releaseMarkQuestion(mark->workstation, mark->since)))
        return false;
    // The mark is passed as it was read before the question, since it may have changed while the
    // user was answering.
    if (!releaseDocumentMark(folder, bonId, *mark)) {
        // It came back meanwhile.
        gc::hooks::showError(documentBeingModifiedText(holder));
        return false;
    }
    return true;
}

bool markForModification(TData1 &data, int bonId, bool administrator)
{
    const QString holder = markDocumentModified(data.FBConnection1, bonId, data.pcName());
    // An empty holder means that the mark was taken; otherwise it names who has it.
    if (holder.isEmpty())
        return true;
    if (!releaseAbandonedMark(data, bonId, holder, administrator))
        return false;
    // Between the release and this call another workstation may have taken the document, so the
    // result is tested again. There is no third attempt.
    if (const QString again = markDocumentModified(data.FBConnection1, bonId, data.pcName()); !again.isEmpty()) {
        gc::hooks::showError(documentBeingModifiedText(again));
        return false;
    }
    return true;
}

} // namespace gc::core::undo
