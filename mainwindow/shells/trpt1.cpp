/*
 * Builds the rpt1 form, titled "Periode :", with two date pickers, two check boxes, two radio
 * groups and a combo box, all reachable through public pointers once the constructor has run.
 */
#include "mainwindow/shells/trpt1.h"

#include "mainwindow/shells/shellform.h"

namespace gc::shells {

Trpt1::Trpt1(QWidget *parent) : gc::ui::Form(parent)
{
    auto *layout = shellLayout(this, "rpt1");
    setWindowTitle(QStringLiteral("Periode :"));
    dt1 = addNamed<gc::ui::DatePicker>(layout, "dt1");
    dt2 = addNamed<gc::ui::DatePicker>(layout, "dt2");
    cdt = addNamed<QCheckBox>(layout, "cdt");
    LIV = addNamed<gc::ui::DBRadioGroup>(layout, "LIV");
    FACT = addNamed<gc::ui::DBRadioGroup>(layout, "FACT");
    VERS = addNamed<QCheckBox>(layout, "VERS");
    mt = addNamed<QComboBox>(layout, "mt");
}

} // namespace gc::shells
