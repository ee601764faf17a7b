/*
 * Lays a report's bands out into pages and hands those pages to a PDF, a sheet, a printer or the
 * preview window. An operation builds a Layout, whose run() refills the report's page list: it
 * walks the master's rows and sends bands through printBand(), and place() has the items record
 * drawing operations through the PrintContext calls. A vertical cursor decides where a band goes
 * and when a page or column ends. Texts holding the page count's mark are noted on the way and
 * filled in at the end. The pages stay in the report until the next pass clears them or the
 * preview takes them.
 */
#include "platform/report/report.h"

#include "platform/report/output.h"
#include "platform/report/pagexlsx.h"
#include "platform/report/preview.h"
#include "platform/report/reportdata.h"

#include <QPrinter>
#include <cmath>
#include <limits>
#include <utility>

namespace gc::report {

namespace {
// Slack for comparing heights in pixels: a band that exactly fills the space left must not move to
// the next page over a rounding error.
constexpr double Epsilon = 0.01;
// A quarter of the largest double, so that adding band heights to a position still gives a finite
// number.
constexpr double Unlimited = std::numeric_limits<double>::max() / 4;

// Depth first: the band itself, then its header, footer and child with whatever hangs from them. A
// null band ends the recursion, so callers need not test for absent parts.
void forEachBand(Band *b, const std::function<void(Band &)> &fn)
{
    if (!b)
        return;
    fn(*b);
    forEachBand(b->header(), fn);
    forEachBand(b->footer(), fn);
    forEachBand(b->child(), fn);
}
// One setting for the whole program. A Layout reads it once when it is built, so a change takes
// effect from the next pass.
ItemRecords itemRecords_ = ItemRecords::EveryPass;
} // namespace

void setItemRecords(ItemRecords records) { itemRecords_ = records; }
ItemRecords itemRecords() { return itemRecords_; }

// One pass: lays the bands out page by page and records what the pages show.
class Report::Layout : public PrintContext {
public:
    Layout(Report &r, PassKind kind) : r_(r), kind_(kind) { }

    Report &report() override { return r_; }
    PassKind pass() const override { return kind_; }
    bool exporting() const override { return kind_ == PassKind::Export; }
    int pageNumber() const override { return r_.pageNumber_; }

    // Operations are made in place on the page: a drawing operation is a large record.
    void text(const QRectF &rect, const QString &line, const QFont &font, int alignment, const QColor &color,
              int shrunkFrom) override
    {
        // A page holds thousands of texts in a handful of colours: they share their pen.
        if (!textPenMade_ || color != textPenColor_) {
            textPen_ = QPen(color);
            textPenColor_ = color;
            textPenMade_ = true;
        }
        std::vector<DrawOp> &ops = page().ops;
        // The pen is copied into the operation, but Qt shares its data between copies until one of
        // them is modified.
        ops.emplace_back(rect, line, font, alignment, shrunkFrom, textPen_);
        if (line.contains(QChar(PageCountMark)))
            markedOps_.push_back({r_.pages_.size() - 1, ops.size() - 1});
    }
    void line(const QLineF &l, const QPen &pen) override
    {
        DrawOp &op = page().ops.emplace_back();
        op.kind = DrawOp::Line;
        op.pen = pen;
        auto shape = std::make_shared<DrawOp::Shape>();
        shape->line = l;
        op.shape = std::move(shape);
    }
    void rect(const QRectF &rect, const QPen &pen, const QBrush &brush) override
    {
        DrawOp &op = page().ops.emplace_back();
        op.kind = DrawOp::Rect;
        op.rect = rect;
        op.pen = pen;
        // A list shades row after row with one brush: its rectangles share their shape.
        if (!rectShape_ || rectShape_->brush != brush) {
            // A new shape replaces the old one instead of being changed in place, because
            // rectangles already recorded still point to the old one.
            auto shape = std::make_shared<DrawOp::Shape>();
            shape->brush = brush;
            rectShape_ = std::move(shape);
        }
        op.shape = rectShape_;
    }
    void image(const QRectF &rect, const QImage &img) override
    {
        DrawOp &op = page().ops.emplace_back();
        op.kind = DrawOp::Image;
        op.rect = rect;
        auto shape = std::make_shared<DrawOp::Shape>();
        shape->image = img;
        op.shape = std::move(shape);
    }
    void drawing(const QRectF &rect, DeviceDrawing draw) override
    {
        DrawOp &op = page().ops.emplace_back();
        op.kind = DrawOp::Drawing;
        op.rect = rect;
        auto shape = std::make_shared<DrawOp::Shape>();
        shape->drawing = std::move(draw);
        op.shape = std::move(shape);
    }
    void record(const QString &name, const QString &kind, const QRectF &rect, const QString &text) override
    {
        // bandIndex_ is set only while place() runs with recording on; at other times there is no
        // band to attach the item to.
        if (bandIndex_ < 0)
            return;
        auto &items = page().bands[bandIndex_].items;
        // The last member, the whole text, starts empty; recordWhole() fills it for the item
        // recorded last, so it must be called after record().
        items.push_back({name, kind, rect, text, {}});
        if (text.contains(QChar(PageCountMark)))
            markedItems_.push_back({r_.pages_.size() - 1, std::size_t(bandIndex_), items.size() - 1});
    }
    bool recording() const override { return bandIndex_ >= 0; }
    void recordWhole(const QString &text) override
    {
        if (bandIndex_ >= 0 && !page().bands[bandIndex_].items.empty())
            page().bands[bandIndex_].items.back().whole = text;
    }

