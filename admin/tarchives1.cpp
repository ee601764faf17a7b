/*
 * Switches the running program to a past year's archive database. The typed year is checked,
 * turned into a path under the database root and given to openFolderDatabase, which moves the
 * shared connection. Only after that succeeds do the quit button and the theme change, so a failed
 * attempt leaves the window as it was and the dialog open for another year.
 */
#include "admin/tarchives1.h"

#include "admin/foldercommands.h"
#include "core/database/backup.h"
#include "mainwindow/gcmain.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/theme.h"

#include "ui_tarchives1.h"

#include <QDir>
#include <QFileInfo>

namespace gc::admin {

TArchives1::TArchives1(QWidget *parent) : gc::ui::Form(parent), ui(new Ui::TArchives1)
{
    ui->setupUi(this);
    gc::ui::centerOnScreen(this);
    // Enter in the year runs OK.
    setEnterButton(ui->ToolButton1);
    setButtonResult(ui->ToolButton2, gc::ui::ModalResult::Cancel);
    setEscButton(ui->ToolButton2);
    connect(ui->ToolButton1, &QPushButton::clicked, this,
            [this] { gc::hooks::guarded([this] { ToolButton1Click(); }); });
    onActivate = [this](gc::ui::Form &) { FormActivate(); };
}

TArchives1::~TArchives1() { delete ui; }

QLineEdit *TArchives1::Archi() const { return ui->Archi; }
QPushButton *TArchives1::ToolButton1() const { return ui->ToolButton1; }
QPushButton *TArchives1::ToolButton2() const { return ui->ToolButton2; }

void TArchives1::FormActivate() { gc::ui::applyTheme(this); }

void TArchives1::ToolButton1Click()
{
    const QString year = ui->Archi->text().trimmed();
    // The year becomes a folder name: four digits and nothing else.
    if (!gc::core::isArchiveYear(year)) {
        gc::hooks::showError(QStringLiteral("L'année d'archive doit comporter quatre chiffres."));
        ui->Archi->setFocus();
        return;
    }
    auto *m = gc::mainwindow::GcMain1();
    if (!m)
        return;
    const QString archive = gc::core::archiveDatabasePath(m->databaseRoot(), year, m->currentFolderId());
    try {
        // A missing archive must not be created by the attachment: it is looked for first.
        if (QDir::isAbsolutePath(archive) && !QFileInfo::exists(archive))
            throw gc::core::FolderFileError(archive);
        // The upgrade is asked for because an archive keeps the structure it had when it was made.
        openFolderDatabase(archive, true);
    } catch (const std::exception &) {
        // Every standard exception ends in this one notice, a failed upgrade included.
        // openFolderDatabase has by then tried to go back to the former database.
        gc::hooks::showNotice(QStringLiteral("Archive Inexistant Dans ce Repertoir"));
        return;
    }
    gc::hooks::showNotice(QStringLiteral("Archive  ") + year + QStringLiteral("  Chargé"));
    setReturnButton(true);
    m->setMemo3(gc::ui::themeColorText(m->P3()));
    gc::ui::applyTheme(m);
    gc::ui::applyTheme(m->findChild<QWidget *>(QStringLiteral("toolbar2")));
    setModalResult(gc::ui::ModalResult::Ok);
}

} // namespace gc::admin
