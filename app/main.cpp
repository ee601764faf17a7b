// Gestion commerciale: the program's entry.
#include "app/startup.h"

#include "platform/db/fbenv.h"
#include "platform/os/system.h"
#include "platform/os/termination.h"
#include "platform/ui/application.h"

#include <QDir>

int main(int argc, char **argv)
{
    gc::ui::Application application(argc, argv);
    // Every file of the installation is named relative to the program folder.
    gc::os::enterProgramFolder();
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
