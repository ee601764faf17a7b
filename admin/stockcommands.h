#pragma once
// The stock and maintenance commands of the main window that act on the folder database
// directly: the stock emptied before an inventory, the articles without stock deleted, the
// stock recomputed after the initial-stock entry, and the desktop calculator.

#include <functional>
#include <optional>

class QString;
namespace gc::db { class Connection; }

namespace gc::admin {

// Every stock made exact, then: the initial stock less the stock becomes the initial stock,
// the inventory price the weighted average cost, the stock 0.
void emptyStockForInventory(gc::db::Connection &c);
// Deletes the articles whose stock is 0, except those that document lines still name.
void deleteZeroStockArticles(gc::db::Connection &c);

void T5Click();   // "REMISE A ZERO DES STOCK (pour inventair)"
void T6Click();   // "Supprimer les articles dont le stock = 0"
void T8Click();   // "Calculatrice"

} // namespace gc::admin
