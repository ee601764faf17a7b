#pragma once
// "Mise à jour inventair", the opening stock taken over from the previous year's archive: the
// current articles beside the previous year's, and the carry-over of each article's closing
// stock.

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;
namespace Ui {
class TINV_MAJ1;
}
namespace gc::ui {
class DataGrid;
}

namespace gc::admin {

class TINV_MAJ1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TINV_MAJ1(QWidget *parent = nullptr);
    ~TINV_MAJ1() override;

    // The previous year's folder offered: <program folder>/<ANNEE-1>.
    static QString defaultYearFolder();
    QLineEdit *Edit1() const;          // the previous year's folder
    QPushButton *SCButton1() const;    // "Mise à jour inventair"
    QPushButton *ToolButton1() const;  // "Fermer"
    gc::ui::DataGrid *DBGrid1() const; // current articles
    gc::ui::DataGrid *DBGrid2() const; // previous year's articles

    void FormCreate();
    void FormActivate();
    void SCButton1Click();

    // The previous year's database the edit names (a drive path through the settings' drives).
    QString previousDatabase() const;

    gc::db::Connection FBConnection0;
    gc::db::Dataset ARTICLES {QStringLiteral("ARTICLES")};
    gc::db::Dataset ARTICLES0 {QStringLiteral("ARTICLES0")};
    gc::db::DataSource S_ARTICLES {&ARTICLES};
    gc::db::DataSource S_ARTICLES0 {&ARTICLES0};

private:
    void openPrevious();
    Ui::TINV_MAJ1 *ui;
};

} // namespace gc::admin
