#include "mainwindow/shells/tprod1.h"

#include <QVBoxLayout>

namespace gc::shells {

TPROD1::TPROD1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("PROD1"));
    auto *layout = new QVBoxLayout(this);
    Lignesgrid2 = new gc::ui::DataGrid(this);
    Lignesgrid2->setObjectName(QStringLiteral("Lignesgrid2"));
    layout->addWidget(Lignesgrid2);
}

} // namespace gc::shells
