// Gestion commerciale: the program's entry.
#include "app/startup.h"

#include "core/database/account.h"
#include "platform/db/errors.h"
#include "platform/db/fbenv.h"
#include "platform/hooks/failurelog.h"
#include "platform/os/system.h"
#include "platform/os/termination.h"
#include "platform/ui/application.h"

#include <QDir>

int main(int argc, char **argv)
{
    gc::ui::Application application(argc, argv);
    // The rules ask and point at grids through hooks: the message boxes and the screens answer.
    gc::ui::installWidgetServices();
    // Every file of the installation is named relative to the program folder.
    gc::os::enterProgramFolder();
    gc::hooks::setFailureLogFolder(gc::os::programFolder());
    // One database account for every connection and for the backup tool.
    gc::core::loadDatabaseAccount(gc::os::programFolder());
    // Caught before the engine loads, which would otherwise take these signals for itself and
    // leave the program running without its databases.
    gc::os::TerminationRequests termination([](int) { gc::app::endOnRequest(); });
    // The engine shares its lock tables with gbak and the other copies of the program. Without
    // them (a program folder that cannot be written) nothing can be opened: one message, the end.
    const bool engineReady = gc::hooks::guarded([] {
        const QString root = QDir(gc::os::programFolder()).filePath(QStringLiteral("firebird"));
        try {
            gc::db::setupSharedEngine({root, {}, {}});
        } catch (const gc::db::Error &e) {
            throw gc::db::ExplainedError(
                QStringLiteral(
                    "Le dossier du programme ne peut pas être écrit (lecture seule ou droits insuffisants) : "
                    "le moteur de bases de données doit y garder ses fichiers (%1). Donnez les droits "
                    "d'écriture sur ce dossier.")
                    .arg(QDir::toNativeSeparators(root)),
                e.message());
        }
    });
    if (!engineReady)
        return 1;
    gc::app::Startup startup;
    return startup.run();
}
