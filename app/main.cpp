// Gestion commerciale: the program's entry.
#include "app/startup.h"

#include "core/database/account.h"
#include "platform/hooks/failurelog.h"
#include "platform/hooks/guarded.h"
#include "platform/os/system.h"
#include "platform/os/termination.h"
#include "platform/report/report.h"
#include "platform/ui/application.h"

#include <QCoreApplication>
#include <QMessageBox>

int main(int argc, char **argv)
{
    gc::ui::Application application(argc, argv);
    // Started again in place of a copy the system stopped on a full disk: says so, and ends.
    if (argc > 1 && qstrcmp(argv[1], gc::app::kMappedFileFaultArgument) == 0) {
        QMessageBox::critical(nullptr, QString::fromUtf8(gc::app::kApplicationTitle), gc::app::mappedFileFaultText());
        return 1;
    }
    // Previews and prints keep only what they draw; the sheet export still reads its pages by item.
    gc::report::setItemRecords(gc::report::ItemRecords::ExportsOnly);
    // The rules ask and point at grids through hooks: the message boxes and the screens answer.
    gc::ui::installWidgetServices();
    // Every file of the installation is named relative to the program folder.
    gc::os::enterProgramFolder();
    gc::hooks::setFailureLogFolder(gc::os::programFolder());
    gc::app::installMappedFileFaultHandler(gc::os::programFolder(), QCoreApplication::applicationFilePath(),
                                           {QString::fromLatin1(gc::app::kMappedFileFaultArgument)});
    // One database account for every connection and for the backup tool.
    gc::core::loadDatabaseAccount(gc::os::programFolder());
    // Caught before the engine loads, which would otherwise take these signals for itself and
    // leave the program running without its databases.
    gc::os::TerminationRequests termination([](int) { gc::app::endOnRequest(); });
    // The engine shares its lock tables with gbak and the other copies of the program. Without
    // its folder (a program folder that cannot be written) nothing can be opened: one message, the end.
    const bool engineReady = gc::hooks::guarded([] { gc::app::setUpProgramEngine(gc::os::programFolder()); });
    if (!engineReady)
        return 1;
    gc::app::Startup startup;
    return startup.run();
}
