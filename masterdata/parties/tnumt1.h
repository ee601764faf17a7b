#pragma once
// "N° Facture": the type of a new entry in a party's account, a document, a credit note or a payment.

#include "platform/ui/dialogform.h"

#include <functional>
#include <memory>

namespace Ui {
class TNumT1;
}
class QRadioButton;
class QToolButton;

namespace gc::masterdata {

class TNumT1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TNumT1(QWidget *parent = nullptr);
    ~TNumT1() override;

    QRadioButton *Facture;   // an ordinary document
    QRadioButton *Avoir;     // a credit note
    QRadioButton *Versement; // a payment row
    QToolButton *ToolButton1;
    QToolButton *ToolButton2;

    void FormActivate() override;
    // The company record's VALID setting (1: invoices); read from the data module unless given.
    std::function<int()> companyValid;

private:
    std::unique_ptr<Ui::TNumT1> ui;
};

} // namespace gc::masterdata
