/*
 * Builds the WEB_ORDERS_TAB1 form with a line edit and a tab widget, and keeps both in public
 * pointers.
 */
#include "mainwindow/shells/tweb_orders_tab1.h"

#include "mainwindow/shells/shellform.h"

namespace gc::shells {

TWEB_ORDERS_TAB1::TWEB_ORDERS_TAB1(QWidget *parent) : gc::ui::Form(parent)
{
    auto *layout = shellLayout(this, "WEB_ORDERS_TAB1");
    Edit1 = addNamed<QLineEdit>(layout, "Edit1");
    PageControl1 = addNamed<QTabWidget>(layout, "PageControl1");
}

} // namespace gc::shells
