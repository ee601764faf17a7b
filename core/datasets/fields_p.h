#pragma once
// The column makers of the data module's dataset set-up (core/datasets/*.cpp; not for screens):
// calculated, stored and lookup columns with their display formats.

#include "platform/base/money.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <QString>
#include <initializer_list>

namespace gc::core::datasets {

using gc::db::Dataset;
using gc::db::Field;
using gc::db::FieldKind;
using gc::db::ValueType;

const QString kNumber = QStringLiteral("0.00");

// A calculated column (OnCalcFields).
inline Field &calc(Dataset &ds, const QString &name, ValueType type, int size = 0, const QString &format = QString())
{
    Field &f = ds.addField(name, FieldKind::Calculated, type, size);
    if (!format.isEmpty())
        f.setDisplayFormat(format);
    return f;
}
inline void amounts(Dataset &ds, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        calc(ds, QString::fromLatin1(n), ValueType::Money, 0, gc::kAmountMask.toString());
}
inline void texts(Dataset &ds, int size, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        calc(ds, QString::fromLatin1(n), ValueType::String, size);
}

// A stored column the dataset needs: its absence fails the open (and starts the column repair).
inline Field &stored(Dataset &ds, const QString &name, const QString &format = QString())
{
    Field &f = ds.addField(name, FieldKind::Data);
    if (!format.isEmpty())
        f.setDisplayFormat(format);
    return f;
}
inline void storedAll(Dataset &ds, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        stored(ds, QString::fromLatin1(n));
}

inline Field &lookup(Dataset &ds, const QString &name, Dataset &from, const QString &key, const QString &fromKey,
                     const QString &result, int size)
{
    Field &f = ds.addField(name, FieldKind::Lookup, ValueType::String, size);
    f.setLookup(&from, key, fromKey, result);
    f.setReadOnly(true);
    return f;
}

} // namespace gc::core::datasets
