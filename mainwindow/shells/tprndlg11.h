#pragma once
// Purchase print dialog; lives for the whole run.
// Placeholder: the screen exists, can be created before any dataset is open and carries the
// controls its callers use; its behaviour comes with its own screen.

#include "platform/ui/form.h"

#include <QPushButton>

namespace gc::shells {

class TPrnDlg11 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TPrnDlg11(QWidget *parent = nullptr);
    QPushButton *PrButton = nullptr;
};

} // namespace gc::shells
