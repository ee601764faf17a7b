#include "mainwindow/shells/tweb_orders_tab1.h"

#include <QVBoxLayout>

namespace gc::shells {

TWEB_ORDERS_TAB1::TWEB_ORDERS_TAB1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("WEB_ORDERS_TAB1"));
    auto *layout = new QVBoxLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    layout->addWidget(Edit1);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
}

} // namespace gc::shells
