#include "documents/base/dialoghooks.h"

#include "core/data.h"
#include "documents/dialogs/rms.h"

#include <QApplication>

namespace gc::documents {

void installDocumentDialogs(gc::core::TData1 &data)
{
    data.FreeUnitsDialog = [](gc::core::TData1::FreeUnitsTexts &texts) {
        if (TRMS1 *dialog = RMS1())
            return dialog->ask(texts);
        // Before the long-lived screens exist: a dialog for this question only.
        TRMS1 dialog(QApplication::activeWindow());
        return dialog.ask(texts);
    };
}

} // namespace gc::documents
