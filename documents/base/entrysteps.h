#pragma once
// Steps the entry screens share: the question asked before the changes of a document are dropped,
// and the current row of a dataset put in edit.

#include "platform/db/dataset.h"
#include "platform/hooks/prompt.h"

namespace gc::documents {

// Asks the user whether to drop what was entered; true when they say so.
inline bool dropChangesConfirmed()
{
    return gc::hooks::askOverwrite(QStringLiteral("ATTENTION Toutes les modifications seront perdues\r"
                                                  "Voulez vous vraiment annuler ?"));
}

// Puts the current row of `ds` in edit (it may already be); false, and nothing done, when the
// dataset is closed or has no row.
inline bool editCurrentRow(gc::db::Dataset &ds)
{
    if (!ds.active() || ds.isEmpty())
        return false;
    if (!ds.isEditing())
        ds.edit();
    return true;
}

} // namespace gc::documents
