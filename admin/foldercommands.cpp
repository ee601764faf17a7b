/*
 * Backs up, restores and consults the open folder by changing what the shared connection
 * Data1().FBConnection1 points at. A command takes a file from fileDialogs(), gives the work to
 * the core backup functions, then goes through openFolderDatabase, which closes, repoints and
 * reconnects, and has the folder opened again. The handler quitButtonReturns doubles as the sign
 * that another database than the live one is shown: setReturnButton sets or clears it, and
 * TT4Click tests it. Backup, restore and consultation return silently without a main window or an
 * open folder.
 */
#include "admin/foldercommands.h"

#include "core/data.h"
#include "core/database/backup.h"
#include "core/database/installation.h"
#include "core/database/update.h"
#include "mainwindow/gcmain.h"
#include "platform/hooks/prompt.h"
#include "platform/os/clock.h"
#include "platform/os/files.h"
#include "platform/ui/theme.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace gc::admin {

using gc::mainwindow::GcMain1;
using gc::mainwindow::TGcMain1;

namespace {

constexpr const char *kQuitCaption = "                Quitter                ";
constexpr const char *kReturnCaption = "R e t o u r";

// Without a main window the process's current directory stands in for the program folder.
// Separators are normalised first because callers join further path parts with QDir.
QString programDir()
{
    TGcMain1 *m = GcMain1();
    return m ? QDir::fromNativeSeparators(m->ProgramDir) : QDir::currentPath();
}

QString autoSaveFolder(int id)
{
    return QDir(programDir()).filePath(QStringLiteral("AutoSave/") + gc::core::folderCode(id));
}

// A database root with a host ("SERVEUR:/data") names another computer.
bool onAnotherComputer(const QString &root)
{
    // A colon at index 1 is a drive letter, so "C:/data" is local, while "SERVEUR:/data" has it at
    // index 7 and names a host. The absolute-path test keeps a local path that merely contains a
    // colon further on from being taken for a host.
    return root.indexOf(QLatin1Char(':')) > 1 && !QDir::isAbsolutePath(root);
}

void paintTheme(TGcMain1 *m)
{
    gc::ui::applyTheme(m);
    gc::ui::applyTheme(m->findChild<QWidget *>(QStringLiteral("toolbar2")));
}

} // namespace

FileDialogs &fileDialogs()
{
    // One static instance for the whole process: a function assigned through the returned
    // reference stays in force for later commands. Qt returns an empty string on cancel, which the
    // callers take as the order to stop.
    static FileDialogs dialogs {[](const QString &folder, const QString &fileName) {
                                    return QFileDialog::getSaveFileName(
                                        GcMain1(), QString(), QDir(folder).filePath(fileName), QStringLiteral("*.fbk"));
                                },
                                [](const QString &folder) {
                                    return QFileDialog::getOpenFileName(GcMain1(), QString(), folder,
                                                                        QStringLiteral("*.fbk"));
                                }};
    return dialogs;
}

QString liveDatabase()
{
    TGcMain1 *m = GcMain1();
    return m ? gc::core::folderDatabasePath(m->databaseRoot(), m->currentFolderId()) : QString();
}

void openFolderDatabase(const QString &database, bool upgrade)
{
    TGcMain1 *m = GcMain1();
    auto &d = gc::core::Data1();
    gc::db::Connection &c = d.FBConnection1;
    // Copied before setDatabase changes them: the catch block needs the former host and path to go
    // back.
    const gc::db::ConnectParams kept = c.params();
    try {
        c.close();
        c.setDatabase(database);
        c.connect();
        if (upgrade) {
            // SOCIETE is open only around the upgrade check and closed again before the folder
            // itself is opened. When the update reports that it ran, the connection is checked
            // again rather than assumed to have survived.
            d.OpenSociete();
            gc::core::UpdateRunOptions options;
            options.today = gc::os::today();
            if (gc::core::updateFolderIfNeeded(c, nullptr, options))
                c.ensureConnected();
            d.SOCIETE.close();
        }
        if (m)
            m->DossierdeTravails1Click();
        else
            d.TableOpen();
    } catch (...) {
        // A second failure while going back is swallowed, so that the throw below passes on the
        // first one, which tells why the switch failed. The connection may then be left closed;
        // Consulter1Click tests for that.
        try {
            c.close();
            c.setParams(kept);
            c.connect();
            if (m)
                m->DossierdeTravails1Click();
            else
                d.TableOpen();
        } catch (const std::exception &) { }
        throw;
    }
}

