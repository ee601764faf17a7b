#pragma once
// "Calculatrice": the calculator keypad that gives a number to the current line.

#include "platform/ui/form.h"

#include <memory>

namespace Ui {
class TCalc1;
}
class QLineEdit;
class QPushButton;

namespace gc::documents {

class TCalc1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TCalc1(QWidget *parent = nullptr);
    ~TCalc1() override;

    QLineEdit *DC;
    QPushButton *B[11]; // B0 .. B9, B10 "."
    QPushButton *BC, *BB, *BOK, *BESC;

    void digitClick(int d); // B0Click .. B9Click
    void B10Click();
    void BCClick();
    void BBClick();

protected:
    // Keys typed while a key button or the form has the focus act as the keys.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TCalc1> ui;
    bool freshlyShown_ = false;
    bool replaceNext_ = false; // the number shown is replaced by the next key
};

} // namespace gc::documents
