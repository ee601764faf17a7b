/*
 * Works out where Excel workbooks go, reading the settings file anew at each call, and builds full
 * file paths there; only exportFilePath() creates the folder.
 */
#include "core/database/exportfolder.h"

#include "core/database/account.h"
#include "platform/os/files.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace gc::core {

QString exportFolder(const QString &programFolder)
{
    const QDir program(programFolder.isEmpty() ? QDir::currentPath() : programFolder);
    QString folder;
    const QString ini = gc::os::findCaseInsensitive(program.path(), QString::fromLatin1(kSettingsFile));
    if (QFileInfo(ini).isFile()) {
        QSettings settings(ini, QSettings::IniFormat);
        folder = settings.value(QStringLiteral("Exports/Dossier")).toString().trimmed();
    }
    // A missing file, a missing key and a value of blanks only all end up here.
    if (folder.isEmpty())
        folder = QStringLiteral("Exports");
    // absoluteFilePath() leaves an already absolute folder as it is.
    return QDir::cleanPath(program.absoluteFilePath(folder));
}

QString exportFilePath(const QString &programFolder, const QString &fileName)
{
    const QString folder = exportFolder(programFolder);
    gc::os::createFolder(folder);
    return QDir(folder).filePath(fileName);
}

} // namespace gc::core
