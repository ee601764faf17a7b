#pragma once
// The folder commands of the main window: the manual backup, the restore, the consultation of
// a backup and the way back, the data-folder copy; and the switch of the folder connection to
// another database of the same folder (a backup restored for consultation, a past year) and
// back to the live one.
//
// Every backup and restore goes through the engine's backup tool and reports its failure; a
// restore or a consultation replaces nothing until the tool has succeeded.

#include <QString>
#include <functional>

namespace gc::admin {

// The file dialogs of the commands; tests put their own answers in. An empty text: cancelled.
struct FileDialogs {
    std::function<QString(const QString &folder, const QString &fileName)> save;
    std::function<QString(const QString &folder)> open;
};
FileDialogs &fileDialogs();

// <root>/DATA/GC<id>/GESTION.FDB of the open folder.
QString liveDatabase();

// Points the folder connection at `database` and opens the folder on it (every dataset, the
// rights, the dashboard); an older database is brought up to date first when `upgrade`.
// On failure the connection goes back where it was and the folder is opened there again, and
// the error is thrown on.
void openFolderDatabase(const QString &database, bool upgrade);

// The quit button returns to the current year (true) or quits again (false).
void setReturnButton(bool returns);

void TT3Click();        // "&Sauvegarde"
void TT4Click();        // "Restore"
void Consulter1Click(); // "Consulter"
void retour();          // back to the live folder database
void Action1Execute();  // Ctrl+S: copy of the data folder

} // namespace gc::admin
