#pragma once
// "Remise": the free-units dialog of the line quantity rules: the quantity sold and the free
// quantity, each a decimal number; a text that is not a number keeps the dialog open.

#include "core/data.h"
#include "platform/ui/form.h"

#include <memory>

namespace Ui {
class TRMS1;
}
class QLabel;
class QLineEdit;
class QToolButton;

namespace gc::documents {

class TRMS1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TRMS1(QWidget *parent = nullptr);
    ~TRMS1() override;

    QLineEdit *QT;
    QLabel *TUG;
    QLineEdit *UG;
    QToolButton *ToolButton1;
    QToolButton *ToolButton2;

    // OK: closes with 1 when both texts are numbers, else says so and stays open.
    void ToolButton1Click();
    // What the quantity rules ask: fills the controls, shows the dialog, gives the texts back.
    bool ask(gc::core::TData1::FreeUnitsTexts &texts);

private:
    std::unique_ptr<Ui::TRMS1> ui;
};

// The instance made with the long-lived screens (the first one made); null before.
TRMS1 *RMS1();

} // namespace gc::documents
