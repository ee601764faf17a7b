/*
 * Builds a text field above two grids, doing by hand what shellLayout and addNamed do elsewhere.
 */
#include "mainwindow/shells/tblv_tab1.h"

#include <QVBoxLayout>

namespace gc::shells {

TBLV_TAB1::TBLV_TAB1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("BLV_TAB1"));
    // Passing the form installs the layout on it, so no setLayout call is needed.
    auto *layout = new QVBoxLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    layout->addWidget(Edit1);
    // The form is the parent and deletes the grid; the member is only a borrowed pointer.
    MaitreGrid = new gc::ui::DataGrid(this);
    MaitreGrid->setObjectName(QStringLiteral("MaitreGrid"));
    layout->addWidget(MaitreGrid);
    LignesGrid = new gc::ui::DataGrid(this);
    LignesGrid->setObjectName(QStringLiteral("LignesGrid"));
    layout->addWidget(LignesGrid);
}

} // namespace gc::shells
