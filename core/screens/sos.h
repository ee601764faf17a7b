#pragma once
// The folder dialog: edits the current row of DOSS (id, name, hidden). The caller has put the
// row in insert or edit; OK closes with 1 (the caller posts), cancel gives up the pending change.

#include "platform/ui/form.h"

class QPushButton;
namespace Ui {
class TSOS1;
}
namespace gc::ui {
class DBEdit;
class DBCheckBox;
} // namespace gc::ui

namespace gc::core {

class TSOS1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TSOS1(QWidget *parent = nullptr);
    ~TSOS1() override;

    gc::ui::DBEdit *DBEdit1() const;         // DOS_ID
    gc::ui::DBEdit *DBEdit2() const;         // DOS_NAME
    gc::ui::DBCheckBox *DBCheckBox1() const; // DOS_TP, "Caché"
    QPushButton *BitBtn1() const;            // OK
    QPushButton *BitBtn2() const;            // cancel

    void FormActivate();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    Ui::TSOS1 *ui;
};

} // namespace gc::core
