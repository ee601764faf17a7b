/*
 * Runs the sheet label dialog: it writes the requested labels to a work table, reads them back
 * through a query and shows them as a report. The controls are gathered into one SheetLabels
 * request, and the core label functions do the writing. The order matters: the table is prepared
 * before writing and cleared only when the report and its query are finished.
 */
#include "masterdata/articles/tbardlg21.h"

#include "core/rules/labels.h"
#include "core/schema/columns.h"
#include "masterdata/masterdata_p.h"
#include "platform/hooks/guarded.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/uicontrols.h"
#include "printing/labels/tbarres21.h"
#include "ui_tbardlg21.h"

namespace gc::masterdata {

using gc::core::Data1;
using gc::db::Dataset;
using gc::db::Value;

TBarDLG21::TBarDLG21(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TBarDLG21>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, Colone, Ligne, Nombre, ArticleChoice, TicketChoice, OkBtn, AnnulBtn);
    setEnterButton(OkBtn);
    setCancelButton(AnnulBtn, gc::ui::ModalResult::Cancel);
    ArticleChoice->setItems({QStringLiteral("Article Séléctioné"), QStringLiteral("Tous les Articles")});
    ArticleChoice->setItemIndex(0);
    TicketChoice->setItems({QStringLiteral("Nombre"), QStringLiteral("Stock Disponible")});
    TicketChoice->setItemIndex(0);
    gc::ui::setClickHandler(OkBtn, [this] { gc::hooks::guarded([&] { OkBtnClick(); }); });
    onClose = [this](gc::ui::Form &) { FormClose(); };
}

TBarDLG21::~TBarDLG21() = default;

void TBarDLG21::FormActivate()
{
    Colone->setEnabled(true);
    Ligne->setEnabled(true);
    Ligne->setMaximum(gc::core::kLabelLines);
}

// Leaves the shared ARTICLES without a filter, whichever way the dialog closes, and closes BARRES
// if it is open.
void TBarDLG21::FormClose()
{
    if (!gc::core::hasData1())
        return;
    Dataset &a = Data1().ARTICLES;
    a.setFiltered(false);
    a.setFilter(QString());
    if (Data1().BARRES.active())
        Data1().BARRES.close();
}

void TBarDLG21::OkBtnClick()
{
    gc::core::TData1 &d = Data1();
    gc::core::prepareLabelTable(d);
    gc::core::SheetLabels request;
    request.allArticles = ArticleChoice->itemIndex() == 1;
    request.fromStock = TicketChoice->itemIndex() == 1;
    request.count = Nombre->value();
    // Column and line give the number of cells left blank ahead of the first label, for a sheet
    // already partly used.
    request.blanks = gc::core::labelBlankCells(Colone->value(), Ligne->value());
    gc::core::writeSheetLabels(d, request);

    // A local dataset, bound to this station's PC_NAME, feeds the report. It is declared outside
    // the block below so that the form using it is destroyed before the rows are closed.
    Dataset rows(QStringLiteral("BARRES"));
    rows.setConnection(&d.FBConnection1);
    rows.setSql(gc::core::labelRowsSql());
    rows.setParam(QStringLiteral("PC_NAME"), Value(d.pcName()));
    rows.open();
    {
        gc::printing::TBarres21 form(rows);
        Dataset &p = d.PARAMS;
        if (p.active() && !p.isEmpty())
            form.QuickRep1.printerIndex = int(F(p, tbl::Params::BarPrinter).asInteger());
        if (showLabels)
            showLabels(form);
        else
            form.QuickRep1.preview(this);
    }
    rows.close();
    gc::core::clearLabelTable(d);
    setModalResult(gc::ui::ModalResult::Ok);
}

} // namespace gc::masterdata
