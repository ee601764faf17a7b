// The drivers of the stock lists, the price offer and the receivables.

#include "reports/base/drivers.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/database/update.h"
#include "reports/base/trpt1.h"
#include "reports/statements/statements.h"
#include "reports/stock/offer.h"
#include "reports/stock/stock.h"

namespace gc::reports {

namespace {
// The context's hook, when set, stands in for the form's own modal loop. Either way the dialog's
// result comes back, and bs1Click compares it with Cancel.
int showModal(ReportContext &ctx, gc::ui::Form &form) { return ctx.showModal ? ctx.showModal(form) : form.showModal(); }
} // namespace

void S1Click(ReportContext &ctx)
{
    if (ctx.reset)
        ctx.reset();
    Tinvdiag1 dialog(*ctx.data, ctx.parent);
    // The dialog's own clock is replaced only when the context brings one, so an empty hook never
    // overwrites its default.
    if (ctx.today)
        dialog.today = ctx.today;
    showModal(ctx, dialog);
}

void S2Click(ReportContext &ctx)
{
    if (ctx.reset)
        ctx.reset();
    TInv21 form(*ctx.data);
    form.prepareCountSheet();
    // The count is dated 1 January of the fiscal year: 2024 prints 01/01/2024. The label must be
    // set before showReport, which outputs the form as it stands.
    form.setLabel(form.QuickRep0, QStringLiteral("LabelDate1"),
                  QStringLiteral("01/01/") + gc::core::Company(*ctx.data).fiscalYearText());
    showReport(form.QuickRep0);
}

void S4Click(ReportContext &ctx)
{
    if (ctx.reset)
        ctx.reset();
    TDiagFm1 dialog(*ctx.data, ctx.parent);
    showModal(ctx, dialog);
}

void JournaldesTrabsferinternes1Click(ReportContext &ctx)
{
    if (ctx.reset)
        ctx.reset();
    gc::db::Dataset &tiers = ctx.data->TIERS;
    tiers.setFilter(QStringLiteral("TR=%1").arg(code(ctx.data->CurrentTR)));
    tiers.setFiltered(true);
    if (!ctx.rpt1)
        return;
    // Every line of the period: the sales by article and the movements have no delivery or
    // invoice choice.
    HideChoices unused {ctx.rpt1->LIV, ctx.rpt1->FACT};
    showModal(ctx, *ctx.rpt1);
    // The result is kept for more than the Cancel test: showReport sends both reports to the
    // printer when it is 7 and previews them otherwise.
    const int result = ctx.rpt1->modalResult();
    if (result == gc::ui::ModalResult::Cancel)
        return;
    const QDate from = ctx.rpt1->dt1->date(), to = ctx.rpt1->dt2->date();
    TJ_Prod1 form(*ctx.data, !ctx.userType || ctx.userType() == gc::core::UserType::Administrator);
    gc::core::fillLineDates(ctx.data->FBConnection1);
    form.openSales(from, to);
    showReport(form.QuickRep1, result);
    gc::core::fillLineDates(ctx.data->FBConnection1);
    form.openMovements(from, to);
    showReport(form.QuickRep2, result);
}

void S3Click(ReportContext &ctx)
{
    if (ctx.reset)
        ctx.reset();
    TInv31 form(*ctx.data);
    form.open();
    showReport(form.QuickRep1);
}

void bs1Click(ReportContext &ctx)
{
    if (!ctx.rp21)
        return;
    const int year = gc::core::Company(*ctx.data).fiscalYear();
    const QDate today = ctx.today ? ctx.today() : QDate::currentDate();
    const bool secondHalf = today >= QDate(year, 1, 1);
    ctx.rp21->dt1->setDate(secondHalf ? QDate(year, 7, 1) : QDate(year, 1, 1));
    ctx.rp21->dt2->setDate(secondHalf ? QDate(year, 12, 31) : QDate(year, 6, 30));
    // The dates put in the dialog are only proposals. The form opens with those read back from it
    // afterwards, once Cancel has been ruled out.
    if (showModal(ctx, *ctx.rp21) == gc::ui::ModalResult::Cancel)
        return;
    TInv41 form(*ctx.data);
    form.open(ctx.rp21->dt1->date(), ctx.rp21->dt2->date());
    showReport(form.QuickRep2);
}

void E11Click(ReportContext &ctx)
{
    if (!ctx.rp1)
        return;
    // The reset is not run here but handed to the dialog, and only while it has no clearSearches
    // of its own, so repeated calls keep the first one.
    if (ctx.reset && !ctx.rp1->clearSearches)
        ctx.rp1->clearSearches = ctx.reset;
    showModal(ctx, *ctx.rp1);
}

void CrancesetDettes1Click(ReportContext &ctx)
{
    if (ctx.reset)
        ctx.reset();
    // No dialog is shown: the date is whatever its field holds now. Without a dialog the context's
    // date is used, then the system date.
    const QDate date = ctx.rp1 ? ctx.rp1->dt1->date() : (ctx.today ? ctx.today() : QDate::currentDate());
    previewDebtors(*ctx.data, date, Debtors::Global);
}

} // namespace gc::reports
