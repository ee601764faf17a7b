#pragma once
// Period dialog of the report drivers; lives for the whole run.
// Placeholder: the screen exists, can be created before any dataset is open and carries the
// controls its callers use; its behaviour comes with its own screen.

#include "platform/ui/form.h"

#include "platform/ui/dbcontrols.h"
#include "platform/ui/widgets.h"
#include <QCheckBox>
#include <QComboBox>

namespace gc::shells {

class Trpt1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit Trpt1(QWidget *parent = nullptr);
    gc::ui::DatePicker *dt1 = nullptr;
    gc::ui::DatePicker *dt2 = nullptr;
    QCheckBox *cdt = nullptr;
    gc::ui::DBRadioGroup *LIV = nullptr;
    gc::ui::DBRadioGroup *FACT = nullptr;
    QCheckBox *VERS = nullptr;
    QComboBox *mt = nullptr;
};

} // namespace gc::shells
