#pragma once
// The "BL Non Validés" view of a document list: the documents of its kind that are not
// confirmed, entered on any workstation (their amounts already count in the balances
// everywhere, so that each can be found and put right from any of them).

#include <QStringList>

namespace gc::db {
class Dataset;
}

namespace gc::documents {

// The list's query (`normalSql`, as the data module builds it) for the documents of kind `tp`
// with payment flag `rg` not confirmed, whatever workstation holds them.
QStringList notConfirmedSql(const QStringList &normalSql, int tp, int rg = 0);

// Switches `header` between its normal query and that view, reopening it. `normalSql` keeps the
// normal query across switches (empty at first: taken from the dataset).
void showNotConfirmed(gc::db::Dataset &header, QStringList &normalSql, bool on, int tp, int rg = 0);

} // namespace gc::documents
