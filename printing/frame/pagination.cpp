// How a form fills its pages: each line as tall as its designation wraps, the table closed at
// the foot of every page, the filler that strikes the empty space, and which pages end with the
// carried-forward total and which with the totals.
#include "core/schema/columns.h"
#include "platform/report/textlayout.h"
#include "printing/frame/documentform.h"

#include <algorithm>
#include <cmath>

namespace gc::printing {

using namespace gc::report;

namespace {

constexpr int Allowance = 83;    // the fill rules' margin allowance
constexpr int LinesPerPage = 25; // LineThresholds and RecordCount
constexpr int MaxGroups = 8;     // up to 200 lines

// The totals rows that print only when the document has the amount: its discounts and its
// stamp duty.
bool onlyWhenTaken(const QString &field)
{
    static const char *const fields[] = {"REMISE",          tbl::Bons::MontRemise, tbl::Bons::MontEscom,
                                         tbl::Bons::Escttc, "REMISE_PIED_TTC",     "REMISE_TOTALE_TTC",
                                         tbl::Bons::Timbre};
    for (const char *f : fields)
        if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// The filler's height before the pass, for the rules that know it then (the record count, the
// description's recordFill).
void DocumentForm::planFiller()
{
    if (spec_.recordFill) {
        const int n = lines_.active() ? lines_.recordCount() : 0;
        const int base =
            report_.pageHeightPx() - spec_.headerHeight - spec_.footerHeight - spec_.childHeight - usedHeight - 82;
        bool topEdge = true;
        fillerHeight = std::max(0, spec_.recordFill(n, base, topEdge));
        DetailBand1->frame.top = topEdge;
    } else if (spec_.fill == FillRule::RecordCount) {
        // Every line 21 pixels, 25 to a page: the filler is known before the pass.
        const int n = lines_.active() ? lines_.recordCount() : 0;
        const int base =
            report_.pageHeightPx() - spec_.headerHeight - spec_.footerHeight - spec_.childHeight - usedHeight - 82;
        int h = 0;
        if (n <= LinesPerPage)
            h = base - 21 * n;
        else if (n < LinesPerPage * MaxGroups) {
            const int k = (n - 1) / LinesPerPage;
            h = base - 21 * (n - LinesPerPage * k);
        }
        const bool closes = !(n > 0 && (n % LinesPerPage == 0 || n >= LinesPerPage * MaxGroups));
        if (!closes)
            h = 0;
        fillerHeight = std::max(0, h);
        // The filler closes the table of lines with its top edge, unless the lines end a page.
        DetailBand1->frame.top = closes;
    }
}

int DocumentForm::measure()
{
    if (!designation_ || lines_.isEmpty())
        return 0;
    // Measured as it prints: the designation's own text, box width and font.
    return lineCount(designation_->text(report_), designation_->font, designation_->width);
}

int DocumentForm::rowHeight(int n) const
{
    if (spec_.fill == FillRule::LineThresholds)
        return std::max(spec_.lineHeight, n > 1 ? 20 * n : 20);
    return std::max(spec_.lineHeight, n * 18 + 2);
}

bool DocumentForm::endsPage(int height) const
{
    // A roll has no page to end.
    if (report_.page.lengthFitsContent)
        return false;
    // The next line, measured like this one, either fits under it or starts the next page.
    const int next = lines_.recNo(); // 0-based index of the following row
    const gc::db::Field *f = designation_ ? lines_.findField(designation_->field) : nullptr;
    const QString t = f ? formatValue(lines_.valueAt(next, *f), designation_->mask) : QString();
    const int nextHeight = rowHeight(designation_ ? lineCount(t, designation_->font, designation_->width) : 0);
    int room = report_.spaceLeft();
    if (height > room) {
        // This line opens a page of its own: the room is the body of a fresh page.
        const PageSetup &pg = report_.page;
        room = int(std::floor(mmToPx(pg.paperMm.height() - pg.topMm - pg.bottomMm))) - PageHeaderBand2->height
               - PageFooterBand1->height - (ChildBand1 ? ChildBand1->height : 0);
    }
    return nextHeight > room - height;
}

void DocumentForm::onLineBefore(Band &band)
{
    const int n = measure();
    const bool last = !lines_.isEmpty() && lines_.recNo() >= lines_.recordCount();
    int ruleHeight = spec_.lineHeight;
    band.height = rowHeight(n);
    switch (spec_.fill) {
    case FillRule::PageCount:
        ruleHeight = n * 16 + 4;
        if (firstPass == 0) {
            lineTotal += n;
            usedHeight += n * 18 + 2;
        }
        break;
    case FillRule::LineThresholds:
        ruleHeight = n > 0 ? n * 21 : 19;
        if (last)
            ruleHeight -= 2;
        if (firstPass == 0) {
            lineTotal += n;
            usedHeight += n > 1 ? 20 * n : 20;
        }
        break;
    case FillRule::RecordCount:
    case FillRule::None: ruleHeight = band.height; break;
    }
    ruleHeight = std::min(std::max(ruleHeight, 0), band.height);
    for (PlacedColumn &p : placed_) {
        p.rule->height = ruleHeight;
        p.text->height = band.height - 2;
        p.text->top = 1;
    }
    // The wrapped lines of the designation share the row evenly: they print where they were counted.
    if (designation_)
        designation_->lineSpacing = n > 1 ? double(band.height - 2) / n : 0;
    lastRule_->height = ruleHeight;
    // The table is closed under the document's last line and under the last line of every page.
    band.frame.bottom = last || (!lines_.isEmpty() && endsPage(band.height));
    if (spec_.zebra)
        band.color = lines_.recNo() % 2 == 0 ? QColor(229, 229, 229) : QColor(Qt::white);
}

void DocumentForm::onStartPage(int page)
{
    pagesLaidOut_ = page;
    // The header prints the document's party: its rows as the document needs them.
    layoutParty();
    for (Printable *p : reportItems_)
        p->enabled = page > 1;
    if (spec_.pageLayout) {
        if (spec_.fill == FillRule::PageCount && firstPass == 0 && PP)
            PP->caption = QString::number(page);
        if (!layoutByPages(page))
            if (const std::optional<bool> last = spec_.pageLayout(lines_.active() ? lines_.recordCount() : 0, page))
                setLayout(*last);
        if (spec_.reportFollowsLayout)
            for (Printable *p : reportItems_)
                p->enabled = lastLayout_;
        return;
    }
    if (!layoutByPages(page))
        onStartPageRule(page);
    // "Report H.T :" may go with the totals instead of the page number.
    if (spec_.reportFollowsLayout)
        for (Printable *p : reportItems_)
            p->enabled = lastLayout_;
}

bool DocumentForm::layoutByPages(int page)
{
    // The page breaks do not depend on the footer's layout (the footer keeps its height), so the
    // pages of the prepare pass are the pages of the output.
    if (!spec_.carryByPages || preparedPages <= 0)
        return false;
    setLayout(page >= preparedPages);
    return true;
}

void DocumentForm::onStartPageRule(int page)
{
    switch (spec_.fill) {
    case FillRule::None:
        // The page count of the prepare pass, for the footer's "Page n / N".
        if (firstPass == 0 && PP)
            PP->caption = QString::number(page);
        setLayout(true);
        return;
    case FillRule::PageCount: {
        if (firstPass == 0 && PP)
            PP->caption = QString::number(page);
        const int pp = PP ? PP->caption.toInt() : page;
        setLayout(page >= pp);
        return;
    }
    case FillRule::LineThresholds:
    case FillRule::RecordCount: {
        const int n = spec_.fill == FillRule::RecordCount ? (lines_.active() ? lines_.recordCount() : 0) : lineTotal;
        if (n <= LinesPerPage) {
            setLayout(true);
        } else if (n <= LinesPerPage * MaxGroups) {
            const int k = (n - 1) / LinesPerPage;
            setLayout(page > k);
        }
        return;
    }
    }
}

void DocumentForm::setLayout(bool lastPage)
{
    lastLayout_ = lastPage;
    for (Printable *p : totalsItems_)
        p->enabled = lastPage;
    for (Printable *p : carriedItems_)
        p->enabled = !lastPage;
    int y = 2, rows = 0;
    const QString rate = stampRateText();
    for (auto &[row, items] : totalRows_) {
        // A row with no amount is not printed, nor a discount or a stamp duty the document does
        // not have ("Remise : 0.00").
        const gc::db::Value v = docData_.value(row->field);
        const bool shown =
            lastPage && holds(row->show) && !v.isNull() && !(onlyWhenTaken(row->field) && v.toMoney().isZero());
        for (Printable *p : items) {
            p->enabled = shown;
            p->top = y;
        }
        if (auto *caption = dynamic_cast<Label *>(items.front())) {
            QString text = row->caption;
            for (const auto &[w, c] : row->captions)
                if (holds(w)) {
                    text = c;
                    break;
                }
            caption->caption = text.replace(StampRateToken, rate);
        }
        if (shown) {
            y += 20;
            ++rows;
        }
    }
    totalsFrame_->enabled = lastPage ? rows > 0 : !carriedItems_.empty();
    int frame = rows * 21 + 6;
    for (const auto &[w, h] : spec_.totalsFrame)
        if (holds(w)) {
            frame = h;
            break;
        }
    // A described height never cuts off the rows the frame holds.
    if (rows > 0)
        frame = std::max(frame, y + 2);
    totalsFrame_->height = lastPage ? frame : spec_.carriedFrame;
    for (const ExtraItem &x : extraItems_) {
        x.item->enabled = extraShown(*x.extra, lastPage) && holds(x.extra->show);
        if (auto *caption = dynamic_cast<Label *>(x.item);
            caption && !x.value && x.extra->caption.contains(StampRateToken))
            caption->caption = QString(x.extra->caption).replace(StampRateToken, rate);
    }
}

void DocumentForm::onFillerBefore(Band &band)
{
    // Never more than the page has left: the filler must not push a page of its own.
    band.height = std::min(fillerHeight, report_.spaceLeft());
    const int inset = spec_.fill == FillRule::RecordCount ? 2 : 3;
    diagonal_->height = std::max(0, band.height - inset);
    diagonal_->enabled = band.height > inset;
    for (PlacedColumn &p : placed_)
        if (p.fillerRule)
            p.fillerRule->height = diagonal_->height;
    if (lastFillerRule_)
        lastFillerRule_->height = diagonal_->height;
}

void DocumentForm::onFillerAfter()
{
    const int page = report_.pageNumber();
    const int reportHeight = report_.pageHeightPx();
    switch (spec_.fill) {
    case FillRule::None:
    case FillRule::RecordCount: break;
    case FillRule::PageCount: {
        const int pp = PP ? PP->caption.toInt() : 1;
        int h;
        if (pp <= 1)
            h = reportHeight - spec_.headerHeight - spec_.footerHeight - usedHeight - Allowance;
        else if (page < pp)
            h = 0;
        else
            h = pp * 500 - usedHeight;
        fillerHeight = std::max(0, h);
        break;
    }
    case FillRule::LineThresholds: {
        const int base =
            reportHeight - spec_.headerHeight - spec_.footerHeight - spec_.childHeight - usedHeight - Allowance;
        if (lineTotal <= LinesPerPage) {
            fillerHeight = std::max(0, base);
        } else if (lineTotal <= LinesPerPage * MaxGroups) {
            const int k = (lineTotal - 1) / LinesPerPage;
            fillerHeight = page > k ? std::max(0, base + 500 * k) : 0;
        }
        break;
    }
    }
    firstPass = 1;
}

} // namespace gc::printing
