#pragma once
// "Regions": the regions a party's "Region :" field chooses from; created for each use and released.

#include "platform/ui/dialogform.h"

#include <memory>

namespace Ui {
class TRegions1;
}
class QToolButton;

namespace gc::ui {
class DataGrid;
class DBNavigator;
} // namespace gc::ui

namespace gc::masterdata {

class TRegions1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TRegions1(QWidget *parent = nullptr);
    ~TRegions1() override;

    QToolButton *FermerBtn;
    gc::ui::DataGrid *DBGrid1;
    gc::ui::DBNavigator *DBNavigator1;

    void FormActivate() override;

private:
    std::unique_ptr<Ui::TRegions1> ui;
};

} // namespace gc::masterdata
