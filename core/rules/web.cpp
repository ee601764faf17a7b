#include "core/data.h"

namespace gc::core {

void TData1::installWebRules()
{
}

} // namespace gc::core
