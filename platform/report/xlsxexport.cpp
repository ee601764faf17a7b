/*
 * Turns a ReportData cursor into a one-sheet workbook through libxlsxwriter. A single running row
 * number places the header lines, captions, records and footer lines beneath one another, so the
 * blocks must be written in that order. Each value's type picks its cell kind and number format.
 * The library writes the file when the workbook is closed, so an unwritable path shows up there.
 */
#include "platform/report/xlsxexport.h"

#include "platform/report/pagesetup.h"
#include "platform/report/reportdata.h"

#include <QDesktopServices>
#include <QUrl>
#include <xlsxwriter.h>

namespace gc::report {

namespace {

// Milliseconds become the fraction of the seconds: 12 s and 250 ms give 12.25.
lxw_datetime toLxw(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return lxw_datetime {d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second()) + t.msec() / 1000.0};
}

} // namespace

void XlsxExporter::exportFile()
{
    const QByteArray path = fileName.toLocal8Bit();
    lxw_workbook *wb = workbook_new(path.constData());
    if (!wb)
        throw ReportError(QStringLiteral("Impossible de créer le fichier %1").arg(fileName));
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sheet 1");
    worksheet_set_footer(ws, "&CPage &P of &N");

    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *whole = workbook_add_format(wb);
    format_set_num_format(whole, "# ###,##0");
    lxw_format *decimal = workbook_add_format(wb);
    format_set_num_format(decimal, "# ###,##0.00");
    lxw_format *stamp = workbook_add_format(wb);
    format_set_num_format(stamp, "dd/MM/yyyy hh:mm:ss");

    lxw_row_t row = 0;
    const auto lines = [&](const QStringList &block) {
        for (const QString &line : block) {
            // An empty line writes no cell but still takes a row, which keeps the block's spacing.
            if (!line.isEmpty())
                worksheet_write_string(ws, row, 0, line.toUtf8().constData(), nullptr);
            ++row;
        }
    };
    lines(header);

    // The sheet column is the position in this list, not in fields: given A, B, C and data without
    // B, C lands in column 1.
    QStringList columns;
    for (const QString &f : fields)
        if (data && data->hasField(f))
            columns << f;
    for (int c = 0; c < columns.size(); ++c)
        worksheet_write_string(ws, row, lxw_col_t(c), data->displayLabel(columns[c]).toUtf8().constData(), bold);
    ++row;

    if (data) {
        // The row moves with the cursor and ends just below the records: after two header lines,
        // captions are on row 2 (from zero), three records on 3 to 5, and the footer starts at 6.
        for (data->first(); !data->eof(); data->next(), ++row) {
            for (int c = 0; c < columns.size(); ++c) {
                const db::Value v = data->value(columns[c]);
                const auto col = lxw_col_t(c);
                switch (v.type()) {
                case db::ValueType::Null:
                case db::ValueType::Blob: break;
                case db::ValueType::Integer: worksheet_write_number(ws, row, col, double(v.toInt()), whole); break;
                case db::ValueType::Money:
                case db::ValueType::Double: worksheet_write_number(ws, row, col, v.toDouble(), decimal); break;
                case db::ValueType::Date:
                case db::ValueType::Timestamp: {
                    lxw_datetime dt = toLxw(v.toDateTime());
                    worksheet_write_datetime(ws, row, col, &dt, stamp);
                    break;
                }
                case db::ValueType::Time: {
                    // The library takes this date as day 0, so the cell holds only the fraction of
                    // the day: 18:00 gives 0.75.
                    lxw_datetime dt = toLxw(QDateTime(QDate(1899, 12, 31), v.toTime()));
                    worksheet_write_datetime(ws, row, col, &dt, stamp);
                    break;
                }
                case db::ValueType::String:
                    worksheet_write_string(ws, row, col, v.toString().toUtf8().constData(), nullptr);
                    break;
                }
            }
        }
    }
    lines(footer);

    // Closing frees the workbook even on failure: wb, ws and the formats must not be used
    // afterwards.
    if (const lxw_error err = workbook_close(wb); err != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("Impossible d'écrire le fichier %1 : %2")
                              .arg(fileName, QString::fromUtf8(lxw_strerror(err))));
    if (openAfterExport)
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

} // namespace gc::report
