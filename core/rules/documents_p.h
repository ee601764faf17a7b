#pragma once
// Shared helpers of the document, line and side-document rules (not for screens).

#include "core/company.h"
#include "core/data.h"
#include "core/rules/documenttexts.h"
#include "core/rules/fields_p.h"
#include "platform/db/errors.h"
#include "platform/db/handlers.h"

#include <QString>

namespace gc::core::docrules {

using gc::db::Dataset;
using gc::db::Field;
using gc::db::Value;

using gc::tbl::Column;

inline Field &F(Dataset &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name)); }
// The current row's stored columns, each named by its tbl:: constant (a string does not build).
// A column an older folder may lack reads as empty (rules::olderFolderMayLack()); any other
// column the dataset lacks throws rules::MissingColumn, which names it and the dataset.
// A calculated field is read through F().
inline const Value &V(Dataset &ds, Column name) { return gc::core::rules::storedValue(ds, name); }
inline Money M(Dataset &ds, Column name) { return V(ds, name).toMoney(); }
inline std::int64_t I(Dataset &ds, Column name) { return V(ds, name).toInt(); }
inline QString T(Dataset &ds, Column name) { return V(ds, name).toString(); }
inline void setM(Dataset &ds, const char *name, Money v) { F(ds, name).setAsMoney(v); }
inline void setI(Dataset &ds, const char *name, std::int64_t v) { F(ds, name).setAsInteger(v); }
inline void setNull(Dataset &ds, const char *name) { F(ds, name).clear(); }
inline Money pct(Money base, Money percent) { return base * percent / 100; }
// An amount rounded to the cent, half away from zero (as the database rounds).
inline Money cents(Money m) { return m.roundedHalfUp(2); }

// The amounts of a line: `qty` at unit price `prix`, less `rms` % discount, plus `rate` % tax
// (MONT_HT_BRUT, MONT_RMS, MONT_HT, MONT_TVA, Mont_TTC, in this order).
void setLineAmounts(Dataset &ds, Money prix, Money qty, Money rms, Money rate);
// True when a line of `ds` shows an amount with taxes other than its share of its rate's VAT
// (a calculated value kept from before another line changed): the lines are then read again.
bool sharesMoved(Dataset &ds);

// A field the rules attach a change handler to: declared before the first open so that the
// slot exists at construction.
using gc::core::rules::declared;

// The line datasets, each with its header and the stock direction of a new line.
enum class LineKind { Purchase, Sale, Counter, Product, Component, Annex };
struct LineMember {
    LineKind kind;
    Dataset *lines;
    Dataset *header;
    int es;
};
LineMember lineMember(TData1 &d, const Dataset &lines);

// After a line change: the header posted when pending, then re-read (errors ignored).
void rereadHeader(Dataset &header);

// Runs `step`, swallowing every error of the data layer (re-reads after a post).
template <class F> void quietly(F &&step)
{
    try {
        step();
    } catch (const gc::db::Error &) { }
}

// Posts a record being edited or inserted (the before-refresh rule).
inline void postPending(Dataset &ds)
{
    if (ds.isEditing())
        ds.post();
}

// The record's pending change, if any, dropped (a new record disappears).
inline void cancelPending(Dataset &ds)
{
    if (ds.isEditing())
        ds.cancel();
}

} // namespace gc::core::docrules
