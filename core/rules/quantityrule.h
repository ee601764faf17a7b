#pragma once
// The quantity rule of the document lines: one engine for sales, counter sales, annex
// transfers, purchases, production products and production components.

#include "platform/base/money.h"

#include <optional>

namespace gc::db {
class Dataset;
class Field;
} // namespace gc::db

namespace gc::core {

class TData1;

// Runs the rule of the line dataset that owns `quantity` (its QUANTITE field).
void runQuantityRule(TData1 &data, gc::db::Field &quantity);

// The free units `free` given to the current line of `lines` (an entry screen's F6), checked
// against the stock as the free units of a sold quantity are: `free` when the stock covers them
// or a negative stock is allowed (then the largest number the stock leaves, when the user takes
// it); nothing, after "Quantité En Stock Insufisante", when a negative stock is forbidden.
std::optional<Money> freeUnitsWithinStock(TData1 &data, gc::db::Dataset &lines, Money free);

} // namespace gc::core
