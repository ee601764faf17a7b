/*
 * Stacks a text field over two grids, each reachable by member or by object name.
 */
#include "mainwindow/shells/tbcm_tab1.h"

#include "mainwindow/shells/shellform.h"

namespace gc::shells {

TBCM_TAB1::TBCM_TAB1(QWidget *parent) : gc::ui::Form(parent)
{
    auto *layout = shellLayout(this, "BCM_TAB1");
    Edit1 = addNamed<QLineEdit>(layout, "Edit1");
    // Call order is screen order, since addNamed appends at the bottom.
    MaitreGrid = addNamed<gc::ui::DataGrid>(layout, "MaitreGrid");
    LignesGrid = addNamed<gc::ui::DataGrid>(layout, "LignesGrid");
}

} // namespace gc::shells
