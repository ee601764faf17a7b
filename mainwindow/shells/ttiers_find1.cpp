/*
 * Builds the TIERS_FIND1 form and keeps its one line edit in Edit2 for callers.
 */
#include "mainwindow/shells/ttiers_find1.h"

#include "mainwindow/shells/shellform.h"

namespace gc::shells {

TTIERS_FIND1::TTIERS_FIND1(QWidget *parent) : gc::ui::Form(parent)
{
    auto *layout = shellLayout(this, "TIERS_FIND1");
    Edit2 = addNamed<QLineEdit>(layout, "Edit2");
}

} // namespace gc::shells
