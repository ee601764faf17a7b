/*
 * Runs the payroll screen, where employees, their advances and their monthly pay sheets are edited
 * over the datasets of the shared Data21 module. The static run opens those datasets, builds the
 * screen on the stack and shows it. The month controls feed mtChange, which filters the advances,
 * refreshes the employees, filters the pay sheets and, once the user has picked a month, prepares
 * the sheet through Calcul. State changes of the two data sources switch the buttons between
 * browsing and editing. Since those sources outlive the screen, its handlers are removed both on
 * closing and on destruction.
 */
#include "masterdata/payroll/tpaiye1.h"

#include "core/data.h"
#include "core/data2.h"
#include "core/rules/payroll.h"
#include "core/schema/columns.h"
#include "core/session/commands.h"
#include "masterdata/masterdata_p.h"
#include "masterdata/treasury/tfrais1.h"
#include "platform/db/handlers.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/uicontrols.h"
#include "reports/treasury/treasury.h"
#include "ui_tpaiye1.h"

#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>

namespace gc::masterdata {

using gc::core::Data21;
using gc::db::Dataset;
using gc::db::Value;

namespace {

const QString kDeleteQuestion = QStringLiteral("Voulez vous vraiment Supprimer cet enregistrement ? ");

} // namespace

// Builds the controls, binds them to Data21 if it exists, then connects the handlers. The binding
// is skipped without the module, so the screen can still be constructed.
TPAIYE1::TPAIYE1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TPAIYE1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, RadioMois, RadioTout, MoisBox, NouvEmp, ModifEmp, OkEmp, AnnulEmp, SupprEmp, NouvAdv, ModifAdv,
                   SupprAdv, OkAdv, AnnulAdv, CalculBtn, AttestBtn, FicheBtn, AcomptesBtn, FermerBtn, GridEmp,
                   GridAcomptes, GridPaie);
    {
        // Adding items to an empty combo box selects the first one, so the index is set back to
        // -1, meaning no month. The blocker keeps both changes from being signalled.
        QSignalBlocker quiet(MoisBox);
        MoisBox->addItems(monthNames());
        MoisBox->setCurrentIndex(-1);
    }
    ui->SFAM->setItems({QStringLiteral("Célibataire"), QStringLiteral("Mariée"), QStringLiteral("veuf(ve)")});
    // Edits are found by object name, and those names are the column names. The result is used
    // unchecked, so a column constant and the name in the form must change together.
    for (const char *d : {tbl::Employers::Dtness, tbl::Employers::Entree, "ADV_DATE"})
        findChild<gc::ui::DBEdit *>(QString::fromLatin1(d))->setKind(gc::ui::DBEdit::Kind::Date);
    for (const char *n :
         {tbl::Employers::Cat, tbl::Employers::Sect, tbl::Employers::Enf, tbl::Employers::SalBase,
          tbl::Employers::SalReel, "ADV_MONT", "P_SAL_BASE", "P_SAL_POSTE", "P_SAL_IMPOS", "P_MOIS", "P_JR", "P_JM"})
        findChild<gc::ui::DBEdit *>(QString::fromLatin1(n))->setKind(gc::ui::DBEdit::Kind::Number);
    GridEmp->setOptions(gc::ui::consultationOptions() | gc::ui::GridOption::RowSelect);
    GridEmp->setReadOnly(true);
    GridAcomptes->setOptions(gc::ui::consultationOptions() | gc::ui::GridOption::RowSelect);
    GridAcomptes->setReadOnly(true);
    GridPaie->setOptions(gc::ui::editingOptions());

    if (gc::core::hasData21()) {
        gc::core::TData21 &d = Data21();
        for (const char *f :
             {tbl::Employers::Nom, tbl::Employers::Fonction, tbl::Employers::Dtness, tbl::Employers::Lieu,
              tbl::Employers::Adresse, tbl::Employers::Tel, tbl::Employers::Cat, tbl::Employers::Sect,
              tbl::Employers::Enf, tbl::Employers::Nss, tbl::Employers::Mat, tbl::Employers::SalBase,
              tbl::Employers::SalReel, tbl::Employers::Entree, tbl::Employers::Banque, tbl::Employers::Ncompte})
            findChild<gc::ui::DBEdit *>(QString::fromLatin1(f))->bind(&d.S_EMPLOYERS, QString::fromLatin1(f));
        ui->SFAM->bind(&d.S_EMPLOYERS, tbl::Employers::Sfam);
        ui->REG_ID->setListSource(&d.data1().S_MODE_REG, tbl::ModeReg::RegId, tbl::ModeReg::Libelet);
        ui->REG_ID->bind(&d.S_EMPLOYERS, tbl::Employers::RegId);
        ui->ADV_DATE->bind(&d.S_Acomptes, tbl::Frais::FraisDate);
        ui->ADV_MONT->bind(&d.S_Acomptes, tbl::Frais::MontHt);
        ui->ADV_CHEQUE->bind(&d.S_Acomptes, tbl::Frais::NCheque);
        ui->ADV_REG->setListSource(&d.data1().S_MODE_REG, tbl::ModeReg::RegId, tbl::ModeReg::Libelet);
        ui->ADV_REG->bind(&d.S_Acomptes, tbl::Frais::RegId);
        // The "P_" prefix separates the pay sheet's edits from the employee's. The object name is
        // the prefix plus the column name, so tbl::Paies::SalBase is bound to P_SAL_BASE, already
        // set to numbers above.
        for (const char *f : {tbl::Paies::SalBase, tbl::Paies::SalPoste, tbl::Paies::SalImpos, tbl::Paies::Mois,
                              tbl::Paies::Jr, tbl::Paies::Jm})
            findChild<gc::ui::DBEdit *>(QStringLiteral("P_") + QString::fromLatin1(f))
                ->bind(&d.S_PAIES, QString::fromLatin1(f));
        GridEmp->setDataSource(&d.S_EMPLOYERS);
        GridEmp->setColumns({tbl::Employers::Nom, tbl::Employers::Fonction});
        // Titles are set after setColumns because columnByField can only find a column that has
        // been created.
        GridEmp->columnByField(tbl::Employers::Nom)->setTitle(QStringLiteral("Nom et Prénom"));
        GridAcomptes->setDataSource(&d.S_Acomptes);
        GridAcomptes->setColumns({tbl::Frais::FraisDate, QStringLiteral("MODE_REG"), tbl::Frais::MontHt});
        GridAcomptes->columnByField(tbl::Frais::FraisDate)->setTitle(QStringLiteral("Date"));
        GridAcomptes->columnByField(QStringLiteral("MODE_REG"))->setTitle(QStringLiteral("Mode_Reg"));
        GridPaie->setDataSource(&d.S_PAIES_LIG);
        GridPaie->setColumns({tbl::PaieLig::PaieId, tbl::PaieLig::Design, tbl::PaieLig::Base, tbl::PaieLig::Nbr,
                              tbl::PaieLig::Taux, QStringLiteral("GAIN"), QStringLiteral("RETENUE"),
                              tbl::PaieLig::Calc});
        ui->NavPaie->setDataSource(&d.S_PAIES_LIG);
    }

    // The datasets are fetched at each click rather than now, which lets the handlers be installed
    // even when Data21 does not exist yet.
    const auto emp = [] { return &Data21().EMPLOYERS; };
    const auto adv = [] { return &Data21().Acomptes; };
    gc::ui::setClickHandler(NouvEmp, [emp] { emp()->insert(); });
    gc::ui::setClickHandler(ModifEmp, [emp] { emp()->edit(); });
    gc::ui::setClickHandler(OkEmp, [emp] {
        if (emp()->isEditing())
            emp()->post();
    });
    gc::ui::setClickHandler(AnnulEmp, [emp] { emp()->cancel(); });
    gc::ui::setClickHandler(SupprEmp, [this] { deleteEmployee(); });
    gc::ui::setClickHandler(NouvAdv, [adv] { adv()->insert(); });
    gc::ui::setClickHandler(ModifAdv, [adv] { adv()->edit(); });
    // A refused post stops here, leaving the row in editing. After a successful one mtChange
    // applies the period again and, with a month chosen, prepares the pay sheet with the new
    // amount.
    gc::ui::setClickHandler(OkAdv, [this, adv] {
        if (adv()->isEditing() && !adv()->post())
            return;
        mtChange();
    });
    gc::ui::setClickHandler(AnnulAdv, [adv] { adv()->cancel(); });
    gc::ui::setClickHandler(SupprAdv, [this] { deleteAdvance(); });
    gc::ui::setClickHandler(CalculBtn, [this] { Calcul(); });
    gc::ui::setClickHandler(AttestBtn, [this] { printEmployee(false); });
    gc::ui::setClickHandler(FicheBtn, [this] { printEmployee(true); });
    gc::ui::setClickHandler(AcomptesBtn, [this] { printAdvances(); });
    gc::ui::setClickHandler(FermerBtn, [this] { close(); });
    // The clicked signal comes from the user only, not from setChecked, so code that sets these
    // buttons must call mtChange itself.
    for (QRadioButton *r : {RadioMois, RadioTout})
        connect(r, &QRadioButton::clicked, this, [this] { gc::hooks::guarded([&] { mtChange(); }); });
    // The activated signal is sent only for a choice made by the user, even of the month already
    // shown. That is why monthChosen_ is set here and not by the index changes made in code.
    connect(MoisBox, &QComboBox::activated, this, [this] {
        monthChosen_ = true;
        // Picking a month implies the month mode. The button has to be checked before mtChange,
        // which reads it to decide between one month and everything.
        if (!RadioMois->isChecked()) {
            QSignalBlocker quiet(RadioMois);
            RadioMois->setChecked(true);
        }
        gc::hooks::guarded([&] { mtChange(); });
    });
    if (gc::core::hasData21()) {
        gc::core::TData21 &d = Data21();
        // The handlers are stored in the data module, so they hold a guarded pointer and do
        // nothing if the screen is gone.
        QPointer<TPAIYE1> self = this;
        d.S_EMPLOYERS.onStateChange = [self](gc::db::DataSource &) {
            if (self)
                self->employeeState();
        };
        d.S_Acomptes.onStateChange = [self](gc::db::DataSource &) {
            if (self)
                self->advanceState();
        };
    }
    // No state change has been signalled yet, so the buttons are set once by hand.
    employeeState();
    advanceState();
    onClose = [this](gc::ui::Form &) { onClosing(); };
}

