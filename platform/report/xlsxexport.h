#pragma once
// Writes a dataset to an .xlsx workbook: a header block of lines, a bold caption row (the fields'
// display labels), one row per record in the data's current order and filter, then a footer block.
// Whole numbers take "# ###,##0", other numbers "# ###,##0.00", dates and times
// "dd/MM/yyyy hh:mm:ss"; the sheet is "Sheet 1" and its printed footer "Page &P of &N".

#include <QString>
#include <QStringList>

namespace gc::report {

class ReportData;

class XlsxExporter {
public:
    ReportData *data = nullptr;
    QStringList fields; // in column order; a field the data lacks is skipped
    QStringList header; // lines above the captions, one per row in the first column
    QStringList footer; // lines below the records
    QString fileName;
    bool openAfterExport = false; // hands the file to the desktop's opener (a missing one is no failure)

    // Walks the data from its first record to its end. Throws ReportError when the file cannot be written.
    void exportFile();
};

} // namespace gc::report
