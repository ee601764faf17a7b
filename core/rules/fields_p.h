#pragma once
// Field access shared by the rule files of the data module (not for screens).

#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <QString>

namespace gc::core::rules {

inline gc::db::Field &fld(const gc::db::Dataset &ds, const char *name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}
// A column's value; null when the folder's table does not have that column (older layouts,
// before the open-time repair has run).
inline gc::db::Value val(const gc::db::Dataset &ds, const char *name)
{
    const gc::db::Field *f = ds.findField(QString::fromLatin1(name));
    return f ? f->value() : gc::db::Value();
}
inline gc::Money num(const gc::db::Dataset &ds, const char *name) { return val(ds, name).toMoney(); }
inline std::int64_t integer(const gc::db::Dataset &ds, const char *name) { return val(ds, name).toInt(); }
inline QString text(const gc::db::Dataset &ds, const char *name) { return val(ds, name).toString(); }
inline void setMoney(const gc::db::Dataset &ds, const char *name, gc::Money v) { fld(ds, name).setAsMoney(v); }

// A stored field that the rules hang handlers on: declared now, so it exists before the
// first open (a field made at open only exists while its column does).
inline gc::db::Field &declared(gc::db::Dataset &ds, const QString &name)
{
    if (gc::db::Field *f = ds.findField(name))
        return *f;
    return ds.addField(name, gc::db::FieldKind::Data);
}
inline gc::db::Field &declared(gc::db::Dataset &ds, const char *name)
{
    return declared(ds, QString::fromLatin1(name));
}

} // namespace gc::core::rules