// Covers a screen destroyed without being closed; after onClosing this only clears the handlers
// again.
TPAIYE1::~TPAIYE1()
{
    if (gc::core::hasData21()) {
        Data21().S_EMPLOYERS.onStateChange = nullptr;
        Data21().S_Acomptes.onStateChange = nullptr;
    }
}

void TPAIYE1::FormActivate()
{
    for (gc::ui::DataGrid *g : {GridEmp, GridAcomptes, GridPaie})
        g->applyFixedColor();
}

// Gives the month from 1, or 0 for no single month. With RadioMois checked, index 2 gives 3; under
// RadioTout, or with index -1, the result is 0.
int TPAIYE1::month() const
{
    return RadioMois->isChecked() && MoisBox->currentIndex() >= 0 ? MoisBox->currentIndex() + 1 : 0;
}

// Insert, edit and delete are available only while browsing, OK and cancel only while editing.
// Without Data21 the screen counts as browsing.
void TPAIYE1::employeeState()
{
    const bool browse = !gc::core::hasData21() || !Data21().EMPLOYERS.isEditing();
    for (QToolButton *b : {NouvEmp, ModifEmp, SupprEmp})
        b->setEnabled(browse);
    OkEmp->setEnabled(!browse);
    AnnulEmp->setEnabled(!browse);
}

