/*
 * Builds a form holding a single text field.
 */
#include "mainwindow/shells/tart_find1.h"

#include "mainwindow/shells/shellform.h"

namespace gc::shells {

Tart_find1::Tart_find1(QWidget *parent) : gc::ui::Form(parent)
{
    // TGcMain1::reset() looks up this exact lower-case spelling to clear Edit2, and Qt matches
    // names case-sensitively.
    auto *layout = shellLayout(this, "art_find1");
    Edit2 = addNamed<QLineEdit>(layout, "Edit2");
}

} // namespace gc::shells
