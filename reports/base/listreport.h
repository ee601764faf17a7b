#pragma once
// The report forms of the journals and statements: what they share (a read-only transaction
// for their own queries, the company header, the way they are shown) and one builder that
// lays out a list report described as data: header, columns, blocks of rows with their
// heading and totals, closing lines and totals carried from page to page.

#include "platform/base/money.h"
#include "platform/db/dataset.h"
#include "platform/db/transaction.h"
#include "platform/report/composite.h"
#include "platform/report/datasetdata.h"
#include "platform/report/report.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace gc::core {
class TData1;
}

namespace gc::reports {

using gc::report::Report;

// ---- How a prepared report leaves its driver ----
// Replaceable: tests keep the pages instead of showing a window.
struct ReportOutput {
    std::function<void(Report &)> preview; // default: the modal preview window
    std::function<void(Report &)> print;   // default: the chosen printer
    std::function<void(gc::report::CompositeReport &)> previewComposite;
    std::function<void(gc::report::CompositeReport &)> printComposite;
};
ReportOutput &reportOutput();
// Shows (result 1) or prints (result 7) as the period dialog's result says.
void showReport(Report &report, int modalResult = 1);
void showComposite(gc::report::CompositeReport &report, int modalResult = 1);

// ---- Masks ----
// Every amount of a report groups its thousands the one way the screens show them ("1,190.00"):
// a literal space between the digit places would print "1 190.00" beside it on the same page.
inline const QString kAmount = QStringLiteral("###,###,##0.00");
inline const QString kAmountWide = gc::kAmountMask.toString(); // the program's amount mask
inline const QString kCount = QStringLiteral("00");
inline const QString kDate = QStringLiteral("dd/mm/yyyy");

// ---- Widths ----
// A column holds its longest values whole at the report's size: an amount of 12 digits with its
// separators and sign ("-9,999,999,999.99"), an identifier of 16 characters (RC, NIF, NIS).
// Every cell keeps kCellPadding clear at each side, so that neighbouring columns never touch.
inline constexpr int kCellPadding = 2;
inline constexpr int kAmountWidth = 112;
inline constexpr int kIdWidth = 124;
// The same at 9 and 8 points, for lists with many amount columns side by side.
inline constexpr int kAmountWidth9 = 104;
inline constexpr int kAmountWidth8 = 96;

// ---- The description of a list report ----
struct Column {
    QString key;    // how cells name the column
    QString header; // the column header's text
    int left = 0;
    int width = 60;
    int align = 0; // 0: left for texts, right for amounts and other numbers
};

// One cell of a line: a fixed text, or an expression ("VENTES.MONT_HT", "SUM(Query1.STTC)",
// "COUNT") shown through its mask. Sums and counts add up over the rows of block `over`
// (the block's own rows for its footer lines).
struct Cell {
    QString column; // a column key, or empty with explicit left/width
    QString text;
    QString expr;
    QString mask;
    QString name; // the item's name (what drivers and tests look for)
    QString over;
    int left = -1, width = 0; // overrides the column's geometry
    bool bold = false;
    bool wrap = false;   // wraps and stretches its line
    bool reset = false;  // a sum or count that starts again after each printing (group totals)
    bool centre = false; // centred in its column
};

// Lays `columns` out from `left` in their order, `gap` apart: each column starts where the one
// before it ends.
inline void flowColumns(std::vector<Column> &columns, int left = 0, int gap = 2)
{
    for (Column &c : columns) {
        c.left = left;
        left += c.width + gap;
    }
}

// A fixed text in a column.
inline Cell textCell(const QString &column, const QString &text, bool bold = false)
{
    Cell c;
    c.column = column;
    c.text = text;
    c.bold = bold;
    return c;
}

// An expression in a column, shown through its mask.
inline Cell exprCell(const QString &column, const QString &expr, const QString &mask = {}, const QString &name = {})
{
    Cell c;
    c.column = column;
    c.expr = expr;
    c.mask = mask;
    c.name = name;
    return c;
}

// An amount expression in a column, shown through the amount mask.
inline Cell amountCell(const QString &column, const QString &expr, const QString &name = {})
{
    return exprCell(column, expr, kAmountWide, name);
}

struct Line {
    QString name;
    std::vector<Cell> cells;
    int height = 17;
    QColor color; // background of the line
    bool frame = false;
};

// A line of cells.
inline Line listLine(const QString &name, std::vector<Cell> cells, int height = 17)
{
    Line l;
    l.name = name;
    l.cells = std::move(cells);
    l.height = height;
    return l;
}

// A fixed text at a place of its own.
inline Cell placed(int left, int width, const QString &text, const QString &name = {}, bool bold = false)
{
    Cell c = textCell({}, text, bold);
    c.left = left;
    c.width = width;
    c.name = name;
    return c;
}

// A text, or an expression shown through its mask, at a place of its own.
inline Cell placedAt(int left, int width, const QString &text, const QString &expr = {}, const QString &mask = {},
                     const QString &name = {})
{
    Cell c = placed(left, width, text, name);
    c.expr = expr;
    c.mask = mask;
    return c;
}

// Rows of one data, with lines before and after them.
struct Block {
    QString name;                  // the band's name (QRSubDetail1 ...)
    QString data;                  // the data the rows come from
    std::vector<Line> heading;     // before the rows
    std::vector<Line> rows;        // one set per row
    std::vector<Line> footer;      // after the rows
    bool shadeCreditNotes = false; // rows whose AV is -1 on silver
    QColor shade = QColor(192, 192, 192);
    bool onlyWithRows = false; // heading and footer only when the data has rows
};

// The cell of `data`'s `field` in `column`, shown through `mask` and named after the field.
inline Cell fieldCell(const QString &column, const QString &data, const QString &field, const QString &mask = {})
{
    return exprCell(column, data + QLatin1Char('.') + field, mask, field);
}

// The detail band's rows of `data`: one line "Ligne" of `cells` a row.
inline Block detailRows(const QString &data, std::vector<Cell> cells)
{
    Block b;
    b.name = QStringLiteral("DetailBand1");
    b.data = data;
    b.rows = {listLine(QStringLiteral("Ligne"), std::move(cells))};
    return b;
}

// The same with the row number (named N) in `countColumn` before the cells.
inline Block countedRows(const QString &data, const QString &countColumn, std::vector<Cell> cells)
{
    cells.insert(cells.begin(), exprCell(countColumn, QStringLiteral("COUNT"), kCount, QStringLiteral("N")));
    return detailRows(data, std::move(cells));
}

struct ListSpec {
    QString name = QStringLiteral("QuickRep1");
    gc::report::Orientation orientation = gc::report::Orientation::Portrait;
    bool headerEveryPage = false;   // company header in the page header (else the title band)
    bool companyHeader = true;      // false: only the header lines
    bool leaveTitleInPlace = false; // the title keeps its place when there is no picture
    QString title;                  // TIT1
    bool periodLabels = true;       // "Du :" dt1 "Au :" dt2
    QString periodCaption = QStringLiteral("Du :");
    std::vector<Line> headerLines; // under the title
    std::vector<Column> columns;
    double points = 10; // the size of the lines' texts and the column headers
    bool columnHeader = true;
    QColor columnHeaderColor = QColor(211, 211, 211);
    std::optional<Block> master; // the report's master: its rows in the detail band
    bool printIfEmpty = true;
    std::vector<Block> blocks; // sub-details, in order
    bool masterFirst = false;  // the master's row (a caption) prints above its blocks, not under them
    std::vector<Line> detail;  // the detail band (once when there is no master)
    QColor detailColor;
    std::vector<Line> closing; // the summary band
    // Totals carried from page to page ("Report :"): the column and the expression summed over
    // the master's printed rows; shown from page 2 on.
    std::vector<Cell> carried;
    QString carriedCaption = QStringLiteral("Report :");
};

// Puts shared state back when the scope ends, whatever happens (a failure while putting it
// back is not allowed to hide the first one).
template <class F> class RestoreOnExit {
public:
    explicit RestoreOnExit(F f) : f_(std::move(f)) { }
    ~RestoreOnExit()
    {
        try {
            f_();
        } catch (...) { }
    }
    RestoreOnExit(const RestoreOnExit &) = delete;
    RestoreOnExit &operator=(const RestoreOnExit &) = delete;

private:
    F f_;
};

// ---- A report form ----
class ReportForm {
public:
    explicit ReportForm(gc::core::TData1 &data);
    virtual ~ReportForm();
    ReportForm(const ReportForm &) = delete;
    ReportForm &operator=(const ReportForm &) = delete;

