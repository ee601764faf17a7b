/*
 * Builds the PROD1 form and keeps its one data grid in Lignesgrid2 for callers.
 */
#include "mainwindow/shells/tprod1.h"

#include "mainwindow/shells/shellform.h"

namespace gc::shells {

TPROD1::TPROD1(QWidget *parent) : gc::ui::Form(parent)
{
    auto *layout = shellLayout(this, "PROD1");
    Lignesgrid2 = addNamed<gc::ui::DataGrid>(layout, "Lignesgrid2");
}

} // namespace gc::shells