// Same rule for the advances, kept apart because an employee and an advance have separate editing
// states.
void TPAIYE1::advanceState()
{
    const bool browse = !gc::core::hasData21() || !Data21().Acomptes.isEditing();
    for (QToolButton *b : {NouvAdv, ModifAdv, SupprAdv})
        b->setEnabled(browse);
    OkAdv->setEnabled(!browse);
    AnnulAdv->setEnabled(!browse);
}

// Applies the chosen period to the whole screen. It is called after each change of period and
// after an advance is saved or deleted.
void TPAIYE1::mtChange()
{
    gc::core::TData21 &d = Data21();
    if (RadioTout->isChecked()) {
        // The period fields are left as they were: printAdvances still passes them on when
        // everything is listed. Clearing monthChosen_ stops the pay sheet from being prepared
        // until a month is picked again.
        gc::core::filterAdvances(d, true, {}, {});
        QSignalBlocker quiet(MoisBox);
        MoisBox->setCurrentIndex(-1);
        monthChosen_ = false;
    } else {
        // Month mode without a month falls back to the first one. monthChosen_ is not set, so this
        // default filters the lists but prepares no pay sheet.
        if (MoisBox->currentIndex() < 0) {
            QSignalBlocker quiet(MoisBox);
            MoisBox->setCurrentIndex(0);
        }
        const auto [first, last] = gc::core::payPeriod(fiscalYear(), MoisBox->currentIndex() + 1);
        periodStart = first;
        periodEnd = last;
        gc::core::filterAdvances(d, false, first, last);
    }
    if (d.EMPLOYERS.active()) {
        // The key is taken before the refresh, which may move the current row, and used to return
        // to the same employee. An empty table gives a null value and no search.
        const Value id = d.EMPLOYERS.isEmpty() ? Value() : d.EMPLOYERS.fieldByName(tbl::Employers::EmpId).value();
        d.EMPLOYERS.refresh();
        if (!id.isNull())
            d.EMPLOYERS.locate(tbl::Employers::EmpId, id);
    }
    if (d.PAIES.active())
        d.PAIES.setSqlFilter(QStringLiteral("MOIS=%1").arg(month()));
    if (monthChosen_)
        Calcul();
}

