/*
 * Turns printed pages into spreadsheet rows and writes them to a workbook. pageRows goes over the
 * pages twice, first to collect the left edges that become columns, then to place each text by its
 * column and height. writePagesXlsx takes those rows and stores each cell as a number or a string,
 * tracking column widths as it goes. The workbook reaches the disk only when it is closed at the
 * end.
 */
#include "platform/report/pagexlsx.h"

#include "platform/report/pagesetup.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <xlsxwriter.h>

namespace gc::report {

namespace {

// Images, shapes and a printable's own kinds are left out, and so are blank texts, which would
// otherwise create columns and rows with nothing in them.
bool isText(const ItemRecord &i)
{
    return (i.kind == QLatin1String("label") || i.kind == QLatin1String("data") || i.kind == QLatin1String("expr")
            || i.kind == QLatin1String("sysdata"))
           && !i.text.trimmed().isEmpty();
}

// Whether a band of this page goes to the sheet: what every page repeats is written once.
bool wanted(const BandRecord &b, bool firstPage)
{
    switch (b.kind) {
    case BandKind::PageFooter: return false;
    case BandKind::PageHeader:
    case BandKind::ColumnHeader: return firstPage;
    default: return true;
    }
}

// The number a printed text stands for: amounts with their grouping commas and decimals, whole
// numbers without a leading zero (a leading zero is a code or a count printed "02", kept as text).
QVariant numberOf(const QString &text, int *decimals)
{
    // Group 2 is set by grouping commas and group 4 holds the decimals. "12,50" does not match,
    // because a comma must be followed by three digits.
    static const QRegularExpression amount(QStringLiteral("^-?(\\d{1,3}(,\\d{3})+|\\d+)(\\.(\\d+))?$"));
    static const QRegularExpression whole(QStringLiteral("^-?([1-9]\\d{0,8}|0)$"));
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = amount.match(t);
    if (!m.hasMatch())
        return {};
    const bool grouped = !m.captured(2).isEmpty();
    const bool fraction = !m.captured(3).isEmpty();
    // The leading zero rule applies only to plain digits: "0012" stays text, and so does a number
    // of ten digits or more, since `whole` allows nine.
    if (!grouped && !fraction && !whole.match(t).hasMatch())
        return {};
    *decimals = int(m.captured(4).size());
    QString plain = t;
    plain.remove(u',');
    bool ok = false;
    const double v = plain.toDouble(&ok);
    return ok ? QVariant(v) : QVariant();
}

// Excel limits a sheet name to 31 characters and refuses several signs. They become blanks, which
// simplified() then merges: "Stock: A/B" gives "Stock A B".
QByteArray sheetName(const QString &title)
{
    QString n = title;
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\']"));
    n.replace(bad, QStringLiteral(" "));
    n = n.simplified().left(31);
    return (n.isEmpty() ? QStringLiteral("Rapport") : n).toUtf8();
}

} // namespace

std::vector<SheetRow> pageRows(const std::vector<Page> &pages)
{
    // The columns: every left edge a written text starts at, left to right.
    std::set<int> edges;
    // This filter must stay the same as in the second pass: an edge missed here would be looked up
    // with operator[] there and land silently in column 0.
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const BandRecord &b : pages[p].bands)
            if (wanted(b, p == 0))
                for (const ItemRecord &i : b.items)
                    if (isText(i))
                        edges.insert(int(std::lround(i.rect.left())));
    // The set is sorted, so edges 10, 200 and 96 get columns 0, 2 and 1.
    std::map<int, int> column;
    for (int e : edges)
        column.emplace(e, int(column.size()));

    std::vector<SheetRow> rows;
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const BandRecord &b : pages[p].bands) {
            if (!wanted(b, p == 0))
                continue;
            // The lines of the band: its texts by the height they stand at.
            std::map<int, SheetRow> lines;
            for (const ItemRecord &i : b.items) {
                if (!isText(i))
                    continue;
                SheetCell c;
                // Rounded as in the first pass, so the edge is found in the map.
                c.column = column[int(std::lround(i.rect.left()))];
                // A name the page wraps to its column stays one line in its cell.
                c.text = i.whole.isEmpty() ? i.text : i.whole;
                int decimals = 0;
                // The number is read from the printed text, while the cell may hold the unwrapped
                // one; wrapped lines contain a line break and do not parse.
                c.number = numberOf(i.text, &decimals);
                // Heights are rounded to whole pixels: tops 12.3 and 12.4 share row key 12, while
                // 12.6 starts another row. The map keeps the rows from top to bottom.
                lines[int(std::lround(i.rect.top()))].push_back(std::move(c));
            }
            for (auto &[top, line] : lines) {
                // Items are recorded in band order, which need not be left to right; a stable sort
                // keeps that order for texts in the same column.
                std::stable_sort(line.begin(), line.end(),
                                 [](const SheetCell &a, const SheetCell &b) { return a.column < b.column; });
                rows.push_back(std::move(line));
            }
        }
    return rows;
}

void writePagesXlsx(const std::vector<Page> &pages, const QString &fileName, const QString &sheetTitle)
{
    const QByteArray path = fileName.toLocal8Bit();
    lxw_workbook *wb = workbook_new(path.constData());
    if (!wb)
        throw ReportError(QStringLiteral("Impossible de créer le fichier %1").arg(fileName));
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheetName(sheetTitle).constData());
    std::map<int, lxw_format *> formats; // by number of decimals
    // One format per number of decimals, created at first use and owned by the workbook. Two
    // decimals give "#,##0.00"; none gives "0", so "1,250" shows as 1250.
    const auto format = [&](int decimals) {
        auto &f = formats[decimals];
        if (!f) {
            f = workbook_add_format(wb);
            const QByteArray mask = decimals > 0 ? QByteArray("#,##0.") + QByteArray(decimals, '0') : QByteArray("0");
            format_set_num_format(f, mask.constData());
        }
        return f;
    };

    std::map<int, std::size_t> widths; // characters, by column
    lxw_row_t r = 0;
    for (const SheetRow &row : pageRows(pages)) {
        for (const SheetCell &c : row) {
            const auto col = lxw_col_t(c.column);
            if (c.number.isValid()) {
                int decimals = 0;
                // A SheetCell does not carry its number of decimals, so the text is parsed again
                // to choose the format.
                numberOf(c.text, &decimals);
                worksheet_write_number(ws, r, col, c.number.toDouble(), format(decimals));
            } else {
                worksheet_write_string(ws, r, col, c.text.toUtf8().constData(), nullptr);
            }
            std::size_t &w = widths[c.column];
            // The longest line of a text counts, not its whole length.
            for (const QString &l : c.text.split(u'\n'))
                w = std::max<std::size_t>(w, std::size_t(l.size()));
        }
        ++r;
    }
    for (const auto &[col, w] : widths)
        worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), double(std::clamp<std::size_t>(w + 2, 6, 60)),
                             nullptr);

    // Closing writes the file and frees the workbook, so write errors appear here and `wb`, `ws`
    // and the formats must not be used afterwards.
    if (const lxw_error err = workbook_close(wb); err != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("Impossible d'écrire le fichier %1 : %2")
                              .arg(fileName, QString::fromUtf8(lxw_strerror(err))));
}

} // namespace gc::report
