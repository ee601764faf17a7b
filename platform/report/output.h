#pragma once
// Sending laid-out pages somewhere: a PDF file, a printer, an image; choosing printers; safe file names.

#include "platform/report/page.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPrinter;

namespace gc::report {

// Writes the pages to a PDF file (nothing is written when there is no page).
// Throws ReportError when the file cannot be opened for writing.
void writePdf(const std::vector<Page> &pages, const QString &fileName, const QString &title = {});

// Prints the pages on `printer`, `copies` times (the printer's own copy count when it has one).
// Throws ReportError when the printer cannot be opened.
void printPages(const std::vector<Page> &pages, QPrinter &printer, int copies);

// One page drawn on an image at `dpi` (white background).
QImage renderToImage(const Page &page, double dpi);

// The installed printers, in the order printer indexes refer to.
QStringList installedPrinters();
// The index of the printer with exactly this name, -1 when none.
int printerIndexOf(const QString &name);
// The printer `name` when installed, else the one at `index`, else the default.
// Throws ReportError when no printer is installed.
std::unique_ptr<QPrinter> choosePrinter(int index, const QString &name);

// A file name built from user data with the characters that file systems refuse
// (\ / : * ? " < > | and control characters) replaced by "_", leading dots and trailing dots and
// blanks removed.
QString safeFileName(QStringView name);

} // namespace gc::report
