/*
 * Builds the PrnDlg31 form, titled IMPRESSION, with two date pickers and six check boxes. The
 * pointers are filled in the constructor, so callers can read the controls as soon as the form
 * exists.
 */
#include "mainwindow/shells/tprndlg31.h"

#include "mainwindow/shells/shellform.h"

namespace gc::shells {

TPrnDlg31::TPrnDlg31(QWidget *parent) : gc::ui::Form(parent)
{
    auto *layout = shellLayout(this, "PrnDlg31");
    setWindowTitle(QStringLiteral("IMPRESSION"));
    dt1 = addNamed<gc::ui::DatePicker>(layout, "dt1");
    dt2 = addNamed<gc::ui::DatePicker>(layout, "dt2");
    cdt = addNamed<QCheckBox>(layout, "cdt");
    ETR = addNamed<QCheckBox>(layout, "ETR");
    ETRD = addNamed<QCheckBox>(layout, "ETRD");
    CHR = addNamed<QCheckBox>(layout, "CHR");
    Benif = addNamed<QCheckBox>(layout, "Benif");
    RP = addNamed<QCheckBox>(layout, "RP");
}

} // namespace gc::shells
