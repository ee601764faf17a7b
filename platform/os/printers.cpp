#include "platform/os/printers.h"

#include <algorithm>

namespace gc::os {

QStringList printerNames()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

QString defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

std::optional<QPrinterInfo> printerByName(const QString &name)
{
    if (name.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(name))
        return std::nullopt;
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return std::nullopt;
    return info;
}

} // namespace gc::os
