#pragma once
// Counter sales.
// Placeholder: the screen exists, can be created before any dataset is open and carries the
// controls its callers use; its behaviour comes with its own screen.

#include "platform/ui/form.h"

#include <QLineEdit>
#include <QPushButton>

namespace gc::shells {

class TDETA_TAB1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TDETA_TAB1(QWidget *parent = nullptr);
    QLineEdit *CodeBarre = nullptr;
    QPushButton *NouvBtn = nullptr;
};

} // namespace gc::shells
