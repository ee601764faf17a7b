#pragma once
// "Etiquettes": the sheet labels, designation and price on A4 sheets of 4 x 11 labels, for the
// current article or every article in stock, from any cell of a partly used sheet.

#include "platform/ui/dialogform.h"

#include <functional>
#include <memory>

namespace Ui {
class TBarDLG21;
}
class QSpinBox;
class QToolButton;
namespace gc::ui {
class DBRadioGroup;
}
namespace gc::printing {
class TBarres21;
}

namespace gc::masterdata {

class TBarDLG21 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TBarDLG21(QWidget *parent = nullptr);
    ~TBarDLG21() override;

    QSpinBox *Colone, *Ligne, *Nombre;
    gc::ui::DBRadioGroup *ArticleChoice; // "Article Séléctioné" / "Tous les Articles"
    gc::ui::DBRadioGroup *TicketChoice;  // "Nombre" / "Stock Disponible"
    QToolButton *OkBtn, *AnnulBtn;

    void FormActivate() override;
    void FormClose();
    void OkBtnClick();

    // Shows the sheet (the preview; a test renders it instead).
    std::function<void(gc::printing::TBarres21 &form)> showLabels;

private:
    std::unique_ptr<Ui::TBarDLG21> ui;
};

} // namespace gc::masterdata
