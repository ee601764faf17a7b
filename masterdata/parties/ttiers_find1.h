#pragma once
// "Tiers": the picker of third parties, the parties of one role with the statement of the
// highlighted one; search, name filter, inline new/edit/delete, running balance per document. On
// OK the chosen party is the current row of TIERS.

#include "platform/db/datasource.h"
#include "platform/ui/dialogform.h"

#include <QLineEdit>
#include <memory>

namespace Ui {
class TTIERS_FIND1;
}
class QCheckBox;
class QFrame;
class QToolButton;

namespace gc::ui {
class DataGrid;
class DBEdit;
class DBLookupCombo;
class DBRadioGroup;
struct CellInfo;
struct CellStyle;
} // namespace gc::ui

namespace gc::masterdata {

class PartySide;

class TTIERS_FIND1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TTIERS_FIND1(QWidget *parent = nullptr);
    ~TTIERS_FIND1() override;

    QLineEdit *Edit1; // "Recherche :"
    QLineEdit *Edit2; // name filter
    QToolButton *FiltreBtn, *InfoBtn, *ActualiserBtn;
    gc::ui::DataGrid *DBGrid1; // parties
    QFrame *Panel1;            // detail panel
    gc::ui::DBLookupCombo *REGION, *USER_ID2;
    QToolButton *RegionBtn;
    gc::ui::DBRadioGroup *TR, *CAT_ID;
    QToolButton *NouvBtn, *ModifBtn, *SupprBtn, *OKPanelBtn, *AnnulPanelBtn;
    gc::ui::DataGrid *DBGrid2; // statement
    gc::ui::DataGrid *DBGrid3; // lines of the statement row
    QCheckBox *CheckBox1;      // running balance per document
    QToolButton *OKBtn, *AnnulBtn;

    void FormCreate();
    void FormActivate() override;
    void FormClose();

    void NouvBtnClick();
    void ModifBtnClick();
    void SupprBtnClick();
    void endInlineEdit(bool post);
    void ActualiserClick();
    void CheckBox1Click();
    // Name filter from the text of Edit2 and the role of Data1's CurrentTR.
    void Edit2Change();
    void stateWatcher();
    // Opens the regions editor; replaceable so that a caller may answer in its place.
    std::function<void()> openRegions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseAndClose();

    std::unique_ptr<Ui::TTIERS_FIND1> ui;
    std::unique_ptr<PartySide> side_;
    bool watching_ = false;
    gc::db::Handler<gc::db::DataSource &>::Function previousWatcher_;
    bool clearing_ = false;
};

} // namespace gc::masterdata
