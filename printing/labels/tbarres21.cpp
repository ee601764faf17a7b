/*
 * Prints a dataset as a sheet of labels, one detail band per row, the page being divided into
 * equal cells by the column and line counts of the core rules. The constructor does all the work:
 * it wraps the rows in data_, binds the two texts to it and installs a handler that hides the
 * texts of blank rows. The items keep pointers to data_, which this object owns.
 */
#include "printing/labels/tbarres21.h"

#include "core/rules/labels.h"
#include "core/schema/columns.h"
#include "platform/base/money.h"
#include "platform/db/dataset.h"
#include "platform/report/band.h"
#include "platform/report/datasetdata.h"
#include "platform/report/items.h"
#include "platform/report/pagesetup.h"
#include "platform/report/textlayout.h"

namespace gc::printing {

using namespace gc::report;

TBarres21::TBarres21(gc::db::Dataset &rows) : data_(std::make_unique<DatasetData>(rows, QStringLiteral("BARRES")))
{
    Report &r = QuickRep1;
    r.page = PageSetup::a4();
    r.page.columns = gc::core::kLabelColumns;
    r.master = data_.get();
    r.printIfEmpty = false;
    // Whole-number division drops the remainder, so the cells together never exceed the page.
    const int cellWidth = r.pageWidthPx() / gc::core::kLabelColumns;
    const int cellHeight = r.pageHeightPx() / gc::core::kLabelLines;
    Band &b = r.addBand(BandKind::Detail, QStringLiteral("DetailBand1"), cellHeight);
    auto &text = b.add<DataText>(QStringLiteral("QRDBText1"), data_.get(), tbl::Barres::Barres);
    text.setGeometry(8, 8, cellWidth - 16, 40);
    text.font = reportFont(QStringLiteral("Arial"), 10, true);
    text.wordWrap = true;
    text.autoStretch = true;
    text.alignment = Qt::AlignHCenter | Qt::AlignTop;
    auto &caption = b.add<Label>(QStringLiteral("QRLabel1"), QStringLiteral("Prix :"));
    caption.setGeometry(8, cellHeight - 36, 44, 24);
    caption.font = reportFont(QStringLiteral("Arial"), 10);
    auto &price = b.add<DataText>(QStringLiteral("QRDBText2"), data_.get(), tbl::Barres::Prix);
    // Starts where the caption ends, at 8 + 44 = 52, and stops 8 pixels before the right edge of
    // the cell.
    price.setGeometry(52, cellHeight - 36, cellWidth - 60, 24);
    price.mask = gc::kAmountMask.toString() + QStringLiteral(" D.A");
    price.font = reportFont(QStringLiteral("Arial"), 11, true);
    price.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // A blank cell keeps its place on the sheet, without its texts.
    b.beforePrint = [this, &text, &caption, &price](Band &, bool &) {
        // The same three items serve all rows, so they are switched on as well as off here;
        // otherwise one blank row would hide the rows after it.
        const bool visible = data_->value(tbl::Barres::Visible).toInt() == 1;
        text.enabled = caption.enabled = price.enabled = visible;
    };
}

TBarres21::~TBarres21() = default;

} // namespace gc::printing
