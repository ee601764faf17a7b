/*
 * Offers preview, print or cancel for a purchase, and turns the button chosen into a run of one
 * receipt form. The caller shows the dialog modally and then calls Button1Click, which reads the
 * modal result left behind, takes a form name from receiptForm and builds that form on the data
 * module.
 */
#include "printing/frame/tprndlg11.h"

#include "core/company.h"
#include "core/data.h"
#include "platform/ui/theme.h"
#include "printing/frame/documentform.h"

#include "ui_tprndlg11.h"

namespace gc::printing {

TPrnDlg11::TPrnDlg11(QWidget *parent, core::TData1 *data)
    : Form(parent), ui(std::make_unique<Ui::TPrnDlg11>()), data_(data)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("PrnDlg11"));
    PrButton = ui->PrButton;
    PrintButton = ui->PrintButton;
    CancelButton = ui->CancelButton;
    setButtonResult(PrButton, gc::ui::ModalResult::Ok);
    setButtonResult(PrintButton, gc::ui::ModalResult::Print);
    setButtonResult(CancelButton, gc::ui::ModalResult::Cancel);
    setEnterButton(PrButton);
    setEscButton(CancelButton);
    onActivate = [this](gc::ui::Form &) { FormActivate(); };
}

TPrnDlg11::~TPrnDlg11() = default;

core::TData1 &TPrnDlg11::data() const { return data_ ? *data_ : core::Data1(); }

void TPrnDlg11::FormActivate() { gc::ui::applyTheme(this); }

QString TPrnDlg11::receiptForm(int model)
{
    return model == 3 ? QStringLiteral("TFACH31") : model == 4 ? QStringLiteral("TFACH41") : QStringLiteral("TFACH11");
}

void TPrnDlg11::Button1Click()
{
    core::TData1 &d = data();
    const core::Company company(d);
    // Without a MODEL setting the value 1 is used; receiptForm sends it, like every value other
    // than 3 and 4, to TFACH11.
    const int model = company.isSet(core::CompanySetting::MODEL) ? company.printModel() : 1;
    auto form = createDocumentForm(receiptForm(model), d);
    if (!form)
        return;
    if (modalResult() == gc::ui::ModalResult::Cancel)
        return;
    form->prepare();
    if (modalResult() == gc::ui::ModalResult::Print)
        form->print();
    else
        form->preview(this);
}

} // namespace gc::printing