// Also called directly by CalculBtn, whatever monthChosen_ says, so the month passed can be 0.
void TPAIYE1::Calcul() { gc::core::preparePaySheet(Data21(), month()); }

void TPAIYE1::deleteEmployee()
{
    Dataset &e = Data21().EMPLOYERS;
    // The empty test comes first so that the question is not asked when there is no row to delete.
    if (e.isEmpty() || !gc::hooks::askDestructive(kDeleteQuestion))
        return;
    e.deleteRecord();
}

void TPAIYE1::deleteAdvance()
{
    Dataset &a = Data21().Acomptes;
    if (a.isEmpty() || !gc::hooks::askDestructive(kDeleteQuestion))
        return;
    a.deleteRecord();
    // The deleted advance changes the period's figures, so the lists and any chosen month's pay
    // sheet are brought up to date.
    mtChange();
}

// Narrows EMPLOYERS to the current employee for the time of the print: true prints QuickRep2,
// false QuickRep1.
void TPAIYE1::printEmployee(bool paySlip)
{
    gc::core::TData21 &d = Data21();
    Dataset &e = d.EMPLOYERS;
    if (e.isEmpty())
        return;
    const Value id = e.fieldByName(tbl::Paies::EmpId).value();
    // Set up before the filter so that the full list returns on every way out, an exception
    // included. The filter is lifted before locate, which then searches all the employees and
    // restores the user's row.
    gc::db::RestoreOnExit back([&e, id] {
        e.setFiltered(false);
        e.setFilter(QString());
        e.locate(tbl::Paies::EmpId, id);
    });
    // For employee 7 the filter reads EMP_ID=7.
    e.setFilter(QStringLiteral("EMP_ID=%1").arg(id.toInt()));
    e.setFiltered(true);
    // The pay documents read the employee EMPLOYERS rests on and the month PAIES rests on.
    gc::core::commands().run(paySlip ? QStringLiteral("TPaye1.QuickRep2") : QStringLiteral("TPaye1.QuickRep1"));
}

