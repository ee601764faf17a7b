#pragma once
// The work table of the sheet labels: one row per cell of the A4 sheet (4 columns of 11 cells,
// filled down then across), blank cells first. Each workstation writes and reads its own rows
// only (column PC_NAME), so two workstations printing labels at once do not mix.

#include "platform/base/money.h"

namespace gc::core {

class TData1;

constexpr int kLabelColumns = 4;
constexpr int kLabelLines = 11;
// The most cells one print writes to the work table.
constexpr int kMaxSheetLabels = 1000000;

// The cells left blank before the first label when printing starts at (column, line), both
// from 1; 0 outside the sheet.
int labelBlankCells(int column, int line);
// Labels for a stock: the stock rounded to the nearest whole number, halves to even; 0 when
// the stock is not positive.
int labelsForStock(const gc::Money &stock);

// Makes the work table ready: created when missing (with its workstation column and key, an
// older table is completed), then emptied of this workstation's rows.
void prepareLabelTable(TData1 &d);
// Empties this workstation's rows.
void clearLabelTable(TData1 &d);

struct SheetLabels {
    bool allArticles = false; // every article in stock, else the current article of ARTICLES
    bool fromStock = false;   // each article's own stock gives its number of labels
    int count = 1;            // else this number for each article
    int blanks = 0;           // blank cells before the first label
};
// Writes the rows of one print (after prepareLabelTable), all of them or none; the number of rows
// written. A print of more than kMaxSheetLabels cells is refused before anything is written.
int writeSheetLabels(TData1 &d, const SheetLabels &request);

// The SQL that reads this workstation's rows in cell order (parameter :PC_NAME).
QString labelRowsSql();

} // namespace gc::core
