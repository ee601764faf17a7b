#include "core/database/restore.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/fbenv.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/os/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace gc::core {

namespace {

// "host:path" names a database on another computer; a local path has no host.
bool onAnotherComputer(const QString &database)
{
    const qsizetype colon = database.indexOf(QLatin1Char(':'));
    return colon > 1 && !QDir::isAbsolutePath(database);
}

QString lastLines(const QByteArray &output, int count)
{
    QStringList lines = QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join(QLatin1Char('\n')).trimmed();
}

} // namespace

bool databaseOpens(const QString &database)
{
    if (!QFileInfo::exists(database))
        return false;
    gc::db::Connection c;
    c.setDatabase(database);
    try {
        c.connect();
        {
            gc::db::Transaction t(c);
            gc::db::Statement s(c, &t);
            s.setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS"));
            s.scalar();
        }
        c.close();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

int otherAttachments(const QString &database)
{
    if (!onAnotherComputer(database) && !QFileInfo::exists(database))
        return 0;
    gc::db::Connection c;
    c.setDatabase(database);
    try {
        c.connect();
        int count = 0;
        {
            gc::db::Transaction t(c);
            gc::db::Statement s(c, &t);
            s.setSql(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS A"
                                    " WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND A.MON$SYSTEM_FLAG = 0"));
            count = int(s.scalar().toInt());
        }
        c.close();
        return count;
    } catch (const gc::db::Error &e) {
        throw FolderFileError(QStringLiteral("La base de données %1 ne peut pas être vérifiée : %2")
                                  .arg(QDir::toNativeSeparators(database), e.message()));
    }
}

void restoreFolderDatabase(const QString &backupFile, const QString &database, const QString &gbak)
{
    if (onAnotherComputer(database))
        throw FolderFileError(QStringLiteral("La restauration se fait sur le poste qui contient les données."));
    if (!QFileInfo::exists(backupFile))
        throw FolderFileError(QStringLiteral("Le fichier %1 n'existe pas.").arg(QDir::toNativeSeparators(backupFile)));
    const QFileInfo target(database);
    if (!target.dir().exists())
        throw FolderFileError(QStringLiteral("Le dossier %1 n'existe pas.")
                                  .arg(QDir::toNativeSeparators(target.absolutePath())));

    const QString restored = target.dir().filePath(target.completeBaseName() + QStringLiteral("_RESTORE.")
                                                   + target.suffix());
    QFile::remove(restored);
    // The installation's account, as for every connection.
    const QStringList arguments = QStringList{QStringLiteral("-r"), QStringLiteral("o"), QStringLiteral("-v")}
                                  + gc::db::accountToolArguments()
                                  + QStringList{QDir::toNativeSeparators(backupFile), QDir::toNativeSeparators(restored)};
    gc::os::ProcessOptions options;
    options.environment = gc::db::engineEnvironment();
    options.waitText = QStringLiteral("Restauration en cours...");
    const gc::os::ProcessResult run = gc::os::runProcess(gbak, arguments, options);
    const bool ok = run.succeeded() && QFileInfo::exists(restored) && databaseOpens(restored);
    if (!ok) {
        QString detail = lastLines(run.errors + run.output, 3);
        if (!run.started)
            detail = QStringLiteral("L'outil de sauvegarde %1 ne peut pas être lancé.").arg(QDir::toNativeSeparators(gbak));
        QFile::remove(restored);
        throw FolderFileError(QStringLiteral("La restauration a échoué, la base de données est inchangée.\n%1")
                                  .arg(detail));
    }

    // The restored file takes the database's place only when nobody works on it.
    int others = 0;
    try {
        others = otherAttachments(database);
    } catch (const FolderFileError &) {
        others = 0;   // a database that cannot be opened at all is what the restore replaces
    }
    if (others > 0) {
        QFile::remove(restored);
        throw FolderFileError(QStringLiteral("La base de données est utilisée par un autre poste : "
                                             "la restauration n'est pas faite."));
    }
    const QString previous = database + QStringLiteral(".old");
    QFile::remove(previous);
    const bool hadDatabase = QFileInfo::exists(database);
    if (hadDatabase && !QFile::rename(database, previous)) {
        QFile::remove(restored);
        throw FolderFileError(QStringLiteral("La base de données ne peut pas être remplacée : "
                                             "la restauration n'est pas faite."));
    }
    if (!QFile::rename(restored, database)) {
        if (hadDatabase)
            QFile::rename(previous, database);
        QFile::remove(restored);
        throw FolderFileError(QStringLiteral("La base de données ne peut pas être remplacée : "
                                             "la restauration n'est pas faite."));
    }
    QFile::remove(previous);
}

} // namespace gc::core
