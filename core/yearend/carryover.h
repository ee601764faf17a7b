#pragma once
// The opening stock of a year started in a fresh folder, taken from the previous year's
// archive copy: each article's closing stock there becomes its opening stock here, then every
// stock is recomputed.

#include <QString>
#include <stdexcept>

namespace gc::db {
class Connection;
}

namespace gc::core {

class CarryOverError : public std::runtime_error {
public:
    explicit CarryOverError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) { }
    const QString &message() const { return message_; }

private:
    QString message_;
};

// <yearFolder>/GC<id>/GESTION.FDB
QString previousYearDatabase(const QString &yearFolder, int dosId);

// Sets STOCK_INV of each article of `current` that `previousDatabase` also has (same ART_ID)
// to its STOCK there, then runs MAJ_STOCK_ALL. Returns the number of articles carried over.
// Throws CarryOverError (nothing changed) when the previous year cannot be read.
int carryOverOpeningStock(gc::db::Connection &current, const QString &previousDatabase);

} // namespace gc::core
