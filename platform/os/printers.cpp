/*
 * Looks printers up through Qt, which is asked anew at each call.
 */
#include "platform/os/printers.h"


namespace gc::os {

QStringList printerNames() { return QPrinterInfo::availablePrinterNames(); }

QString defaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

std::optional<QPrinterInfo> printerByName(const QString &name)
{
    if (name.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(name))
        return std::nullopt;
    // The printer can disappear after the name check, so a null result also counts as not found.
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return std::nullopt;
    return info;
}

} // namespace gc::os
