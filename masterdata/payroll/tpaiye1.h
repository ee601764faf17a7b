#pragma once
// "GESTION DE PAIES": the payroll, the employees' files, their advances on pay, and one pay sheet
// per employee and month made of the pay items of the catalogue.

#include "platform/ui/dialogform.h"

#include <QDate>
#include <memory>

namespace Ui {
class TPAIYE1;
}
class QComboBox;
class QRadioButton;
class QToolButton;
namespace gc::ui {
class DataGrid;
}

namespace gc::masterdata {

class TPAIYE1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TPAIYE1(QWidget *parent = nullptr);
    ~TPAIYE1() override;

    QRadioButton *RadioMois, *RadioTout;
    QComboBox *MoisBox;
    QToolButton *NouvEmp, *ModifEmp, *OkEmp, *AnnulEmp, *SupprEmp;
    QToolButton *NouvAdv, *ModifAdv, *SupprAdv, *OkAdv, *AnnulAdv;
    QToolButton *CalculBtn, *AttestBtn, *FicheBtn, *AcomptesBtn, *FermerBtn;
    gc::ui::DataGrid *GridEmp, *GridAcomptes, *GridPaie;
    QDate periodStart, periodEnd;

    void FormActivate() override;
    // The month number: the list position + 1 under "Mois :", 0 under "Tout".
    int month() const;
    // Applies the period; a month the user chose in the list has its pay sheet prepared.
    void mtChange();
    void Calcul();
    void employeeState();
    void advanceState();
    void deleteEmployee();
    void deleteAdvance();
    void printEmployee(bool paySlip);
    void printAdvances();

    // The menu command. `show` replaces the modal showing (tests).
    static void run(QWidget *parent, const std::function<void(TPAIYE1 &)> &show = {});

private:
    void onClosing();
    // A month was chosen in the list since "Tout": "Mois :" alone shows January's period but
    // writes no pay sheet nobody asked for.
    bool monthChosen_ = false;
    std::unique_ptr<Ui::TPAIYE1> ui;
};

} // namespace gc::masterdata
