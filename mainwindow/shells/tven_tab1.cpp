/*
 * Builds the VEN_TAB1 form with a line edit above two data grids, and keeps all three in public
 * pointers for callers.
 */
#include "mainwindow/shells/tven_tab1.h"

#include "mainwindow/shells/shellform.h"

namespace gc::shells {

TVEN_TAB1::TVEN_TAB1(QWidget *parent) : gc::ui::Form(parent)
{
    auto *layout = shellLayout(this, "VEN_TAB1");
    edit1 = addNamed<QLineEdit>(layout, "edit1");
    MaitreGrid = addNamed<gc::ui::DataGrid>(layout, "MaitreGrid");
    LignesGrid = addNamed<gc::ui::DataGrid>(layout, "LignesGrid");
}

} // namespace gc::shells
