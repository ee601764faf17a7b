#pragma once
// Field access shared by the rule files of the data module (not for screens).

#include "core/schema/columns.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <QString>
#include <stdexcept>
#include <vector>

namespace gc::core::rules {

// A stored column the rules read and the dataset lacks, other than those an older folder may
// lack: a mistake of the program (a column misnamed, or read on a dataset whose query does not
// select it), never a state of the data. Not a gc::db::Error, so that the steps that pass over
// the data layer's errors do not pass over it.
class MissingColumn : public std::logic_error {
public:
    MissingColumn(const gc::db::Dataset &ds, const char *column);
    const QString &message() const { return message_; }

private:
    QString message_;
};

// The columns an older folder may not have yet when the rules read them (their tables are read
// by `SELECT *`, or the column came after the dataset's query was written); each reads as
// empty there. Every other missing column is a MissingColumn.
bool olderFolderMayLack(const char *column);
std::vector<gc::tbl::Column> columnsAnOlderFolderMayLack();

// The value of a stored column of the current row: null for a column that olderFolderMayLack()
// and the dataset lacks; MissingColumn for any other column the dataset lacks.
const gc::db::Value &storedValue(const gc::db::Dataset &ds, gc::tbl::Column column);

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