    void run()
    {
        // State left by the previous pass goes first, so that the events below already see this
        // pass's kind and number.
        r_.pages_.clear();
        r_.pageNumber_ = 0;
        r_.pass_ = kind_;
        ++r_.passCount_;
        // Expressions are collected and items prepared before beforePrint runs, so an item added
        // by that event is neither collected nor prepared in this pass.
        collectExpressions();
        for (Band *b : r_.bandsInOrder())
            for (const auto &it : b->items())
                it->prepare(r_);
        if (r_.beforePrint)
            r_.beforePrint(r_);

        ReportData *master = r_.master;
        if (master) {
            master->first();
            // Leaves the page list empty, which printTo() checks for. With printIfEmpty an empty
            // master still gets a page with its header, title, summary and footer, but no group or
            // detail, since the loop below is not entered.
            if (master->eof() && !r_.printIfEmpty)
                return;
        }
        startPage();
        if (master) {
            bool firstRow = true;
            while (!master->eof()) {
                if (firstRow)
                    openGroups(0);
                firstRow = false;
                printRow();
                master->next();
                // Groups can be compared only after the master has moved. With groups region (0)
                // and client (1), a new client closes and opens 1 alone; a new region closes 1
                // then 0 and opens 0 then 1.
                if (master->eof())
                    closeGroups(0);
                else if (int changed = changedGroup(); changed >= 0) {
                    closeGroups(changed);
                    openGroups(changed);
                }
            }
        } else {
            printRow();
        }
        // The summary may itself start a page, so the last page is known only after it;
        // endPage(true) has to follow.
        if (Band *s = r_.band(BandKind::Summary))
            printBand(*s);
        endPage(true);
        // Must come after the last footer, which may hold the page count's mark too.
        resolvePageCount();
    }

private:
    Page &page() { return r_.pages_.back(); }

    // Keeps bare pointers to the expression items so that printBand() need not search the bands
    // for each row; the items must stay alive for the whole pass.
    void collectExpressions()
    {
        exprs_.clear();
        for (Band *b : r_.bandsInOrder())
            for (const auto &it : b->items())
                if (auto *e = dynamic_cast<ExprText *>(it.get()))
                    exprs_.push_back(e);
    }

