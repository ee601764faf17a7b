#pragma once
// "Paramaitres", the settings: the business settings of the folder (the company record SOCIETE) and
// the printer and label settings of this installation (PARAMS), saved together; the default VAT and
// margins applied to every article; the model choice switch (F9) and the hidden repricing flag
// (Ctrl+Alt+I).

#include "platform/ui/dialogform.h"

#include <QStringList>
#include <memory>

namespace Ui {
class TParams1;
}

namespace gc::mainwindow {

class TParams1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TParams1(QWidget *parent = nullptr);
    ~TParams1() override;

    // The two printer choices list these printers (at most ten, positions 0 to 9 as values)
    // and show the positions stored in PARAMS.
    void fillPrinters(const QStringList &printers);

    void OKBtnClick();
    void AnnulBtnClick();
    void AppliquerBtnClick(); // the default VAT into every article
    void MarginsClick();      // F11: the default margins into every article
    void ModelSwitch();       // F9
    void RepricingSwitch();   // Ctrl+Alt+I
    void FormActivate() override;
    void FormClose();

private:
    void sourceStateChange();
    void escape();
    void saveCompany();

    std::unique_ptr<Ui::TParams1> ui;
};

} // namespace gc::mainwindow
