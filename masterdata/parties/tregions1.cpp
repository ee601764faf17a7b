/*
 * Lets the user edit region names in a grid with a navigator. Both work on the data module's
 * S_REGIONS source, so a move or change made through one shows in the other. Without a data module
 * both stay unbound.
 */
#include "masterdata/parties/tregions1.h"
#include "core/schema/columns.h"

#include "masterdata/masterdata_p.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/theme.h"
#include "platform/ui/uicontrols.h"
#include "ui_tregions1.h"

namespace gc::masterdata {

TRegions1::TRegions1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TRegions1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, FermerBtn, DBGrid1, DBNavigator1);
    // Closing leaves the regions as the navigator left them.
    setButtonResult(FermerBtn, gc::ui::ModalResult::Cancel);
    setEscButton(FermerBtn);
    DBNavigator1->setVisibleButtons(gc::ui::DBNavigator::All);
    if (gc::core::hasData1()) {
        gc::core::TData1 &d = gc::core::Data1();
        // The order is set on the shared dataset, not on the grid, so it stays after this dialog
        // closes.
        d.REGIONS.setIndexFieldNames(tbl::Regions::Libelet);
        DBGrid1->setDataSource(&d.S_REGIONS);
        DBGrid1->addColumn(tbl::Regions::Libelet).setTitle(QStringLiteral("REGION"));
        DBGrid1->setOptions(gc::ui::editingOptions());
        DBNavigator1->setDataSource(&d.S_REGIONS);
    }
    DBGrid1->applyFixedColor();
    gc::ui::applyTheme(this);
}

TRegions1::~TRegions1() = default;

void TRegions1::FormActivate() { DBGrid1->applyFixedColor(); }

} // namespace gc::masterdata
