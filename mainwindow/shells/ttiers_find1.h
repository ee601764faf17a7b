#pragma once
// Picker of third parties.
// Placeholder: the screen exists, can be created before any dataset is open and carries the
// controls its callers use; its behaviour comes with its own screen.

#include "platform/ui/form.h"

#include <QLineEdit>

namespace gc::shells {

class TTIERS_FIND1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TTIERS_FIND1(QWidget *parent = nullptr);
    QLineEdit *Edit2 = nullptr;
};

} // namespace gc::shells
