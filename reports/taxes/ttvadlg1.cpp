/*
 * Loads the designer form, copies its widget pointers into the public members and gives the two
 * buttons their OK and cancel roles, in that order.
 */
#include "reports/taxes/ttvadlg1.h"

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include "ui_ttvadlg1.h"

namespace gc::reports {

TTvaDlg1::TTvaDlg1(QWidget *parent) : gc::ui::DialogForm(parent), ui(std::make_unique<Ui::TTvaDlg1>())
{
    ui->setupUi(this);
    Label1 = ui->Label1;
    Edit1 = ui->Edit1;
    BitBtn1 = ui->BitBtn1;
    BitBtn2 = ui->BitBtn2;
    setOkButton(BitBtn1);
    setCancelButton(BitBtn2);
}

TTvaDlg1::~TTvaDlg1() = default;

} // namespace gc::reports
