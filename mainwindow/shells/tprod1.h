#pragma once
// Production-note entry screen.
// Placeholder: the screen exists, can be created before any dataset is open and carries the
// controls its callers use; its behaviour comes with its own screen.

#include "platform/ui/form.h"

#include "platform/ui/datagrid.h"

namespace gc::shells {

class TPROD1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TPROD1(QWidget *parent = nullptr);
    gc::ui::DataGrid *Lignesgrid2 = nullptr;
};

} // namespace gc::shells
