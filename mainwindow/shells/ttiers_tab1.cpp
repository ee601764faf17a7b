/*
 * Builds the TIERS_TAB1 form and keeps its two line edits in Edit1 and Edit2 for callers.
 */
#include "mainwindow/shells/ttiers_tab1.h"

#include "mainwindow/shells/shellform.h"

namespace gc::shells {

TTIERS_TAB1::TTIERS_TAB1(QWidget *parent) : gc::ui::Form(parent)
{
    auto *layout = shellLayout(this, "TIERS_TAB1");
    Edit1 = addNamed<QLineEdit>(layout, "Edit1");
    Edit2 = addNamed<QLineEdit>(layout, "Edit2");
}

} // namespace gc::shells
