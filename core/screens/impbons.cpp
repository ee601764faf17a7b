/*
 * Fills a read-only grid from the shared IMP dataset and gives that dataset back as it was found.
 * Activation opens it, after detaching it from its master when a document id was given; closing
 * shuts it and puts the master back. The opened_ flag pairs the two, so that repeated activations,
 * or a close followed by destruction, do the work once.
 */
#include "core/screens/impbons.h"

#include "core/data.h"
#include "core/database/printlog.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/theme.h"

#include "ui_impbons.h"

namespace gc::core {

void IMPCalcFields(gc::db::Dataset &imp)
{
    const gc::db::Value date = imp.fieldByName(QStringLiteral("IMP_DATE")).value();
    const gc::db::Value time = imp.fieldByName(QStringLiteral("IMP_TIME")).value();
    imp.fieldByName(QStringLiteral("DATEHEURE")).setAsString(printDateTimeText(date.toDate(), time.toTime()));
}

TIMPBONS1::TIMPBONS1(QWidget *parent, std::optional<int> bonId)
    : gc::ui::Form(parent), ui(new Ui::TIMPBONS1), bonId_(bonId)
{
    ui->setupUi(this);
    gc::ui::centerOn(this, parent ? parent->window() : nullptr);
    // IMP outlives this dialog, so the calculation is set only when there is none yet, and it
    // captures nothing of the dialog.
    TData1 &data = Data1();
    if (!data.IMP.onCalcFields)
        data.IMP.onCalcFields = [](gc::db::Dataset &ds) { IMPCalcFields(ds); };

    gc::ui::DataGrid *grid = ui->DBGrid1;
    grid->setDataSource(&data.S_IMP);
    grid->addColumn(QStringLiteral("PC_NAME"));
    grid->addColumn(QStringLiteral("USER_NAME"));
    grid->addColumn(QStringLiteral("DATEHEURE")).setTitle(QStringLiteral("Date & Heure"));
    grid->addColumn(QStringLiteral("IMP_TP")).setTitle(QStringLiteral("Type"));
    grid->addColumn(QStringLiteral("MONT")).setTitle(QStringLiteral("Montant"));
    grid->setOptions(gc::ui::consultationOptions());
    grid->setReadOnly(true);

    gc::ui::setClickHandler(ui->SCSpeedButton1, [this] { SCSpeedButton1Click(); });
    setEscButton(ui->SCSpeedButton1);
    onActivate = [this](gc::ui::Form &) { FormActivate(); };
    onClose = [this](gc::ui::Form &) { FormClose(); };
}

TIMPBONS1::~TIMPBONS1()
{
    // Covers a dialog destroyed while still open: IMP would otherwise stay open and cut off from
    // its master.
    if (opened_)
        FormClose();
    delete ui;
}

gc::ui::DataGrid *TIMPBONS1::DBGrid1() const { return ui->DBGrid1; }
QPushButton *TIMPBONS1::SCSpeedButton1() const { return ui->SCSpeedButton1; }

void TIMPBONS1::FormActivate()
{
    gc::ui::applyTheme(this);
    ui->DBGrid1->applyFixedColor();
    // Later activations only refresh the looks. Going on would save the master a second time, by
    // then null, and lose the real one.
    if (opened_)
        return;
    gc::db::Dataset &imp = Data1().IMP;
    if (bonId_) {
        imp.close();
        savedMaster_ = imp.masterSource();
        // With the master detached, the id given here chooses the document, not the master's
        // current row.
        imp.setMasterSource(nullptr);
        imp.setParam(QStringLiteral("BON_ID"), *bonId_);
    }
    // Set before open(), so that if opening throws, the closing path still runs and restores the
    // master.
    opened_ = true;
    imp.open();
}

void TIMPBONS1::FormClose()
{
    if (!opened_)
        return;
    opened_ = false;
    gc::db::Dataset &imp = Data1().IMP;
    imp.close();
    // Without an id the master was never detached and savedMaster_ is null: restoring it would
    // unlink IMP.
    if (bonId_)
        imp.setMasterSource(savedMaster_);
}

void TIMPBONS1::SCSpeedButton1Click() { setModalResult(gc::ui::ModalResult::Cancel); }

} // namespace gc::core
