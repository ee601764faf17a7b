#include "core/data.h"

namespace gc::core {

void TData1::installArticleRules()
{
}

} // namespace gc::core
