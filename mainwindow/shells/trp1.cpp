/*
 * Builds the Rp1 form and keeps its one date picker in dt1 for callers.
 */
#include "mainwindow/shells/trp1.h"

#include "mainwindow/shells/shellform.h"

namespace gc::shells {

TRp1::TRp1(QWidget *parent) : gc::ui::Form(parent)
{
    auto *layout = shellLayout(this, "Rp1");
    dt1 = addNamed<gc::ui::DatePicker>(layout, "dt1");
}

} // namespace gc::shells
