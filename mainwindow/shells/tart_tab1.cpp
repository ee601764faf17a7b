/*
 * Builds a form of two text fields, Edit1 above Edit2.
 */
#include "mainwindow/shells/tart_tab1.h"

#include "mainwindow/shells/shellform.h"

namespace gc::shells {

TArt_Tab1::TArt_Tab1(QWidget *parent) : gc::ui::Form(parent)
{
    // Must come first: addNamed takes each field's parent from this layout.
    auto *layout = shellLayout(this, "Art_Tab1");
    Edit1 = addNamed<QLineEdit>(layout, "Edit1");
    Edit2 = addNamed<QLineEdit>(layout, "Edit2");
}

} // namespace gc::shells