    gc::core::TData1 &data;

    // A query of the form on the folder database, read in the form's read-only transaction.
    gc::db::Dataset &query(const QString &name, const QString &sql);
    gc::db::Dataset *findQuery(const QString &name) const;
    void closeQueries();

    // What the report's expressions call `name`; a shared dataset keeps its filter and order.
    gc::report::ReportData &dataOf(gc::db::Dataset &dataset, const QString &name = {});
    gc::report::ReportData *findData(const QString &name) const;
    // Rows the form computed itself, which blocks and expressions may name like a dataset.
    void addRows(gc::report::ReportData &rows);

    // Builds `report` from `spec` (the report is empty before).
    void build(Report &report, const ListSpec &spec);

    // The period, options and title labels of the company header; absent labels are ignored.
    void setLabel(Report &report, const QString &item, const QString &text);
    void setPeriod(Report &report, const QDate &from, const QDate &to);

    gc::db::Transaction &transaction() { return *tx_; }

protected:
    std::unique_ptr<gc::db::Transaction> tx_;
    std::vector<std::unique_ptr<gc::db::Dataset>> queries_;
    std::map<QString, std::unique_ptr<gc::report::DatasetData>> data_;
    std::map<QString, gc::report::ReportData *> ownRows_;
    // Running sums of the carried totals, per report.
    std::map<Report *, std::vector<gc::Money>> carried_;
};

// ---- The company header ----
// Adds the header (picture, name, activity and capital lines, rules, title, period labels) at
// the top of `band` by the company record's rules, and returns the height it takes.
int addCompanyHeader(Report &report, gc::report::Band &band, gc::core::TData1 &data, const ListSpec &spec, int width);
// The picture file of a letterhead model, or empty: LOGO.JPG below 3, LOGO1.JPG for 3, LOGO2.JPG for 4.
QString logoFile(int model);

// The choices of the period dialog that restrict a report, as its header prints them beside the
// period ("Livrés", "Non Livrés", "Facturées", "Versement", joined by " - "): the delivery choice
// (0 every document, 1 delivered, 2 not delivered), invoiced documents only, the "Versement"
// box. Empty when the report holds every document.
QString optionsText(int liv, bool invoiced, bool vers = false);

// A date as the filters and labels write it.
inline QString dateText(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace gc::reports
