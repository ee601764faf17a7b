#pragma once
// "V E N T E S": annex transfer entry: one transfer of goods to an annex outlet (the current ANNEXE
// document).

#include "documents/base/entryscreen.h"

#include <memory>

namespace Ui {
class TANNEXE1;
}

namespace gc::documents {

class TANNEXE1 : public EntryScreen {
    Q_OBJECT
public:
    explicit TANNEXE1(QWidget *parent = nullptr);
    ~TANNEXE1() override;
    static const EntryTraits &annexTraits();

private:
    std::unique_ptr<Ui::TANNEXE1> ui;
};

} // namespace gc::documents
