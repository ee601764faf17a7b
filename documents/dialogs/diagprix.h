#pragma once
// "Dernier Prix": the prices at which an article was dealt in other documents, for this party or
// for all.

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <memory>

namespace Ui {
class TDiagPrix1;
}
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace gc::ui {
class DataGrid;
}

namespace gc::documents {

class TDiagPrix1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TDiagPrix1(QWidget *parent = nullptr);
    ~TDiagPrix1() override;

    gc::ui::DataGrid *DBGrid1;
    QGroupBox *RadioGroup1;
    QPushButton *SCButton1;
    gc::db::Dataset DerPrix {QStringLiteral("DerPrix")};
    gc::db::DataSource S_DerPrix {&DerPrix};
    qint16 FilterTiereId = 0;

    int itemIndex() const;
    void setItemIndex(int index);
    void RadioGroup1Click();
    // What the entry screens do before showing it: the lines of `article` in documents other
    // than `document`, the party's rows first.
    void prepare(gc::db::Connection &connection, const gc::db::Value &document, const gc::db::Value &article,
                 int party);

private:
    QRadioButton *items_[2];
    std::unique_ptr<Ui::TDiagPrix1> ui;
};

} // namespace gc::documents
