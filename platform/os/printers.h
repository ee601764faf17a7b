#pragma once
// The printers of the system, always listed in the same order.

#include <QPrinterInfo>
#include <QStringList>

#include <optional>

namespace gc::os {

// Printer names sorted ignoring case (then by exact spelling): the order an index refers to.
QStringList printerNames();
// The default printer's name; empty when there is none.
QString defaultPrinterName();
// The printer with exactly this name.
std::optional<QPrinterInfo> printerByName(const QString &name);

} // namespace gc::os
