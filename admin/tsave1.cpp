/*
 * Archives the open folder's database under a year typed by the user. The year is checked, the
 * target path built from the database root, and an existing archive replaced only after a
 * question. What happened is kept in outcome_, which TCLOT1 reads to decide whether the closing
 * may go on.
 */
#include "admin/tsave1.h"

#include "admin/foldercommands.h"
#include "core/company.h"
#include "core/data.h"
#include "core/database/backup.h"
#include "mainwindow/gcmain.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/theme.h"

#include "ui_tsave1.h"

#include <QDir>
#include <QFileInfo>

namespace gc::admin {

Tsave1::Tsave1(QWidget *parent) : gc::ui::Form(parent), ui(new Ui::Tsave1)
{
    ui->setupUi(this);
    gc::ui::centerOnScreen(this);
    setEnterButton(ui->BitBtn1);
    setButtonResult(ui->BitBtn2, gc::ui::ModalResult::Cancel);
    setEscButton(ui->BitBtn2);
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { gc::hooks::guarded([this] { BitBtn1Click(); }); });
    onActivate = [this](gc::ui::Form &) { FormActivate(); };
    // The archives go beside the program: the current folder when the dialog is made.
    programFolder_ = QDir::currentPath();
    FormCreate();
}

Tsave1::~Tsave1() { delete ui; }

QLineEdit *Tsave1::Archi() const { return ui->Archi; }
QPushButton *Tsave1::BitBtn1() const { return ui->BitBtn1; }
QPushButton *Tsave1::BitBtn2() const { return ui->BitBtn2; }

void Tsave1::FormCreate()
{
    gc::ui::applyTheme(this);
    // Without a data module, or with no company record open, the year is left for the user to
    // type.
    if (!gc::core::hasData1())
        return;
    auto &societe = gc::core::Data1().SOCIETE;
    if (societe.active() && !societe.isEmpty())
        ui->Archi->setText(gc::core::Company(gc::core::Data1()).fiscalYearText().trimmed());
}

void Tsave1::FormActivate() { gc::ui::applyTheme(this); }

void Tsave1::BitBtn1Click()
{
    const QString year = ui->Archi->text().trimmed();
    // The year becomes a folder name: four digits and nothing else.
    if (!gc::core::isArchiveYear(year)) {
        gc::hooks::showError(QStringLiteral("L'année d'exercice doit comporter quatre chiffres."));
        ui->Archi->setFocus();
        return;
    }
    auto *m = gc::mainwindow::GcMain1();
    const int id = m ? m->currentFolderId() : 0;
    // Beside the data, where every workstation finds the past year (TArchives1 opens it from the
    // database root), whichever workstation makes the closing.
    const QString root = m ? m->databaseRoot() : QString();
    target_ = gc::core::archiveDatabasePath(root.isEmpty() ? programFolder_ : root, year, id);
    // An empty result means the target cannot be looked up as a file here, so its existence is not
    // tested and no question is asked.
    const QString file = gc::core::fileOfThisComputer(target_);
    if (!file.isEmpty() && QFileInfo::exists(file)
        && !gc::hooks::askOverwrite(QStringLiteral("Fichier déja existant\rEtes vous sûr de vouloir le ecraser ???"))) {
        // Refusing to overwrite is not a failure: the earlier archive stays as it is and the year
        // closing may continue.
        outcome_ = Outcome::Kept;
        setModalResult(gc::ui::ModalResult::Ok);
        return;
    }
    try {
        // Archives the live database even if the connection points at another one. Without a main
        // window the backup program is called by its plain name.
        gc::core::archiveFolderDatabase(liveDatabase(), target_, m ? m->backupProgram() : QStringLiteral("gbak"));
        outcome_ = Outcome::Written;
    } catch (const gc::core::FolderFileError &e) {
        outcome_ = Outcome::Failed;
        gc::hooks::showError(QStringLiteral("L'Opération a Echouée !\r%1").arg(e.message()));
    }
    // A failed archive closes the dialog with Ok as well, so a caller must read outcome() and not
    // rely on the modal result.
    setModalResult(gc::ui::ModalResult::Ok);
}

} // namespace gc::admin