    double leftPx() const { return mmToPx(r_.page.leftMm); }
    double bodyWidth() const { return mmToPx(r_.page.paperMm.width() - r_.page.leftMm - r_.page.rightMm); }
    // The gaps come off the body width before it is divided: 190 mm with 2 columns and a 10 mm gap
    // gives 90 mm each. Fewer than one column counts as one, which also avoids a division by zero.
    double columnWidth() const
    {
        const int n = std::max(1, r_.page.columns);
        return (bodyWidth() - mmToPx(r_.page.columnGapMm) * (n - 1)) / n;
    }

    // Height kept free at the bottom of the body, taken from the declared heights of the page
    // footer and its child. A disabled footer reserves nothing, even when its child is enabled.
    int footerReserve() const
    {
        Band *f = r_.band(BandKind::PageFooter);
        if (!f || !f->enabled)
            return 0;
        int h = std::max(0, f->height);
        if (Band *c = f->child(); c && c->enabled)
            h += std::max(0, c->height);
        return h;
    }

    // Adds the page before calling onStartPage, then reckons the positions, so margins or footer
    // heights changed by that event count for this page.
    void startPage()
    {
        ++r_.pageNumber_;
        Page p;
        // Pages of a report look alike: room for as much as the page before held saves
        // growing the lists operation by operation (a drawing operation is a large record).
        if (!r_.pages_.empty()) {
            p.ops.reserve(r_.pages_.back().ops.size());
            p.bands.reserve(r_.pages_.back().bands.size());
        }
        p.number = r_.pageNumber_;
        p.sizeMm = r_.page.paperMm;
        p.sizePx = QSizeF(mmToPx(p.sizeMm.width()), mmToPx(p.sizeMm.height()));
        r_.pages_.push_back(std::move(p));
        if (r_.onStartPage)
            r_.onStartPage(r_, r_.pageNumber_);

        pageBottom_ = r_.page.lengthFitsContent ? Unlimited : mmToPx(r_.page.paperMm.height() - r_.page.bottomMm);
        bodyBottom_ = pageBottom_ - footerReserve();
        cur_ = mmToPx(r_.page.topMm);
        // Turns page breaks off while the fixed bands print: a header too tall for the page would
        // otherwise call newPage(), which prints the header again, without end.
        inFrame_ = true;
        if (Band *h = r_.band(BandKind::PageHeader); h && (r_.pageNumber_ > 1 || r_.firstPageHeader))
            printBand(*h);
        if (Band *t = r_.band(BandKind::Title); t && r_.pageNumber_ == 1)
            printBand(*t);
        if (Band *c = r_.band(BandKind::ColumnHeader))
            printBand(*c);
        inFrame_ = false;
        // The body begins where the headers ended. bodyTop_ tells whether something has been
        // printed on the page yet; columnTop_ is where the next column starts.
        bodyTop_ = columnTop_ = cur_;
        column_ = 0;
    }

    // Prints the footer and, when the page length follows the content, trims the page. In that
    // mode printBand() does not anchor the footer, so cur_ stands just below it and the bottom
    // margin is all that remains to add.
    void endPage(bool last)
    {
        Band *f = r_.band(BandKind::PageFooter);
        inFrame_ = true;
        if (f && (!last || r_.lastPageFooter))
            printBand(*f);
        inFrame_ = false;
        if (r_.page.lengthFitsContent) {
            Page &p = page();
            p.sizePx.setHeight(cur_ + mmToPx(r_.page.bottomMm));
            p.sizeMm.setHeight(pxToMm(p.sizePx.height()));
        }
    }

    // Called from inside printBand(), which it enters again for the footer and headers. It is
    // reached only with inFrame_ false, so startPage() leaving it false suits the band that was
    // waiting.
    void newPage()
    {
        endPage(false);
        startPage();
    }

    // The declared height is a minimum that printable items can stretch: a band of 20 with an item
    // at top 5 needing 30 becomes 35. A declared height of zero or less gives 0 whatever the items
    // need.
    int bandHeight(Band &b)
    {
        if (b.height <= 0)
            return 0;
        int h = b.height;
        for (const auto &it : b.items())
            if (it->isPrintable())
                h = std::max(h, it->top + it->neededHeight(r_));
        return h;
    }

