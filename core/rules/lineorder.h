#pragma once
// The order a document's lines are numbered in, as the company's TRIE setting says: as they were
// entered, by the designation the line shows (its own long designation, else its article's), or
// by the article's reference. The one rule, given both as a lines dataset's sort and as SQL.

#include <QString>

namespace gc::core {

class TData1;

enum class LineOrder { Entered, Designation, Reference };

// The company's setting (TRIE "1": designation, "2": reference, anything else: as entered).
LineOrder lineOrder(const TData1 &data);

// The sort of a lines dataset of the data module (whose DESIGN shows DESIGN2, else the article's
// designation, and REFER the article's reference), lines of equal keys in their entry order.
QString lineOrderIndex(LineOrder order);

// The same order in SQL, over lines `L` left-joined to their articles `A` (an ORDER BY list).
QString lineOrderSql(LineOrder order);

} // namespace gc::core