void setReturnButton(bool returns)
{
    TGcMain1 *m = GcMain1();
    if (!m)
        return;
    // A missing button only skips the caption; the handler below is still switched.
    if (QAbstractButton *b = m->button(QStringLiteral("BarBtn12")))
        b->setText(QString::fromLatin1(returns ? kReturnCaption : kQuitCaption));
    if (returns)
        m->quitButtonReturns = [] { retour(); };
    else
        m->quitButtonReturns = nullptr;
}

void TT3Click()
{
    TGcMain1 *m = GcMain1();
    if (!m || m->currentFolderId() <= 0)
        return;
    const QString file =
        fileDialogs().save(programDir(), gc::core::backupDateText(gc::os::today()) + QStringLiteral(".fbk"));
    if (file.isEmpty())
        return;
    try {
        // The source is liveDatabase() and not the connection's own path, so a backup made during
        // a consultation still saves the live folder. If this step fails, the users and settings
        // are not written either.
        gc::core::backupFolderDatabase(liveDatabase(), file, m->backupProgram());
    } catch (const gc::core::FolderFileError &e) {
        gc::hooks::showError(e.message());
        return;
    }
    // The users and the settings beside it: without them the folder has no login.
    try {
        gc::core::backupInstallationDatabases(file, gc::core::usersDatabasePath(m->databaseRoot()),
                                              gc::core::paramsDatabasePath(m->ProgramDir), m->backupProgram());
    } catch (const gc::core::FolderFileError &e) {
        gc::hooks::showError(e.message());
    }
    gc::hooks::showNotice(gc::core::backupWrittenText(file));
}

void TT4Click()
{
    TGcMain1 *m = GcMain1();
    // No main window gives id 0, so the single test below also guarantees that m is not null in
    // the rest of the method.
    const int id = m ? m->currentFolderId() : 0;
    if (id <= 0)
        return;
    // The flag set by the login dialog holds for this one restore, whatever its outcome.
    const bool fromLogin = m->RestoreFromLogin;
    m->RestoreFromLogin = false;
    const QString file = fileDialogs().open(autoSaveFolder(id));
    if (file.isEmpty())
        return;
    const QString live = liveDatabase();
    auto &c = gc::core::Data1().FBConnection1;
    // Let go before the restore, since the database it holds open may be the very file to be
    // replaced. From here on, each path not started from the login has to open the folder again.
    c.close();
    gc::core::RestoreOptions options;
    options.confirm = [](const QString &date) {
        return gc::hooks::askOverwrite(gc::core::replaceWithBackupQuestion(date));
    };
    gc::core::RestoreResult result;
    try {
        result = gc::core::restoreFolderDatabase(file, live, m->backupProgram(), options);
    } catch (const gc::core::FolderFileError &e) {
        // This error is shown and control falls through to the common reopening below. Another
        // exception leaves the method by the throw, so its handler has to reopen the live folder
        // itself.
        gc::hooks::showError(e.message());
    } catch (const std::exception &) {
        if (!fromLogin)
            openFolderDatabase(live, false);
        throw;
    }
    if (!fromLogin) {
        // The live folder again, restored or as it was; a consultation in progress ends.
        if (m->quitButtonReturns) {
            setReturnButton(false);
            m->setMemo3(gc::ui::themeColorText(m->P1()));
            paintTheme(m);
        }
        openFolderDatabase(live, false);
    }
    if (result.restored)
        gc::hooks::showNotice(gc::core::restoredText(result));
}

