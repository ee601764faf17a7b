// Gestion commerciale: the program's entry.
#include "app/startup.h"

#include "core/database/account.h"
#include "platform/db/fbenv.h"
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
    // One database account for every connection and for the backup tool.
    gc::core::loadDatabaseAccount(gc::os::programFolder());
    // Caught before the engine loads, which would otherwise take these signals for itself and
    // leave the program running without its databases.
    gc::os::TerminationRequests termination([](int) { gc::app::endOnRequest(); });
    // The engine shares its lock tables with gbak and the other copies of the program.
    gc::ui::guarded([] {
        gc::db::setupSharedEngine({QDir(gc::os::programFolder()).filePath(QStringLiteral("firebird")), {}, {}});
    });
    gc::app::Startup startup;
    return startup.run();
}
