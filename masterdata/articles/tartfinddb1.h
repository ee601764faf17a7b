#pragma once
// "Recherche Articles", the picker of a component article: the articles read through a query of
// its own, so that the shared ARTICLES cursor under the card being edited does not move. Created
// per pick.

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dialogform.h"

#include <QLineEdit>
#include <memory>

namespace Ui {
class TARTFINDDB1;
}
class QCheckBox;
class QToolButton;

namespace gc::ui {
class DataGrid;
struct CellInfo;
struct CellStyle;
} // namespace gc::ui

namespace gc::masterdata {

class TARTFINDDB1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TARTFINDDB1(QWidget *parent = nullptr);
    ~TARTFINDDB1() override;

    gc::db::Dataset ARTICLESDB {QStringLiteral("ARTICLESDB")};
    gc::db::DataSource S_ARTICLESDB {&ARTICLESDB};

    QLineEdit *Edit1, *Edit2, *CodeBarre;
    QCheckBox *StockCheck;
    QToolButton *FiltreBtn, *ActualiserBtn, *OKBtn, *AnnulBtn;
    gc::ui::DataGrid *DBGrid1;

    // Opens the query (captions and price-mode field kinds first) and orders it by SOCIETE.ETS.
    void prepare();
    void FormActivate() override;
    void Edit2Change();
    void CodeBarreEnter();
    void ActualiserClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawCell(const gc::ui::CellInfo &cell, gc::ui::CellStyle &style);
    void onEnter();
    void removeFilter();
    std::unique_ptr<Ui::TARTFINDDB1> ui;
    int priceMode_ = 0;
};

} // namespace gc::masterdata
