/*
 * Builds a form with a text field above a button.
 */
#include "mainwindow/shells/tdeta_tab1.h"

#include "mainwindow/shells/shellform.h"

namespace gc::shells {

TDETA_TAB1::TDETA_TAB1(QWidget *parent) : gc::ui::Form(parent)
{
    auto *layout = shellLayout(this, "DETA_TAB1");
    CodeBarre = addNamed<QLineEdit>(layout, "CodeBarre");
    // SortieExeptioneles1Click takes a disabled NouvBtn as a sale being entered and skips
    // rereading DETAILS.
    NouvBtn = addNamed<QPushButton>(layout, "NouvBtn");
}

} // namespace gc::shells
