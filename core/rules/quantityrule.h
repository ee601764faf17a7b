#pragma once
// The quantity rule of the document lines: one engine for sales, counter sales, annex
// transfers, purchases, production products and production components.

namespace gc::db {
class Field;
}

namespace gc::core {

class TData1;

// Runs the rule of the line dataset that owns `quantity` (its QUANTITE field).
void runQuantityRule(TData1 &data, gc::db::Field &quantity);

} // namespace gc::core
