/*
 * Edits the INV lines in a grid and then recalculates stock. run is the entry point and owns the
 * sequence: open the lines, show the grid, post a pending line, close, execute MAJ_STOCK_ALL. The
 * form itself neither opens nor closes INV, so showing it by other means leaves that to the
 * caller.
 */
#include "masterdata/articles/ttps1.h"
#include "core/schema/columns.h"

#include "masterdata/masterdata_p.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/uicontrols.h"
#include "ui_ttps1.h"

namespace gc::masterdata {

using gc::core::Data1;

TTPS1::TTPS1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TTPS1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, DBGrid1, FermerBtn);
    setCancelButton(FermerBtn);
    DBGrid1->setOptions(gc::ui::editingOptions());
    if (gc::core::hasData1()) {
        DBGrid1->setDataSource(&Data1().S_INV);
        addColumns(DBGrid1, {{tbl::Articles::Refer, nullptr},
                             {tbl::Articles::Design, nullptr},
                             {tbl::Articles::Qpc, nullptr},
                             {tbl::BonsLig::Colis, nullptr},
                             {tbl::BonsLig::Vrac, nullptr},
                             {tbl::BonsLig::Quantite, "Quantité"},
                             {tbl::BonsLig::Prix, nullptr},
                             {"MONT_HT", nullptr}});
        // The column is looked up by field name, so this must follow addColumns. The amount is
        // shown but cannot be typed.
        DBGrid1->columnByField(QStringLiteral("MONT_HT"))->setReadOnly(true);
    }
}

TTPS1::~TTPS1() = default;

void TTPS1::FormActivate()
{
    DBGrid1->applyFixedColor();
    if (!gc::core::hasData1())
        return;
    gc::core::TData1 &d = Data1();
    d.S_ARTICLES.setAutoEdit(true);
    d.ARTICLES.setIndexFieldNames(QStringLiteral("design"));
}

void TTPS1::run(QWidget *parent, const std::function<void(TTPS1 &)> &show)
{
    gc::core::TData1 &d = Data1();
    d.INV.open();
    {
        TTPS1 grid(parent);
        if (show)
            show(grid);
        else
            grid.showModal();
        // A line still in edit is posted before the close, so that the stock calculation below can
        // take it into account.
        if (d.INV.isEditing())
            d.INV.post();
    }
    d.INV.close();
    // Runs after each showing, whether or not a line was changed.
    d.MAJ_STOCK_ALL.execute();
}

} // namespace gc::masterdata
