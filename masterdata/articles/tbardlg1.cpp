/*
 * Builds the roll label dialog and turns the current ARTICLES row into a printed label. The
 * constructor fills the four choice groups and binds format and printer to PARAMS, while the code
 * and price choices live only in the dialog. OkBtnClick copies the article into an ArticleLabel,
 * hands it to a TBarres1 with the printer and the number of tickets, and shows the layout that
 * form returns. A pending change of PARAMS is posted after that.
 */
#include "masterdata/articles/tbardlg1.h"
#include "core/schema/columns.h"

#include "masterdata/masterdata_p.h"
#include "platform/hooks/guarded.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/uicontrols.h"
#include "printing/labels/tbarres1.h"
#include "ui_tbardlg1.h"

#include <QPrinterInfo>

namespace gc::masterdata {

using gc::core::Data1;
using gc::db::Dataset;

namespace {
constexpr int kMaxPrinters = 10;

// Reads one column of the current PARAMS row. A closed or empty table and an unknown column all
// give 0, so the caller cannot tell these from a stored 0.
int paramsInt(const char *column)
{
    Dataset &p = Data1().PARAMS;
    if (!p.active() || p.isEmpty())
        return 0;
    gc::db::Field *f = p.findField(QString::fromLatin1(column));
    return f ? int(f->asInteger()) : 0;
}
} // namespace

QStringList TBarDLG1::printerNames() { return QPrinterInfo::availablePrinterNames(); }

TBarDLG1::TBarDLG1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TBarDLG1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, Ticket, BAR_FORMAT, BAR_PRINTER, CodeChoice, PrixChoice, OkBtn, FermerBtn);
    setEnterButton(OkBtn);
    setCancelButton(FermerBtn, gc::ui::ModalResult::Cancel);
    if (gc::core::hasData1())
        setBoundSource(&Data1().S_PARAMS); // "Fermer (Esc)" cancels a pending change of the settings

    BAR_FORMAT->setItems(
        {QStringLiteral("Bobine 20 x 40"), QStringLiteral("Bobine 35 x 45"), QStringLiteral("Bobine 45 x 57")});
    BAR_FORMAT->setValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    CodeChoice->setItems({QStringLiteral("Code barre"), QStringLiteral("Reference")});
    CodeChoice->setItemIndex(0);
    PrixChoice->setItems(priceCaptions());
    PrixChoice->setItemIndex(0);
    // The first ten printers, a missing one ending the list.
    QStringList printers = printerNames().mid(0, kMaxPrinters);
    // The stored value is the position in the list, "0" for the first printer, not its name, so it
    // depends on the order in which the system lists the printers.
    QStringList values;
    for (int i = 0; i < printers.size(); ++i)
        values << QString::number(i);
    BAR_PRINTER->setItems(printers);
    BAR_PRINTER->setValues(values);
    if (gc::core::hasData1()) {
        BAR_FORMAT->bind(&Data1().S_PARAMS, tbl::Params::BarFormat);
        BAR_PRINTER->bind(&Data1().S_PARAMS, tbl::Params::BarPrinter);
    }
    gc::ui::setClickHandler(OkBtn, [this] { gc::hooks::guarded([&] { OkBtnClick(); }); });
}

TBarDLG1::~TBarDLG1() = default;

void TBarDLG1::FormActivate() { }

void TBarDLG1::OkBtnClick()
{
    gc::core::TData1 &d = Data1();
    Dataset &a = d.ARTICLES;
    if (!a.active() || a.isEmpty())
        return;
    gc::printing::TBarres1 form;
    gc::printing::ArticleLabel label;
    label.company = gc::core::Company(d).companyName();
    label.design = F(a, tbl::Articles::Design).asString();
    label.design3 = F(a, "DESIGN3").asString();
    // The code exactly as stored: a scanner gives back what the scan rules compare.
    label.code = F(a, CodeChoice->itemIndex() == 1 ? tbl::Articles::Refer : tbl::Articles::Barres).asString();
    // The item index is zero-based and the columns start at PRIX1: index 2 reads PRIX3. With no
    // item chosen, -1 becomes 0 and the clamp raises it to 1.
    const int level = std::clamp(PrixChoice->itemIndex() + 1, 1, 4);
    label.price = F(a, QStringLiteral("PRIX%1").arg(level).toLatin1().constData()).asMoney();
    form.setArticle(label);
    form.setPrinter(paramsInt(tbl::Params::BarPrinter), Ticket->value());
    // A null layout shows nothing, yet the settings below are still posted.
    if (gc::report::Report *layout = form.layout(paramsInt(tbl::Params::BarFormat))) {
        if (showLabels)
            showLabels(form, *layout);
        else
            layout->preview(this);
    }
    if (d.PARAMS.isEditing())
        d.PARAMS.post();
}

} // namespace gc::masterdata
