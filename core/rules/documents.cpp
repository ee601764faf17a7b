#include "core/data.h"

namespace gc::core {

void TData1::installDocumentRules()
{
}

} // namespace gc::core
