#pragma once
// Small period dialog; lives for the whole run.
// Placeholder: the screen exists, can be created before any dataset is open and carries the
// controls its callers use; its behaviour comes with its own screen.

#include "platform/ui/form.h"

#include "platform/ui/widgets.h"

namespace gc::shells {

class TRp21 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TRp21(QWidget *parent = nullptr);
    gc::ui::DatePicker *dt1 = nullptr;
    gc::ui::DatePicker *dt2 = nullptr;
};

} // namespace gc::shells
