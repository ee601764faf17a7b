// The counter ticket's printing: the form the company's model and copy settings choose, and its run.
#include "printing/notes/counterprinting.h"

#include "printing/frame/documentform.h"

namespace gc::printing {

// A copy number with no branch leaves `report` empty while `form` is already set (model 1, copy 3
// after a confirmation gives TDet11 and no report), so callers must test `report`, not `form`.
CounterPrint counterTicketPrint(int model, int copy, bool fromList)
{
    CounterPrint p;
    if (model == 3 || model == 4) {
        p.form = model == 3 ? QStringLiteral("TDet31") : QStringLiteral("TDet41");
        if (copy == 1) {
            p.report = QStringLiteral("QuickRep1");
            p.preview = fromList;
        } else if (copy == 2) {
            p.report = QStringLiteral("QuickRep2");
        }
    } else if (model == 5 && fromList) {
        // From the list, model 5 gets neither form nor report; after a confirmation it falls
        // through to TDet11 like the other models.
        return {};
    } else {
        p.form = QStringLiteral("TDet11");
        if (copy == 1) {
            p.report = QStringLiteral("QuickRep1");
            p.preview = true;
        } else if (copy == 2) {
            p.report = QStringLiteral("QuickRep80A");
            p.preview = fromList;
        } else if (copy == 3 && fromList) {
            p.report = QStringLiteral("QuickRep80B");
            p.preview = true;
        }
    }
    return p;
}

void runCounterForm(core::TData1 &data, const QString &form, const QString &report, bool preview, QWidget *parent)
{
    auto f = createDocumentForm(form, data, report);
    if (!f)
        return;
    // The form must be prepared before either output. An uncreated form ends the run silently
    // above.
    f->prepare();
    if (preview)
        f->preview(parent);
    else
        f->print();
}

} // namespace gc::printing
