#pragma once
// "V E N T E S": wholesale sales entry: one sale or sales credit note of the current VENTES
// document.

#include "documents/base/entryscreen.h"

#include <memory>

namespace Ui {
class TVENTES1;
}

namespace gc::documents {

class TVENTES1 : public EntryScreen {
    Q_OBJECT
public:
    explicit TVENTES1(QWidget *parent = nullptr);
    ~TVENTES1() override;
    static const EntryTraits &salesTraits();

private:
    std::unique_ptr<Ui::TVENTES1> ui;
};

} // namespace gc::documents
