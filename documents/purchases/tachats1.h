#pragma once
// "A C H A T S": purchase entry: one purchase or purchase return of the current ACHATS document.

#include "documents/base/entryscreen.h"

#include <memory>

namespace Ui {
class TACHATS1;
}

namespace gc::documents {

class TACHATS1 : public EntryScreen {
    Q_OBJECT
public:
    explicit TACHATS1(QWidget *parent = nullptr);
    ~TACHATS1() override;
    static const EntryTraits &purchaseTraits();

private:
    std::unique_ptr<Ui::TACHATS1> ui;
};

} // namespace gc::documents