    bool fits(double h) const { return cur_ + h <= bodyBottom_ + Epsilon; }

    // Takes one band through its events, its place on the page, its sums and its child, in that
    // order. A disabled or refused band takes its child with it. A band of height 0 draws nothing,
    // yet its sums, afterPrint and child still run.
    void printBand(Band &b)
    {
        if (!b.enabled)
            return;
        bool print = true;
        // Rounded down to whole pixels after adding the slack: 99.995 left counts as 100. Fixed
        // bands get 0, as they take no part in the body's flow.
        r_.spaceLeft_ = inFrame_ ? 0 : std::max(0, int(std::floor(bodyBottom_ - cur_ + Epsilon)));
        if (b.beforePrint)
            b.beforePrint(b, print);
        if (!print) {
            b.printedHeight_ = 0;
            if (b.afterPrint)
                b.afterPrint(b, false);
            return;
        }
        // Measured after beforePrint, which may have changed the height or the items.
        double h = bandHeight(b);
        const bool columnar = b.kind() == BandKind::Detail && r_.page.columns > 1;
        // Placed upward from the page bottom, leaving room for the child: with the bottom at 1000,
        // a footer of 40 and a child of 20, the footer starts at 940 and the child follows at 980.
        if (b.kind() == BandKind::PageFooter && !r_.page.lengthFitsContent) {
            const Band *c = b.child();
            cur_ = pageBottom_ - h - (c && c->enabled ? std::max(0, c->height) : 0);
        } else if (h > 0 && !inFrame_) {
            // A forced break is skipped while the body is still empty, otherwise it would leave a
            // page holding only headers.
            if (b.forceNewPage && cur_ > bodyTop_ + Epsilon)
                newPage();
            // Only the detail flows from column to column; other bands go straight to a new page,
            // as does a detail that has used the last column.
            if (!fits(h)) {
                if (columnar && column_ + 1 < r_.page.columns) {
                    ++column_;
                    cur_ = columnTop_;
                } else {
                    newPage();
                }
            }
            // Still too tall at the top of a fresh page or column: the band is cut to what is
            // left, as another break would gain nothing.
            if (!fits(h))
                h = std::max(0.0, bodyBottom_ - cur_);
        }
        // Sums are updated after a page break but before the band is drawn: the footer of the page
        // just closed leaves this row out, while the band itself shows it included. An expression
        // without a master band counts the detail band.
        Band *const detail = r_.band(BandKind::Detail);
        for (ExprText *e : exprs_) {
            Band *m = e->master ? e->master : detail;
            if (m == &b && e->hasAggregate())
                e->accumulate(r_);
        }
        if (h > 0) {
            double x = leftPx();
            double w = bodyWidth();
            if (columnar) {
                // Columns are one width plus one gap apart: with 90 mm columns and a 10 mm gap,
                // column 1 starts 100 mm to the right of column 0.
                w = columnWidth();
                x += column_ * (w + mmToPx(r_.page.columnGapMm));
            }
            place(b, QRectF(x, cur_, w, h));
            cur_ += h;
        }
        // Resets only after the items have been drawn, so a group footer shows its total and the
        // next group starts afresh.
        for (const auto &it : b.items())
            if (auto *e = dynamic_cast<ExprText *>(it.get()); e && e->resetAfterPrint)
                e->reset();
        b.printedHeight_ = int(h);
        if (b.afterPrint)
            b.afterPrint(b, true);
        // The child goes through the same steps as a band of its own, so it can land on the next
        // page while its parent stays on this one.
        if (Band *c = b.child())
            printBand(*c);
    }

