#pragma once
// "Familles d'Articles": the families window, the articles of one family of either level, the
// family list kept in place. While the window is active ARTICLES is a detail of the current family.

#include "platform/ui/dialogform.h"

#include <memory>

namespace Ui {
class TFM_TAB1;
}
class QComboBox;
class QLineEdit;
class QToolButton;
namespace gc::ui {
class DataGrid;
class DBNavigator;
} // namespace gc::ui

namespace gc::masterdata {

class TFM_TAB1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFM_TAB1(QWidget *parent = nullptr);
    ~TFM_TAB1() override;

    QComboBox *DosSbOX;       // "Famille d'Article 1" / "Famille d'Article 2"
    QLineEdit *Edit1, *Edit2; // incremental search, words filter
    QToolButton *FermerBtn;
    gc::ui::DataGrid *DBGrid1, *DBGrid2;
    gc::ui::DBNavigator *DBNavigator1;

    void FormActivate() override;
    void FormDeactivate();
    void FormClose();
    void DosSbOXChange();
    void Edit1Change();
    void Edit2Change();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TFM_TAB1> ui;
};

// Removes the family link of ARTICLES: every article shows again.
void unlinkArticlesFromFamily();

} // namespace gc::masterdata
