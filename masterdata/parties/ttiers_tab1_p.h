#pragma once
// What the parts of the list of third parties (ttiers_tab1*.cpp) share: a field of a row as an
// integer and a statement run on the folder.

#include "core/data.h"
#include "platform/db/statement.h"

#include <QString>
#include <utility>
#include <vector>

namespace gc::masterdata {

inline int intOf(const gc::db::Dataset &ds, const char *name)
{
    gc::db::Field *f = ds.findField(QString::fromLatin1(name));
    return f ? int(f->asInteger()) : 0;
}

inline void execute(const QString &sql, const std::vector<std::pair<QString, gc::db::Value>> &params)
{
    gc::db::Statement s(gc::core::Data1().FBConnection1);
    s.setSql(sql);
    for (const auto &[name, value] : params)
        s.setParam(name, value);
    s.execute();
}

} // namespace gc::masterdata
