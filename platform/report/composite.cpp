/*
 * Chains the pages of several reports into one document. run() does the work for the preview and
 * the exports, repeating each report's pass at every call, while print and printTo go straight to
 * the first report. The reports are held as plain pointers and not owned, so they must outlive the
 * composite's use of them.
 */
#include "platform/report/composite.h"

#include "platform/report/output.h"
#include "platform/report/pagexlsx.h"
#include "platform/report/preview.h"

#include <QPrinter>

namespace gc::report {

QString CompositeReport::displayTitle() const
{
    if (!title.isEmpty())
        return title;
    return reports_.empty() ? name : reports_.front()->displayTitle();
}

std::vector<Page> CompositeReport::run(PassKind kind)
{
    std::vector<Page> all;
    for (Report *r : reports_) {
        // The report numbers on from the pages before it, and alone again afterwards, however
        // its pass ends.
        struct NumberedOn {
            Report *r;
            ~NumberedOn() { r->firstPageNumber = 1; }
        } numbered {r};
        // With 3 pages already chained, the next report starts at 4.
        r->firstPageNumber = int(all.size()) + 1;
        const std::vector<Page> &pages = r->run(kind);
        all.insert(all.end(), pages.begin(), pages.end());
    }
    // Whatever numbers the reports gave their pages, the chain counts 1, 2, 3 without gaps.
    for (size_t i = 0; i < all.size(); ++i)
        all[i].number = int(i) + 1;
    return all;
}

void CompositeReport::prepare() { run(PassKind::Prepare); }

void CompositeReport::print()
{
    if (!reports_.empty())
        reports_.front()->print();
}

void CompositeReport::printTo(QPrinter &printer)
{
    if (!reports_.empty())
        reports_.front()->printTo(printer);
}

void CompositeReport::exportPdf(const QString &fileName) { writePdf(run(PassKind::Export), fileName, displayTitle()); }

void CompositeReport::preview(QWidget *parent)
{
    if (reports_.empty())
        return;
    PreviewSource source;
    source.title = displayTitle();
    source.copies = reports_.front()->copies;
    // The callbacks capture this object; exec() below blocks until the dialog closes, so they run
    // while this call is still in progress.
    source.pages = [this] { return run(PassKind::Preview); };
    source.print = [this](QPrinter &p, int n) { reports_.front()->printTo(p, n); };
    source.exportPdf = [this](const QString &f) { exportPdf(f); };
    source.exportXlsx = [this](const QString &f) { writePagesXlsx(run(PassKind::Export), f, displayTitle()); };
    PreviewDialog dialog(std::move(source), parent);
    dialog.exec();
}

} // namespace gc::report
