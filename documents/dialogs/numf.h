#pragma once
// "N° Facture": the document-type dialog: an ordinary document or a credit note, asked before a new
// document is created. TNumA1 is its twin made at start-up.

#include "platform/ui/form.h"

#include <functional>
#include <memory>

namespace Ui {
class TNumF1;
}
class QRadioButton;
class QToolButton;

namespace gc::documents {

class TNumF1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TNumF1(QWidget *parent = nullptr);
    ~TNumF1() override;

    QRadioButton *Facture;
    QRadioButton *Avoir;
    QToolButton *ToolButton1;
    QToolButton *ToolButton2;

    // The sign of the document chosen: 1 ordinary, -1 credit note.
    int chosenAv() const;

    void FormActivate();
    // The company record's VALID setting (1: invoices); read from the data module unless given.
    std::function<int()> companyValid;

private:
    std::unique_ptr<Ui::TNumF1> ui;
};

class TNumA1 : public TNumF1 {
    Q_OBJECT
public:
    using TNumF1::TNumF1;
};

} // namespace gc::documents
