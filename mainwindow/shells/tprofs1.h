#pragma once
// Quote entry screen.
// Placeholder: the screen exists, can be created before any dataset is open and carries the
// controls its callers use; its behaviour comes with its own screen.

#include "platform/ui/form.h"

namespace gc::shells {

class TPROFS1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TPROFS1(QWidget *parent = nullptr);
};

} // namespace gc::shells
