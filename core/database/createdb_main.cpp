// gc-createdb <data-root>: creates the databases of a new installation under the data root
// (which is also the program folder of a single-computer installation).
#include "core/database/installation.h"
#include "platform/db/errors.h"
#include "platform/db/fbenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "Usage : gc-createdb <dossier des données>\n");
        return 2;
    }
    const QString root = QDir(args[1]).absolutePath();
    const int rc = gc::core::runInstallerWork([&] {
        // The new files are held by nobody else: a private engine root will do.
        QTemporaryDir engineRoot;
        if (!engineRoot.isValid())
            throw gc::core::InstallationError(QStringLiteral("Dossier temporaire impossible à créer"));
        gc::db::setupSharedEngine({engineRoot.path(), {}, {}});
        gc::core::createInstallation(root);
    });
    if (rc != 0)
        return rc;
    std::printf("Bases de données créées dans %s\n", QDir::toNativeSeparators(root).toLocal8Bit().constData());
    std::printf("Administrateur : %s, mot de passe initial : %s\n", gc::core::kDefaultAdminName,
                gc::core::kDefaultAdminPassword);
    return 0;
}
