#include "core/undo/interrupted.h"

#include "core/data.h"
#include "core/database/documentedits.h"
#include "core/documentops.h"
#include "core/undo/undoscript.h"
#include "platform/base/datetext.h"
#include "platform/db/errors.h"
#include "platform/hooks/prompt.h"

namespace gc::core::undo {

QString interruptedModificationQuestion(const QString &document)
{
    QString d = document;
    if (!d.isEmpty())
        d[0] = d[0].toLower();
    return QStringLiteral("Modification interrompue : %1.\r"
                          "Le programme s'est arrêté sur ce poste pendant la modification de ce bon.\r"
                          "Oui : annuler la modification (le bon revient tel qu'il était avant).\r"
                          "Non : garder le bon tel qu'il est maintenant.")
        .arg(d);
}

void settleInterruptedModifications(TData1 &data)
{
    gc::db::Connection &folder = data.FBConnection1;
    const QString me = data.pcName();
    for (const InterruptedModification &m : interruptedModifications(folder, me)) {
        StoredDocument before;
        const QString document = documentDescription(data, m.bonId);
        if (m.undo.isEmpty() || document.isEmpty() || !fromBytes(m.undo, before) || before.bonId != m.bonId) {
            // Nothing changed yet, or the document is gone: nothing to undo.
            clearDocumentModified(folder, m.bonId, me);
            continue;
        }
        if (gc::hooks::askOverwrite(interruptedModificationQuestion(document))) {
            Options options;
            options.order = Order::RestoreFirst;
            build(data.IBCSQL1, before, options);
            const bool undone = run(data.IBCSQL1, folder);
            data.IBCSQL1.clear();
            if (!undone)
                continue; // said by run(); asked again at the next sign-in
        }
        clearDocumentModified(folder, m.bonId, me);
    }
}

} // namespace gc::core::undo
