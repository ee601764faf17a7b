#pragma once
// VAT period dialog; lives for the whole run.
// Placeholder: the screen exists, can be created before any dataset is open and carries the
// controls its callers use; its behaviour comes with its own screen.

#include "platform/ui/form.h"

namespace gc::shells {

class TTvaDlg1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TTvaDlg1(QWidget *parent = nullptr);
};

} // namespace gc::shells
