/*
 * Shows the current articles beside the previous year's and carries the old closing stock over as
 * opening stock. ARTICLES reads the shared connection, while ARTICLES0 reads the archive through
 * the dialog's own FBConnection0. The path always starts from the text in Edit1, which
 * previousDatabase resolves afresh for the display and again for the carry-over. The carry-over
 * itself is done by the core function, which gets that path and not the dialog's connection.
 */
#include "admin/tinv_maj1.h"

#include "core/company.h"
#include "core/data.h"
#include "core/database/backup.h"
#include "core/schema/columns.h"
#include "core/yearend/carryover.h"
#include "mainwindow/gcmain.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/os/places.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/theme.h"

#include "ui_tinv_maj1.h"

#include <QDate>
#include <QDir>

namespace gc::admin {

TINV_MAJ1::TINV_MAJ1(QWidget *parent) : gc::ui::Form(parent), ui(new Ui::TINV_MAJ1)
{
    ui->setupUi(this);
    gc::ui::centerOnScreen(this);
    setButtonResult(ui->ToolButton1, gc::ui::ModalResult::Cancel);
    setEscButton(ui->ToolButton1);
    connect(ui->SCButton1, &QPushButton::clicked, this, [this] { gc::hooks::guarded([this] { SCButton1Click(); }); });
    onActivate = [this](gc::ui::Form &) { FormActivate(); };

    ARTICLES.setConnection(&gc::core::Data1().FBConnection1);
    ARTICLES.setSql(QStringLiteral("SELECT A.* FROM ARTICLES A ORDER BY A.ART_ID"));
    ARTICLES0.setConnection(&FBConnection0);
    ARTICLES0.setSql(QStringLiteral("SELECT A.* FROM ARTICLES A WHERE A.ART_ID = :ART_ID"));
    // Links the two grids: :ART_ID takes its value from the current row of ARTICLES, so the second
    // grid shows the previous year's record of the article selected in the first.
    ARTICLES0.setMasterSource(&S_ARTICLES);
    ui->DBGrid1->setDataSource(&S_ARTICLES);
    ui->DBGrid1->setColumns({tbl::Articles::ArtId, tbl::Articles::Design, tbl::Articles::StockInv});
    ui->DBGrid2->setDataSource(&S_ARTICLES0);
    ui->DBGrid2->setColumns({tbl::Articles::ArtId, tbl::Articles::Design, tbl::Articles::Stock});
    // Must be filled before FormCreate, because openPrevious reads the folder from this edit.
    ui->Edit1->setText(defaultYearFolder());
    gc::hooks::guarded([this] { FormCreate(); });
}

QString TINV_MAJ1::defaultYearFolder()
{
    // The archive of the previous year beside the program: <program folder>/<ANNEE-1>.
    auto *m = gc::mainwindow::GcMain1();
    const QString program = m ? QDir::fromNativeSeparators(m->ProgramDir) : QDir::currentPath();
    // With fiscal year 2024 the folder offered ends in "2023". If there is no data module or the
    // year is not positive, the computer's current year is used instead.
    int year = 0;
    if (gc::core::hasData1())
        year = int(gc::core::Company(gc::core::Data1()).fiscalYear());
    if (year <= 0)
        year = QDate::currentDate().year();
    return QDir::toNativeSeparators(QDir(program).filePath(QString::number(year - 1)));
}

TINV_MAJ1::~TINV_MAJ1()
{
    // The grids and the link go before the datasets they show.
    ui->DBGrid1->setDataSource(nullptr);
    ui->DBGrid2->setDataSource(nullptr);
    // The detail dataset is closed before its master link is cut, and both datasets before the
    // connection. The widgets go last, since the grids are still used above.
    ARTICLES0.close();
    ARTICLES0.setMasterSource(nullptr);
    ARTICLES.close();
    FBConnection0.close();
    delete ui;
}

QLineEdit *TINV_MAJ1::Edit1() const { return ui->Edit1; }
QPushButton *TINV_MAJ1::SCButton1() const { return ui->SCButton1; }
QPushButton *TINV_MAJ1::ToolButton1() const { return ui->ToolButton1; }
gc::ui::DataGrid *TINV_MAJ1::DBGrid1() const { return ui->DBGrid1; }
gc::ui::DataGrid *TINV_MAJ1::DBGrid2() const { return ui->DBGrid2; }

QString TINV_MAJ1::previousDatabase() const
{
    QString folder = ui->Edit1->text().trimmed();
    // A Windows path such as "D:\2023" is translated through the drives set for this installation;
    // another path is used as typed. An empty edit gives an empty result, which openPrevious
    // reports as an error.
    if (gc::os::Places::isWindowsPath(folder)) {
        auto *m = gc::mainwindow::GcMain1();
        folder = gc::core::installationDrives(m ? QDir::fromNativeSeparators(m->ProgramDir) : QDir::currentPath())
                     .localPath(folder);
    }
    auto *m = gc::mainwindow::GcMain1();
    const int id = m ? m->currentFolderId() : 0;
    return folder.isEmpty() ? QString() : gc::core::previousYearDatabase(folder, id);
}

void TINV_MAJ1::openPrevious()
{
    // Both are closed before the path is worked out, so a folder that cannot be used leaves no
    // earlier archive on show.
    ARTICLES0.close();
    FBConnection0.close();
    const QString path = previousDatabase();
    if (path.isEmpty())
        throw gc::core::CarryOverError(
            QStringLiteral("Le dossier de l'exercice précédent n'est pas accessible : %1").arg(ui->Edit1->text()));
    FBConnection0.setDatabase(path);
    // The master comes first: ARTICLES0 needs the ART_ID of its current row.
    ARTICLES.open();
    ARTICLES0.open();
}

void TINV_MAJ1::FormCreate() { openPrevious(); }

void TINV_MAJ1::FormActivate() { gc::ui::applyTheme(this); }

void TINV_MAJ1::SCButton1Click()
{
    // The edit as it reads now: another year's folder may have been typed.
    ARTICLES0.close();
    ARTICLES.close();
    FBConnection0.close();
    try {
        gc::core::carryOverOpeningStock(gc::core::Data1().FBConnection1, previousDatabase());
    } catch (const gc::core::CarryOverError &e) {
        gc::hooks::showError(e.message());
    }
    // This is the program's shared dataset, not the dialog's member of the same name. It is
    // refreshed after a reported CarryOverError too.
    auto &articles = gc::core::Data1().ARTICLES;
    if (articles.active())
        articles.refresh();
}

} // namespace gc::admin
