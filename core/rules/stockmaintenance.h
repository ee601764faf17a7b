#pragma once
// Stock maintenance over the whole article file, asked for by the administration's commands:
// the stock emptied before an inventory, the articles without stock deleted. Each runs in a
// transaction of its own, committed: all or nothing, the database's error passed on.

namespace gc::db {
class Connection;
}

namespace gc::core {

// Every stock made exact, then: the initial stock less the stock becomes the initial stock,
// the inventory price the weighted average cost, the stock 0.
void emptyStockForInventory(gc::db::Connection &c);
// Deletes the articles whose stock is 0, except those that document lines still name.
void deleteZeroStockArticles(gc::db::Connection &c);

} // namespace gc::core
