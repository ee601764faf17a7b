#pragma once
// Article file.
// Placeholder: the screen exists, can be created before any dataset is open and carries the
// controls its callers use; its behaviour comes with its own screen.

#include "platform/ui/form.h"

#include <QLineEdit>

namespace gc::shells {

class TArt_Tab1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TArt_Tab1(QWidget *parent = nullptr);
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
};

} // namespace gc::shells
