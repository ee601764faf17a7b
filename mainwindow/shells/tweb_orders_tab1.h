#pragma once
// Web-order list.
// Placeholder: the screen exists, can be created before any dataset is open and carries the
// controls its callers use; its behaviour comes with its own screen.

#include "platform/ui/form.h"

#include <QLineEdit>
#include <QTabWidget>

namespace gc::shells {

class TWEB_ORDERS_TAB1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TWEB_ORDERS_TAB1(QWidget *parent = nullptr);
    QLineEdit *Edit1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
};

} // namespace gc::shells
