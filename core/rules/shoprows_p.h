#pragma once
// A customer or an article deleted from the folder leaves the web shop with it: its shop
// login is deactivated, its shop product retired. The key is noted before the delete and the
// shop row changed only once the delete has gone through.

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/value.h"

namespace gc::core {

enum class ShopRow { User, Product };

// Notes the key of the row `ds` is about to delete.
void noteShopRow(const gc::db::Dataset &ds, const gc::db::Value &key);
// After the delete of `ds`: the noted row's shop login deactivated or shop product retired.
void retireFromShop(gc::db::Connection &c, const gc::db::Dataset &ds, ShopRow row);

} // namespace gc::core
