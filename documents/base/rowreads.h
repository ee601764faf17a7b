#pragma once
// Short reads of a dataset's current row for the document screens: a missing column, or a
// dataset closed or without rows, reads as zero or as an empty text.

#include "core/codes.h"
#include "core/schema/columns.h"
#include "platform/base/money.h"
#include "platform/db/dataset.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace gc::documents::rowreads {

inline gc::db::Field &F(const gc::db::Dataset &ds, const char *name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}

inline std::int64_t I(const gc::db::Dataset &ds, const char *name)
{
    gc::db::Field *f = ds.findField(QString::fromLatin1(name));
    return f && ds.active() && !ds.isEmpty() ? f->asInteger() : 0;
}

inline gc::Money M(const gc::db::Dataset &ds, const char *name)
{
    gc::db::Field *f = ds.findField(QString::fromLatin1(name));
    return f && ds.active() && !ds.isEmpty() ? f->asMoney() : gc::Money();
}

inline QString T(const gc::db::Dataset &ds, const char *name)
{
    gc::db::Field *f = ds.findField(QString::fromLatin1(name));
    return f && ds.active() && !ds.isEmpty() ? f->asString() : QString();
}

// The current row's whole numbers by column name, as the rights read a USERS row (nothing for a
// missing column, or a dataset closed or without rows). For use while `ds` lives.
inline std::function<std::optional<int>(const QString &)> rowIntegers(const gc::db::Dataset &ds)
{
    return [&ds](const QString &column) -> std::optional<int> {
        gc::db::Field *f = ds.findField(column);
        if (!f || !ds.active() || ds.isEmpty())
            return std::nullopt;
        return int(f->asInteger());
    };
}

// Errors of the step are not the user's concern (refreshes, a cancelled edit, a delete of an
// empty line).
template <class Fn> void quietly(Fn &&f)
{
    try {
        f();
    } catch (...) { }
}

// The dataset's rows read again, or read the first time when it is closed.
inline void refreshOrOpen(gc::db::Dataset &ds)
{
    if (ds.active())
        ds.refresh();
    else
        ds.open();
}

// A whole decimal number typed by the user ("5..", "abc" and "" are not).
inline std::optional<gc::Money> numberText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return gc::Money::parse(t);
}

// The row of the first line of `l` holding `article`, whatever its kind; -1 when none.
inline int rowOfArticle(const gc::db::Dataset &l, std::int64_t article)
{
    if (!l.active())
        return -1;
    const gc::db::Field &art = l.fieldByName(gc::tbl::BonsLig::ArtId);
    for (int r = 0; r < l.recordCount(); ++r)
        if (l.valueAt(r, art).toInt() == article)
            return r;
    return -1;
}

// The row of the line of `l` holding `article`: its free-unit line (ST = -1) when
// `freeUnitLine`, its ordinary line otherwise; -1 when none.
inline int rowOfLine(const gc::db::Dataset &l, std::int64_t article, bool freeUnitLine)
{
    const gc::db::Field &art = l.fieldByName(gc::tbl::BonsLig::ArtId);
    const gc::db::Field &st = l.fieldByName(gc::tbl::BonsLig::St);
    for (int r = 0; r < l.recordCount(); ++r) {
        if (l.valueAt(r, art).toInt() != article)
            continue;
        if ((gc::core::fromCode<gc::core::LineState>(l.valueAt(r, st).toInt()) == gc::core::LineState::FreeUnits)
            == freeUnitLine)
            return r;
    }
    return -1;
}

// The line at `row` of `l` made current in edit, or a new line when `row` is negative. True for
// a new line.
inline bool editRowOrInsert(gc::db::Dataset &l, int row)
{
    if (row < 0) {
        l.insert();
        return true;
    }
    l.setRecNo(row + 1);
    l.edit();
    return false;
}

} // namespace gc::documents::rowreads
