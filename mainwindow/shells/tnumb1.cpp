/*
 * Builds the NumB1 form and keeps its one line edit in Edit2 for callers.
 */
#include "mainwindow/shells/tnumb1.h"

#include "mainwindow/shells/shellform.h"

namespace gc::shells {

TNumB1::TNumB1(QWidget *parent) : gc::ui::Form(parent)
{
    auto *layout = shellLayout(this, "NumB1");
    Edit2 = addNamed<QLineEdit>(layout, "Edit2");
}

} // namespace gc::shells