void Consulter1Click()
{
    TGcMain1 *m = GcMain1();
    const int id = m ? m->currentFolderId() : 0;
    if (id <= 0)
        return;
    const QString file = fileDialogs().open(autoSaveFolder(id));
    if (file.isEmpty())
        return;
    auto &c = gc::core::Data1().FBConnection1;
    const QString copyFolder = QDir(programDir()).filePath(QStringLiteral("TMP/") + gc::core::folderCode(id));
    const QString copy = QDir(copyFolder).filePath(QStringLiteral("GESTION.FDB"));
    // The host must be empty as well: the same path on another computer is a different file.
    // QFileInfo compares the files meant, not the spelling of the two paths.
    const bool onCopy = c.params().host.isEmpty() && QFileInfo(c.params().path) == QFileInfo(copy);
    const QString back = onCopy ? copy : c.params().path;
    try {
        if (!QDir().mkpath(copyFolder))
            throw gc::core::FolderFileError(
                QStringLiteral("Le dossier %1 ne peut pas être créé.").arg(QDir::toNativeSeparators(copyFolder)));
        // A copy already consulted is let go before it is replaced.
        if (onCopy)
            c.close();
        gc::core::RestoreOptions options;
        // The consulted copy can be made again from its backup, so the one it replaces need not be
        // kept.
        options.keepReplaced = false;
        gc::core::restoreFolderDatabase(file, copy, m->backupProgram(), options);
        openFolderDatabase(copy, false);
    } catch (const std::exception &e) {
        // A failure before the connection was closed leaves the current folder open and needs
        // nothing. Otherwise the earlier copy is opened again if one was being consulted, and the
        // live folder if not.
        if (!c.connected()) {
            try {
                openFolderDatabase(onCopy ? back : liveDatabase(), false);
            } catch (const std::exception &) { }
        }
        if (auto *f = dynamic_cast<const gc::core::FolderFileError *>(&e))
            gc::hooks::showError(f->message());
        gc::hooks::showNotice(QStringLiteral("Archive Inexistant Dans ce Repertoir"));
        return;
    }
    gc::hooks::showNotice(QStringLiteral("SAVE  Chargé"));
    // Reached only once the copy is open, so a failed consultation leaves the quit button as it
    // was.
    setReturnButton(true);
}

void retour()
{
    TGcMain1 *m = GcMain1();
    if (!m)
        return;
    // Comes first because it can throw: the button then still offers the return, and the user can
    // try again.
    openFolderDatabase(liveDatabase(), false);
    paintTheme(m);
    setReturnButton(false);
    gc::hooks::showNotice(QStringLiteral("Retour à l'Exercice en Cours Acomplit"));
    m->setMemo3(gc::ui::themeColorText(m->P1()));
    paintTheme(m);
}

void Action1Execute()
{
    TGcMain1 *m = GcMain1();
    const int id = m ? m->currentFolderId() : 0;
    const QString root = m ? m->databaseRoot() : QString();
    bool copied = false;
    // Each condition that fails leaves copied false and ends in the same notice. A root on another
    // computer is refused because the copy works on files this computer can reach.
    if (id > 0 && !root.isEmpty() && !onAnotherComputer(root)) {
        // Drive D is looked up through the installation's drive settings, which give the folder
        // standing for it here; no mapping, or a folder that is not there, means no copy.
        const QString mount = gc::core::installationDrives(programDir()).mountPoint(QStringLiteral("D"));
        if (!mount.isEmpty() && QDir(mount).exists())
            copied = gc::core::copyFolder(
                gc::core::folderDir(root, id),
                QDir(mount).filePath(QStringLiteral("Brevan/Donnees/") + gc::core::folderCode(id)));
    }
    if (copied)
        gc::hooks::showNotice(QStringLiteral("Copie effectuée avec succès"));
    else
        gc::hooks::showNotice(QStringLiteral("Copie non effectuée"));
}

} // namespace gc::admin
