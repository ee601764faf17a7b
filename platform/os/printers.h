#pragma once
// The printers of the system, in the system's own order: the one list that printer indexes refer
// to everywhere (report layer, preview, settings).

#include <QPrinterInfo>
#include <QStringList>

#include <optional>

namespace gc::os {

// The installed printers' names, as the system lists them.
QStringList printerNames();
// The default printer's name; empty when there is none.
QString defaultPrinterName();
// The printer with exactly this name.
std::optional<QPrinterInfo> printerByName(const QString &name);

} // namespace gc::os
