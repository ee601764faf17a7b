#pragma once
// The names the document screens use unqualified in their sources: money, the datasets with
// their fields, values and paused handlers, the guarded handler runner and the short row reads.
// For source files only.

#include "documents/base/rowreads.h"
#include "platform/base/money.h"
#include "platform/db/dataset.h"
#include "platform/db/handlers.h"
#include "platform/hooks/guarded.h"

namespace gc::documents {

using gc::Money, gc::db::Dataset, gc::db::Field, gc::db::HandlerGuard, gc::db::Value, gc::hooks::guarded;
using namespace rowreads;

} // namespace gc::documents
