/*
 * Asks whether to recompute, with one window for two uses. As constructed, its confirm button runs
 * the full recomputation on the data module's connection and then closes; offerRecompute() gives
 * that button a plain Ok result and leaves the work to its caller.
 */
#include "core/screens/index2.h"

#include "core/data.h"
#include "core/database/update.h"
#include "platform/ui/theme.h"

#include "ui_index2.h"

namespace gc::core {

TINDEX21::TINDEX21(QWidget *parent) : gc::ui::Form(parent), ui(new Ui::TINDEX21)
{
    ui->setupUi(this);
    gc::ui::centerOnScreen(this);
    gc::ui::setClickHandler(ui->BitBtn1, [this] { ToolButton1Click(); });
    setButtonResult(ui->BitBtn2, gc::ui::ModalResult::Cancel);
    setEnterButton(ui->BitBtn1);
    setEscButton(ui->BitBtn2);
    onActivate = [this](gc::ui::Form &) { FormActivate(); };
}

TINDEX21::~TINDEX21() { delete ui; }

QPushButton *TINDEX21::BitBtn1() const { return ui->BitBtn1; }
QPushButton *TINDEX21::BitBtn2() const { return ui->BitBtn2; }

void TINDEX21::FormActivate() { gc::ui::applyTheme(this); }

void TINDEX21::ToolButton1Click()
{
    // Comes before the modal result, so an exception skips the close and Ok is not reported for an
    // unfinished run.
    runFullRecompute(Data1().FBConnection1);
    setModalResult(gc::ui::ModalResult::Ok);
}

bool TINDEX21::offerRecompute(QWidget *parent)
{
    TINDEX21 dialog(parent);
    dialog.setButtonResult(dialog.BitBtn1(), gc::ui::ModalResult::Ok);
    return dialog.showModal() == gc::ui::ModalResult::Ok;
}

} // namespace gc::core
