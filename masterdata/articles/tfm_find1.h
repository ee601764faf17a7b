#pragma once
// "Familles": the families editor, both family lists maintained in place, modal, made for each use.

#include "platform/ui/dialogform.h"

#include <memory>

namespace Ui {
class TFM_FIND1;
}
class QToolButton;
namespace gc::ui {
class DataGrid;
class DBNavigator;
} // namespace gc::ui

namespace gc::masterdata {

class TFM_FIND1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFM_FIND1(QWidget *parent = nullptr);
    ~TFM_FIND1() override;

    gc::ui::DataGrid *DBGrid1, *DBGrid2;
    gc::ui::DBNavigator *DBNavigator1, *DBNavigator2;
    QToolButton *FermerBtn;

    void FormActivate() override;
    void FormClose();

private:
    std::unique_ptr<Ui::TFM_FIND1> ui;
};

// Posts a family list left in edit.
void postFamilies();

} // namespace gc::masterdata
