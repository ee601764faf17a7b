#pragma once
// Quote list.
// Placeholder: the screen exists, can be created before any dataset is open and carries the
// controls its callers use; its behaviour comes with its own screen.

#include "platform/ui/form.h"

#include "platform/ui/datagrid.h"
#include <QLineEdit>

namespace gc::shells {

class TPROFS_TAB1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TPROFS_TAB1(QWidget *parent = nullptr);
    QLineEdit *Edit1 = nullptr;
    gc::ui::DataGrid *MaitreGrid = nullptr;
    gc::ui::DataGrid *LignesGrid = nullptr;
};

} // namespace gc::shells
