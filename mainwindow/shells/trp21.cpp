/*
 * Builds the Rp21 form and keeps its two date pickers in dt1 and dt2 for callers.
 */
#include "mainwindow/shells/trp21.h"

#include "mainwindow/shells/shellform.h"

namespace gc::shells {

TRp21::TRp21(QWidget *parent) : gc::ui::Form(parent)
{
    auto *layout = shellLayout(this, "Rp21");
    dt1 = addNamed<gc::ui::DatePicker>(layout, "dt1");
    dt2 = addNamed<gc::ui::DatePicker>(layout, "dt2");
}

} // namespace gc::shells
