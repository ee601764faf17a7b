#pragma once
// Customers and suppliers.
// Placeholder: the screen exists, can be created before any dataset is open and carries the
// controls its callers use; its behaviour comes with its own screen.

#include "platform/ui/form.h"

#include <QLineEdit>

namespace gc::shells {

class TTIERS_TAB1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TTIERS_TAB1(QWidget *parent = nullptr);
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
};

} // namespace gc::shells