    // Records the background, then the items, then the frame, so that the operations stand in that
    // order on the page.
    void place(Band &b, const QRectF &r)
    {
        // The band's record must exist before its items print, since record() files them under
        // bandIndex_.
        if (records_) {
            page().bands.push_back({b.kind(), b.name, r, {}});
            page().bands.back().items.reserve(b.items().size());
            bandIndex_ = int(page().bands.size()) - 1;
        }
        if (b.color.isValid()) {
            // A list shades its rows, row after row in the same colour: they share their brush.
            if (b.color != bandBrush_.color() || bandBrush_.style() != Qt::SolidPattern)
                bandBrush_ = QBrush(b.color);
            rect(r, Qt::NoPen, bandBrush_);
        }
        for (const auto &it : b.items())
            it->print(*this, r.topLeft());
        if (b.frame.any()) {
            const QPen pen(b.frame.color, b.frame.width);
            if (b.frame.top)
                line(QLineF(r.topLeft(), r.topRight()), pen);
            if (b.frame.bottom)
                line(QLineF(r.bottomLeft(), r.bottomRight()), pen);
            if (b.frame.left)
                line(QLineF(r.topLeft(), r.bottomLeft()), pen);
            if (b.frame.right)
                line(QLineF(r.topRight(), r.bottomRight()), pen);
        }
        // Closes the recording; the next band sets its own index.
        bandIndex_ = -1;
    }

    void printRow()
    {
        Band *d = r_.band(BandKind::Detail);
        const bool detailFirst = r_.rowOrder == RowOrder::DetailFirst;
        if (d && detailFirst)
            printBand(*d);
        for (const auto &s : r_.subDetails_)
            printSubDetail(*s);
        if (d && !detailFirst)
            printBand(*d);
    }

    // Rewinds the dataset for each master row, which lets a linked dataset choose the rows of the
    // current master row. An empty one prints nothing, header and footer included, unless
    // printIfEmpty is set.
    void printSubDetail(Band &s)
    {
        if (!s.enabled || !s.data)
            return;
        ReportData &d = *s.data;
        d.first();
        if (d.eof() && !s.printIfEmpty)
            return;
        if (Band *h = s.header())
            printBand(*h);
        if (d.eof()) {
            printBand(s); // one empty line: its data texts find no row
        } else {
            for (; !d.eof(); d.next())
                printBand(s);
        }
        // The footer prints with the dataset already at its end.
        if (Band *f = s.footer())
            printBand(*f);
    }

    Expression::Scope masterScope() const
    {
        Expression::Scope s;
        s.find = [this](const QString &n) { return r_.findData(n); };
        s.fallback = r_.master;
        return s;
    }

    // Notes the value of each group from this level inward before its header prints;
    // changedGroup() compares later rows with these values. Groups outside `from` keep theirs.
    // Only the master's loop calls this, so groups do not print without a master.
    void openGroups(int from)
    {
        groupValues_.resize(r_.groups_.size());
        for (int i = from; i < int(r_.groups_.size()); ++i) {
            groupValues_[i] = r_.groups_[i]->groupExpression().evaluate(masterScope());
            printBand(*r_.groups_[i]);
        }
    }

    // Innermost first, the reverse of openGroups(), so that inner totals stand above the outer
    // ones.
    void closeGroups(int from)
    {
        for (int i = int(r_.groups_.size()) - 1; i >= from; --i)
            if (Band *f = r_.groups_[i]->footer())
                printBand(*f);
    }

    // Gives the outermost group whose value differs, or -1. The search stops there because a
    // change at one level also restarts the groups inside it.
    int changedGroup() const
    {
        for (int i = 0; i < int(r_.groups_.size()); ++i)
            if (!(r_.groups_[i]->groupExpression().evaluate(masterScope()) == groupValues_[i]))
                return i;
        return -1;
    }

