#include "platform/report/composite.h"

#include "platform/report/output.h"
#include "platform/report/pagexlsx.h"
#include "platform/report/preview.h"

#include <QPrinter>

namespace gc::report {

std::vector<Page> CompositeReport::run(PassKind kind)
{
    std::vector<Page> all;
    for (Report *r : reports_) {
        const std::vector<Page> &pages = r->run(kind);
        all.insert(all.end(), pages.begin(), pages.end());
    }
    for (size_t i = 0; i < all.size(); ++i)
        all[i].number = int(i) + 1;
    return all;
}

void CompositeReport::prepare()
{
    run(PassKind::Prepare);
}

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

void CompositeReport::exportPdf(const QString &fileName)
{
    writePdf(run(PassKind::Export), fileName, name);
}

void CompositeReport::preview(QWidget *parent)
{
    if (reports_.empty())
        return;
    PreviewSource source;
    source.title = name;
    source.copies = reports_.front()->copies;
    source.pages = [this] { return run(PassKind::Preview); };
    source.print = [this](QPrinter &p, int n) { reports_.front()->printTo(p, n); };
    source.exportPdf = [this](const QString &f) { exportPdf(f); };
    source.exportXlsx = [this](const QString &f) { writePagesXlsx(run(PassKind::Export), f, name); };
    PreviewDialog dialog(std::move(source), parent);
    dialog.exec();
}

} // namespace gc::report
