#pragma once
// "Recherche Articles": the article search of the entry screens, with the article card and the
// movements of the current article. On OK the chosen article is the current row of ARTICLES.

#include "platform/db/datasource.h"
#include "platform/ui/dialogform.h"

#include <QLineEdit>
#include <QPixmap>
#include <functional>
#include <memory>

namespace Ui {
class Tart_find1;
}
class QCheckBox;
class QFrame;
class QLabel;
class QTabWidget;
class QToolButton;

namespace gc::ui {
class DataGrid;
class DBEdit;
class DBLookupCombo;
class DBRadioGroup;
class DBComboBox;
class DBNavigator;
class DatePicker;
struct CellInfo;
struct CellStyle;
} // namespace gc::ui

namespace gc::masterdata {

class TARTFINDDB1;

// Where an article's picture is: the file named in PHOTO, else IMAGE/<folder>/<PHOTO_ID>.JPG,
// else IMAGE/<folder>/<ART_ID>.JPG under the program folder (names in any letter case; a path
// written for Windows counts as missing). Empty when none exists.
QString articlePhotoPath(const QString &programDir, int folderId, const QString &photo, qint64 photoId, qint64 artId);

class Tart_find1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit Tart_find1(QWidget *parent = nullptr);
    ~Tart_find1() override;

    QLineEdit *Edit1;     // incremental search
    QLineEdit *Edit2;     // words filter
    QLineEdit *CodeBarre; // barcode box
    gc::ui::DBLookupCombo *FamilleBox;
    QCheckBox *StockCheck; // "Stock>0"
    QToolButton *SLISTE, *DTS, *SMVM, *FiltreBtn, *ActualiserBtn, *NouvBtn, *ModifBtn, *SupprBtn;
    QToolButton *FamillesBtn, *ImprimerBtn;
    QToolButton *OKBtn, *AnnulBtn;             // of the card
    QToolButton *OkDialogBtn, *AnnulDialogBtn; // of the dialog
    gc::ui::DataGrid *DBGrid1;                 // the list
    gc::ui::DataGrid *DBGrid2;                 // movements
    gc::ui::DataGrid *DBGrid3;                 // composite lines
    gc::ui::DataGrid *DBGrid4;                 // movements per party
    gc::ui::DataGrid *DBGrid5;                 // sums of the composite lines
    QFrame *Card, *PanelMvm;
    QWidget *Panel_INI, *Panel_PMP, *Panel_TVA, *Panel_PRIX, *Panel_UG, *Panel_PPA;
    gc::ui::DBEdit *MARGE[4];
    QCheckBox *CacherPrix;
    QLabel *Image1;
    QToolButton *TousBtn, *PeriodBtn;
    gc::ui::DatePicker *dt1, *dt2;
    QLabel *QtEntrees, *ValEntrees, *QtSorties, *ValSorties, *QtStock, *ValStock, *QtCommander;

    void FormCreate();
    void FormActivate() override;
    void FormClose();
    // The locks of the signed-in user's rights (masterdata/articles/articlerights.h): the initial
    // stock, the costs and margins, the movements. Applied at every change of the screen's state.
    void applyUserRights();

    void SLISTEClick();
    void DTSClick();
    void SMVMClick();
    void ActualiserClick();
    void NouvBtnClick();
    void ModifBtnClick();
    void SupprBtnClick();
    void OKBtnClick(); // the card's OK rule
    void AnnulBtnClick();
    // Esc and the window's close: while an article is being edited, the card's cancel.
    void reject() override;
    void Edit2Change();
    void familyChosen();
    void CodeBarreEnter();
    void TousClick();
    void PeriodClick();
    void CacherPrixClick();
    void showPhoto();
    void computeTotals();
    void composeLine(); // the edit button of the component grid
    // The current line of the component grid is there (being inserted or stored) without its
    // component.
    bool lineWithoutComponent() const;
    // The card closed: the list enabled, with the focus.
    void backToList();
    void stateWatcher();
    void toggleStockCondition(); // F12
    void switchTenthColumn();    // F11

    // The default picture of the main window.
    QPixmap defaultPhoto;
    // Shows the component search; replaceable so that a test can choose in its place.
    std::function<int(TARTFINDDB1 &)> runComponentSearch;
    // The default handlers of the two family and label buttons (dialogs of other screens).
    std::function<void()> openFamilies, openLabels;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search(const QString &text);
    void drawCell(const gc::ui::CellInfo &cell, gc::ui::CellStyle &style);
    void setPriceColumns(bool visible);
    void openMovements(const QDate &from, const QDate &to);
    void onEnter();
    void removeFilter();

    std::unique_ptr<Ui::Tart_find1> ui;
    bool barcodeActive_ = false;
};

} // namespace gc::masterdata
