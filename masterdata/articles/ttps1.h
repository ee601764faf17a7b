#pragma once
// "Stock Initial": the initial-stock grid, the opening quantity and price of each article, typed
// line by line (document lines without document); closing brings every article's stock up to date.

#include "platform/ui/dialogform.h"

#include <memory>

namespace Ui {
class TTPS1;
}
class QToolButton;
namespace gc::ui {
class DataGrid;
}

namespace gc::masterdata {

class TTPS1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TTPS1(QWidget *parent = nullptr);
    ~TTPS1() override;

    gc::ui::DataGrid *DBGrid1;
    QToolButton *FermerBtn;

    void FormActivate() override;

    // The menu command: opens the lines, shows the grid modally, closes the lines and
    // recomputes every article's stock. `show` replaces the modal showing (tests).
    static void run(QWidget *parent, const std::function<void(TTPS1 &)> &show = {});

private:
    std::unique_ptr<Ui::TTPS1> ui;
};

} // namespace gc::masterdata
