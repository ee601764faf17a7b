#pragma once
// What the parts of the list of third parties (ttiers_tab1*.cpp) share: a field of a row as an
// integer.

#include "core/data.h"

#include <QString>

namespace gc::masterdata {

inline int intOf(const gc::db::Dataset &ds, const char *name)
{
    gc::db::Field *f = ds.findField(QString::fromLatin1(name));
    return f ? int(f->asInteger()) : 0;
}

} // namespace gc::masterdata
