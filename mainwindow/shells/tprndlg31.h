#pragma once
// Statement dialog of the list of third parties; lives for the whole run.
// Placeholder: the screen exists, can be created before any dataset is open and carries the
// controls its callers use; its behaviour comes with its own screen.

#include "platform/ui/form.h"

#include "platform/ui/widgets.h"
#include <QCheckBox>

namespace gc::shells {

class TPrnDlg31 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TPrnDlg31(QWidget *parent = nullptr);
    gc::ui::DatePicker *dt1 = nullptr;
    gc::ui::DatePicker *dt2 = nullptr;
    QCheckBox *cdt = nullptr;
    QCheckBox *ETR = nullptr;
    QCheckBox *ETRD = nullptr;
    QCheckBox *CHR = nullptr;
    QCheckBox *Benif = nullptr;
    QCheckBox *RP = nullptr;
};

} // namespace gc::shells
