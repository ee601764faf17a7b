/*
 * Edits the two family lists side by side, each with its own grid and navigator over a shared
 * dataset. The constructor attaches FAMILS1 and FAMILS2 when the data module exists; otherwise the
 * controls stay without a source. Closing goes through postFamilies, so a row still being edited
 * is saved rather than left pending in the shared datasets.
 */
#include "masterdata/articles/tfm_find1.h"
#include "core/schema/columns.h"

#include "masterdata/masterdata_p.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/uicontrols.h"
#include "ui_tfm_find1.h"

namespace gc::masterdata {

using gc::core::Data1;

// Checks both lists because each can be in edit on its own. A list that is not in edit is left
// alone, so a second call posts nothing more.
void postFamilies()
{
    if (!gc::core::hasData1())
        return;
    gc::core::TData1 &d = Data1();
    for (gc::db::Dataset *f : {&d.FAMILS1, &d.FAMILS2})
        if (f->isEditing())
            f->post();
}

TFM_FIND1::TFM_FIND1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TFM_FIND1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, DBGrid1, DBGrid2, DBNavigator1, DBNavigator2, FermerBtn);
    setOkButton(FermerBtn, gc::ui::ModalResult::Ok);
    const int buttons = gc::ui::DBNavigator::First | gc::ui::DBNavigator::Prior | gc::ui::DBNavigator::Next
                        | gc::ui::DBNavigator::Last | gc::ui::DBNavigator::Insert | gc::ui::DBNavigator::Delete
                        | gc::ui::DBNavigator::Edit | gc::ui::DBNavigator::Post | gc::ui::DBNavigator::Cancel
                        | gc::ui::DBNavigator::Refresh;
    DBNavigator1->setVisibleButtons(buttons);
    DBNavigator2->setVisibleButtons(buttons);
    for (gc::ui::DataGrid *g : {DBGrid1, DBGrid2})
        g->setOptions(gc::ui::editingOptions());
    if (gc::core::hasData1()) {
        gc::core::TData1 &d = Data1();
        DBGrid1->setDataSource(&d.S_FAMILS1);
        DBGrid1->addColumn(tbl::ArtFamils1::Famils1Nom).setTitle(QStringLiteral("NOM FAMILLE"));
        DBGrid2->setDataSource(&d.S_FAMILS2);
        DBGrid2->addColumn(tbl::ArtFamils2::Famils2Nom).setTitle(QStringLiteral("NOM FAMILLE"));
        DBNavigator1->setDataSource(&d.S_FAMILS1);
        DBNavigator2->setDataSource(&d.S_FAMILS2);
    }
    // The handler captures nothing and calls the free function directly; FormClose leads to the
    // same posting for other callers.
    onClose = [](gc::ui::Form &) { postFamilies(); };
}

TFM_FIND1::~TFM_FIND1() = default;

void TFM_FIND1::FormActivate()
{
    DBGrid1->applyFixedColor();
    DBGrid2->applyFixedColor();
    // Only the first list goes back to its top row; the second keeps its position.
    if (gc::core::hasData1() && Data1().FAMILS1.active() && !Data1().FAMILS1.isEmpty())
        Data1().FAMILS1.first();
    DBGrid1->view()->setFocus();
}

void TFM_FIND1::FormClose() { postFamilies(); }

} // namespace gc::masterdata
