#include "documents/dialoghooks.h"

#include "core/data.h"
#include "documents/rms.h"

namespace gc::documents {

void installDocumentDialogs(gc::core::TData1 &data)
{
    data.FreeUnitsDialog = [](gc::core::TData1::FreeUnitsTexts &texts) {
        static TRMS1 *RMS1 = new TRMS1;   // one instance for the run, as the rules reuse it
        return RMS1->ask(texts);
    };
}

} // namespace gc::documents
