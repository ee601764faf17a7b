#pragma once
// Article search.
// Placeholder: the screen exists, can be created before any dataset is open and carries the
// controls its callers use; its behaviour comes with its own screen.

#include "platform/ui/form.h"

#include <QLineEdit>

namespace gc::shells {

class Tart_find1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit Tart_find1(QWidget *parent = nullptr);
    QLineEdit *Edit2 = nullptr;
};

} // namespace gc::shells
