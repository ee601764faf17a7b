#pragma once
// "Code Barres": the roll labels of the current article, any number of identical labels on the
// label printer, in one of the three roll formats of the installation's settings.

#include "platform/ui/dialogform.h"

#include <functional>
#include <memory>

namespace Ui {
class TBarDLG1;
}
class QSpinBox;
class QToolButton;
namespace gc::ui {
class DBRadioGroup;
}
namespace gc::report {
class Report;
}
namespace gc::printing {
class TBarres1;
}

namespace gc::masterdata {

class TBarDLG1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TBarDLG1(QWidget *parent = nullptr);
    ~TBarDLG1() override;

    QSpinBox *Ticket;
    gc::ui::DBRadioGroup *BAR_FORMAT, *BAR_PRINTER, *CodeChoice, *PrixChoice;
    QToolButton *OkBtn, *FermerBtn;

    void FormActivate() override;
    void OkBtnClick();

    // Shows the chosen layout (the preview; a test renders it instead).
    std::function<void(gc::printing::TBarres1 &form, gc::report::Report &layout)> showLabels;
    // The installed printers' names (replaceable).
    static QStringList printerNames();

private:
    std::unique_ptr<Ui::TBarDLG1> ui;
};

} // namespace gc::masterdata