void TPAIYE1::printAdvances()
{
    // The employee's advances, under the screen's period (dd/MM/yyyy like every other date).
    if (!gc::core::hasData1())
        return;
    gc::reports::TEfrais1 form(gc::core::Data1(), Data21());
    // Under "Tout" every advance is listed: the period printed is the one they cover.
    const auto [from, to] = RadioTout->isChecked() ? gc::reports::listedPeriod(Data21().Acomptes, tbl::Frais::FraisDate,
                                                                               periodStart, periodEnd)
                                                   : std::pair {periodStart, periodEnd};
    // The labels must be filled before showReport, which displays the form as it stands.
    form.setLabel(form.QuickRep2, QStringLiteral("dt1"), from.toString(QStringLiteral("dd/MM/yyyy")));
    form.setLabel(form.QuickRep2, QStringLiteral("dt2"), to.toString(QStringLiteral("dd/MM/yyyy")));
    gc::reports::showReport(form.QuickRep2);
}

// The handlers go first, so that the cancels below do not call back into a closing screen. Unsaved
// entries are dropped, because the datasets belong to the shared module and would otherwise stay
// in editing after the screen has gone.
void TPAIYE1::onClosing()
{
    gc::core::TData21 &d = Data21();
    d.S_EMPLOYERS.onStateChange = nullptr;
    d.S_Acomptes.onStateChange = nullptr;
    for (Dataset *ds : {&d.EMPLOYERS, &d.Acomptes})
        if (ds->isEditing())
            ds->cancel();
    d.EMPLOYERS.close();
}

// Opens the data and shows the screen. A given show function replaces the modal display; the
// screen is destroyed on return, so that function must not keep the reference.
void TPAIYE1::run(QWidget *parent, const std::function<void(TPAIYE1 &)> &show)
{
    if (!gc::core::hasData21())
        return;
    gc::core::TData21 &d = Data21();
    TPAIYE1 screen(parent);
    try {
        d.EMPLOYERS.open();
    } catch (const gc::db::Error &) {
        // Older folders lack the employee card's columns; the table keeps its rows.
        d.EMPLOYERS.open();
    }
    for (auto [ds, script] :
         {std::pair {&d.PAIES_TAB, &d.P1}, std::pair {&d.PAIES, &d.P2}, std::pair {&d.PAIES_LIG, &d.P3}})
        if (!ds->active())
            d.openCreating(*ds, *script);
    {
        QSignalBlocker quiet(screen.MoisBox);
        screen.MoisBox->setCurrentIndex(0);
    }
    // The starting period runs from 1 January of the fiscal year to today. It sets the limits of
    // SumAcomptes and remains in place until month mode replaces it.
    screen.periodStart = QDate(fiscalYear(), 1, 1);
    screen.periodEnd = QDate::currentDate();
    for (Dataset *ds : {&d.Acomptes, &d.SumAcomptes}) {
        // Only SumAcomptes takes the period as parameters, and they are set before it is opened;
        // mtChange filters the advances themselves.
        if (ds == &d.SumAcomptes) {
            ds->setParam(QStringLiteral("DT1"), Value(screen.periodStart));
            ds->setParam(QStringLiteral("DT2"), Value(screen.periodEnd));
        }
        if (!ds->active())
            ds->open();
    }
    screen.RadioTout->setChecked(true);
    // Checking the button in code does not send clicked, hence the explicit call. monthChosen_ is
    // false at this point, so opening the screen prepares no pay sheet.
    screen.mtChange();
    if (show)
        show(screen);
    else
        screen.showModal();
}

} // namespace gc::masterdata
