#pragma once
// Receivables and debts dialog; lives for the whole run.
// Placeholder: the screen exists, can be created before any dataset is open and carries the
// controls its callers use; its behaviour comes with its own screen.

#include "platform/ui/form.h"

#include "platform/ui/widgets.h"

namespace gc::shells {

class TRp1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TRp1(QWidget *parent = nullptr);
    gc::ui::DatePicker *dt1 = nullptr;
};

} // namespace gc::shells
