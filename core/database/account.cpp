/*
 * Reads the account from the program folder's settings file and hands it to the database layer.
 * Each value found replaces the one a new account starts with, so a missing file, section or key
 * leaves that part as it was.
 */
#include "core/database/account.h"

#include "platform/os/files.h"

#include <QFileInfo>
#include <QSettings>

namespace gc::core {

gc::db::DatabaseAccount readDatabaseAccount(const QString &programFolder)
{
    gc::db::DatabaseAccount account;
    const QString path = gc::os::findCaseInsensitive(programFolder, QString::fromLatin1(kSettingsFile));
    if (!QFileInfo(path).isFile())
        return account;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Base"));
    const QString user = settings.value(QStringLiteral("Utilisateur")).toString().trimmed();
    if (!user.isEmpty())
        account.user = user;
    // Unlike a blank user name, which is ignored, a password key that is present counts even when
    // its value is empty.
    if (settings.contains(QStringLiteral("MotDePasse")))
        account.password = settings.value(QStringLiteral("MotDePasse")).toString();
    return account;
}

void loadDatabaseAccount(const QString &programFolder)
{
    gc::db::setDatabaseAccount(readDatabaseAccount(programFolder));
}

} // namespace gc::core
