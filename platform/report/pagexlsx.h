#pragma once
// Writes the pages of a pass to an .xlsx workbook as the page shows them: one row per printed
// line of a band (the texts that stand at the same height), one column per left edge the texts
// of the pages start at, in page order. Amounts ("1,250.00", "-19.50") and whole numbers without
// leading zero go in as numbers; any other text (dates, codes, "0012") as it is printed.
// The headers and column headers repeated on every page are written once; page footers not at all.

#include "platform/report/page.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace gc::report {

struct SheetCell {
    int column = 0;
    QString text;    // as printed
    QVariant number; // a double when the text is a number
};
using SheetRow = std::vector<SheetCell>;

// The rows the workbook gets, for tests and for the writer.
std::vector<SheetRow> pageRows(const std::vector<Page> &pages);

// Throws ReportError when the file cannot be written.
void writePagesXlsx(const std::vector<Page> &pages, const QString &fileName, const QString &sheetTitle = {});

} // namespace gc::report
