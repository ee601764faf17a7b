#include "core/data.h"

namespace gc::core {

void TData1::installThirdPartyRules()
{
}

} // namespace gc::core
