/*
 * Builds the PrnDlg11 form and keeps its one push button in PrButton for callers.
 */
#include "mainwindow/shells/tprndlg11.h"

#include "mainwindow/shells/shellform.h"

namespace gc::shells {

TPrnDlg11::TPrnDlg11(QWidget *parent) : gc::ui::Form(parent)
{
    auto *layout = shellLayout(this, "PrnDlg11");
    PrButton = addNamed<QPushButton>(layout, "PrButton");
}

} // namespace gc::shells
