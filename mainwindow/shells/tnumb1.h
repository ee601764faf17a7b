#pragma once
// Document-number dialog of the delivery-note list.
// Placeholder: the screen exists, can be created before any dataset is open and carries the
// controls its callers use; its behaviour comes with its own screen.

#include "platform/ui/form.h"

#include <QLineEdit>

namespace gc::shells {

class TNumB1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TNumB1(QWidget *parent = nullptr);
    QLineEdit *Edit2 = nullptr;
};

} // namespace gc::shells
