/*
 * Edits the current folder row in place, through controls bound to the data module's source. OK
 * first moves the text still being typed into the row, then closes without posting; cancel undoes
 * the pending change before it closes. Either way the caller learns the outcome from the modal
 * result.
 */
#include "core/screens/sos.h"

#include "core/data.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/theme.h"

#include "ui_sos.h"

namespace gc::core {

TSOS1::TSOS1(QWidget *parent) : gc::ui::Form(parent), ui(new Ui::TSOS1)
{
    ui->setupUi(this);
    gc::ui::centerOnScreen(this);
    // The controls write to the shared row and not to a copy, which is why cancelling has to undo
    // the change in the dataset itself.
    gc::db::DataSource *doss = &Data1().S_DOSS;
    ui->DBEdit1->bind(doss, QStringLiteral("DOS_ID"));
    ui->DBEdit1->setKind(gc::ui::DBEdit::Kind::Number);
    ui->DBEdit2->bind(doss, QStringLiteral("DOS_NAME"));
    ui->DBCheckBox1->bind(doss, QStringLiteral("DOS_TP"));
    ui->DBCheckBox1->setValues(QStringLiteral("1"), QStringLiteral("0"));
    gc::ui::setClickHandler(ui->BitBtn1, [this] { BitBtn1Click(); });
    gc::ui::setClickHandler(ui->BitBtn2, [this] { BitBtn2Click(); });
    setEnterButton(ui->BitBtn1);
    setEscButton(ui->BitBtn2);
    onActivate = [this](gc::ui::Form &) { FormActivate(); };
}

TSOS1::~TSOS1() { delete ui; }

gc::ui::DBEdit *TSOS1::DBEdit1() const { return ui->DBEdit1; }
gc::ui::DBEdit *TSOS1::DBEdit2() const { return ui->DBEdit2; }
gc::ui::DBCheckBox *TSOS1::DBCheckBox1() const { return ui->DBCheckBox1; }
QPushButton *TSOS1::BitBtn1() const { return ui->BitBtn1; }
QPushButton *TSOS1::BitBtn2() const { return ui->BitBtn2; }

void TSOS1::FormActivate() { gc::ui::applyTheme(this); }

// When an edit refuses its text, the method returns before any modal result is set: the dialog
// stays open for a correction, and a refusal by the first edit leaves the second untried.
void TSOS1::BitBtn1Click()
{
    // What is still typed in an edit goes to the row before the caller posts it.
    for (gc::ui::DBEdit *e : {ui->DBEdit1, ui->DBEdit2})
        if (!e->commitEdit())
            return;
    setModalResult(gc::ui::ModalResult::Ok);
}

void TSOS1::BitBtn2Click()
{
    gc::db::Dataset &doss = Data1().DOSS;
    if (doss.isEditing())
        doss.cancel();
    setModalResult(gc::ui::ModalResult::Cancel);
}

} // namespace gc::core
