#include "mainwindow/shells/tven_tab1.h"

#include <QVBoxLayout>

namespace gc::shells {

TVEN_TAB1::TVEN_TAB1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("VEN_TAB1"));
    auto *layout = new QVBoxLayout(this);
    edit1 = new QLineEdit(this);
    edit1->setObjectName(QStringLiteral("edit1"));
    layout->addWidget(edit1);
    MaitreGrid = new gc::ui::DataGrid(this);
    MaitreGrid->setObjectName(QStringLiteral("MaitreGrid"));
    layout->addWidget(MaitreGrid);
    LignesGrid = new gc::ui::DataGrid(this);
    LignesGrid->setObjectName(QStringLiteral("LignesGrid"));
    layout->addWidget(LignesGrid);
}

} // namespace gc::shells