    // The texts that hold the page count's mark were noted as they were laid out: the pages
    // of a long list are not read through again for the few that do.
    void resolvePageCount()
    {
        const QString count = QString::number(r_.pages_.size());
        const QChar mark(PageCountMark);
        // Both lists hold indexes rather than pointers, as the vectors of pages, operations and
        // items may move their contents while they grow.
        for (const auto &[p, op] : markedOps_)
            r_.pages_[p].ops[op].text.replace(mark, count);
        for (const MarkedItem &m : markedItems_)
            r_.pages_[m.page].bands[m.band].items[m.item].text.replace(mark, count);
    }

    struct MarkedItem {
        std::size_t page, band, item;
    };

    Report &r_;
    PassKind kind_;
    std::vector<ExprText *> exprs_;
    std::vector<std::pair<std::size_t, std::size_t>> markedOps_; // page, operation
    std::vector<MarkedItem> markedItems_;
    QPen textPen_;
    // A default brush is black without a pattern, so place() compares the style as well as the
    // colour; otherwise a first black band would keep the empty brush.
    QBrush bandBrush_;
    std::shared_ptr<const DrawOp::Shape> rectShape_; // the shape of the rectangle drawn last
    QColor textPenColor_;
    // Needed for the first text, whose colour could equal the still unset textPenColor_.
    bool textPenMade_ = false;
    std::vector<db::Value> groupValues_;
    // Vertical positions in report pixels from the top of the page; cur_ is where the next band
    // goes.
    double cur_ = 0, bodyTop_ = 0, bodyBottom_ = 0, pageBottom_ = 0, columnTop_ = 0;
    int column_ = 0;
    bool inFrame_ = false;
    int bandIndex_ = -1; // the band whose items are being recorded; -1 none
    // Depends on kind_, which must stay declared above it because members are initialised in the
    // order of their declaration.
    const bool records_ = kind_ == PassKind::Export || itemRecords_ == ItemRecords::EveryPass;
};

Report::Report(QString name) : name(std::move(name)) { }
Report::~Report() = default;

// Throws on a second band of the same kind, since band(kind) could only ever find the first. The
// reference returned stays valid as more bands are added, because each band has its own
// allocation.
Band &Report::addBand(BandKind kind, QString name, int height)
{
    for (auto &b : bands_)
        if (b->kind() == kind)
            throw ReportError(QStringLiteral("Le rapport %1 a déjà une bande %2").arg(this->name, bandKindName(kind)));
    bands_.push_back(std::make_unique<Band>(kind, std::move(name), height));
    return *bands_.back();
}

// The dataset is not owned and must outlive the passes that read it.
Band &Report::addSubDetail(QString name, int height, ReportData *data)
{
    subDetails_.push_back(std::make_unique<Band>(BandKind::SubDetail, std::move(name), height));
    subDetails_.back()->data = data;
    return *subDetails_.back();
}

Band &Report::addGroup(QString name, int height, const QString &expression)
{
    auto g = std::make_unique<Band>(BandKind::GroupHeader, std::move(name), height);
    // Set before the group joins the list, so an expression that throws leaves the report
    // unchanged.
    g->setGroupExpression(expression);
    groups_.push_back(std::move(g));
    return *groups_.back();
}

void Report::addData(const ReportData *data) { extraData_.push_back(data); }

// Fixed bands, then groups, then sub-details, each with its attached bands. Searches by name
// follow this order, so the first of two equal names wins.
std::vector<Band *> Report::bandsInOrder() const
{
    std::vector<Band *> all;
    const auto add = [&all](Band &b) { all.push_back(&b); };
    for (const auto &b : bands_)
        forEachBand(b.get(), add);
    for (const auto &b : groups_)
        forEachBand(b.get(), add);
    for (const auto &b : subDetails_)
        forEachBand(b.get(), add);
    return all;
}

// Searches the fixed bands only; groups, sub-details and attached bands are found by name.
Band *Report::band(BandKind kind) const
{
    for (const auto &b : bands_)
        if (b->kind() == kind)
            return b.get();
    return nullptr;
}

Band *Report::band(const QString &n) const
{
    for (Band *b : bandsInOrder())
        if (b->name == n)
            return b;
    return nullptr;
}

Printable *Report::item(const QString &n) const
{
    for (Band *b : bandsInOrder())
        if (Printable *p = b->item(n))
            return p;
    return nullptr;
}

// The master comes first, then the sub-details' data, then the added datasets, so an earlier one
// hides a later one of the same name. Gives null when none matches.
const ReportData *Report::findData(const QString &n) const
{
    // Every field of every row asks: names of another length differ in any case, and the name
    // as written is compared before its case is folded.
    const auto same = [&n](const ReportData *d) {
        if (!d)
            return false;
        const QString name = d->name();
        return name.size() == n.size() && (name == n || name.compare(n, Qt::CaseInsensitive) == 0);
    };
    if (same(master))
        return master;
    for (const auto &s : subDetails_)
        if (same(s->data))
            return s->data;
    for (const ReportData *d : extraData_)
        if (same(d))
            return d;
    return nullptr;
}

// The reference is to the report's own list: the next pass refills it and a preview empties it.
const std::vector<Page> &Report::run(PassKind kind)
{
    Layout(*this, kind).run();
    return pages_;
}

void Report::prepare() { run(PassKind::Prepare); }

void Report::exportPdf(const QString &fileName)
{
    run(PassKind::Export);
    writePdf(pages_, fileName, displayTitle());
}

void Report::exportXlsx(const QString &fileName)
{
    run(PassKind::Export);
    writePagesXlsx(pages_, fileName, displayTitle());
}

// A pass without pages sends nothing to the printer and does not run afterPrint. A copy count of
// zero or less falls back to the report's own.
void Report::printTo(QPrinter &printer, int n)
{
    run(PassKind::Print);
    if (pages_.empty())
        return;
    printPages(pages_, printer, n > 0 ? n : copies);
    if (afterPrint)
        afterPrint(*this);
}

void Report::print()
{
    const auto printer = choosePrinter(printerIndex, printerName);
    printTo(*printer);
}

void Report::preview(QWidget *parent)
{
    PreviewSource source;
    source.title = displayTitle();
    source.copies = copies;
    source.printerIndex = printerIndex;
    source.printerName = printerName;
    source.maximized = previewMaximized;
    // The window holds the pass's pages, not a copy of them: a long list's pages are hundreds of
    // megabytes, a copy as much again and a second to make.
    source.pages = [this] {
        run(PassKind::Preview);
        return std::exchange(pages_, {});
    };
    source.print = [this](QPrinter &p, int n) { printTo(p, n); };
    source.exportPdf = [this](const QString &f) { exportPdf(f); };
    source.exportXlsx = [this](const QString &f) { exportXlsx(f); };
    // The callbacks hold `this`; exec() returns only when the window closes, so the report
    // outlives their use.
    PreviewDialog dialog(std::move(source), parent);
    dialog.exec();
}

// Items are found through their band; kept here so Band needs no source file of its own.
Printable *Band::item(const QString &n) const
{
    for (const auto &it : items_)
        if (it->name == n)
            return it.get();
    return nullptr;
}

// A second call destroys the former child, and references to it with it; the same holds for
// addHeader() and addFooter().
Band &Band::addChild(QString n, int h)
{
    child_ = std::make_unique<Band>(BandKind::Child, std::move(n), h);
    return *child_;
}

Band &Band::addHeader(QString n, int h)
{
    // The kind follows the owner: a sub-detail gets sub-detail parts, any other band gets group
    // parts.
    header_ = std::make_unique<Band>(kind_ == BandKind::SubDetail ? BandKind::SubDetailHeader : BandKind::GroupHeader,
                                     std::move(n), h);
    return *header_;
}

Band &Band::addFooter(QString n, int h)
{
    footer_ = std::make_unique<Band>(kind_ == BandKind::SubDetail ? BandKind::SubDetailFooter : BandKind::GroupFooter,
                                     std::move(n), h);
    return *footer_;
}

} // namespace gc::report
