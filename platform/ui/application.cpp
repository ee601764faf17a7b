#include "platform/ui/application.h"

#include "platform/ui/messageboxes.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/waitwindow.h"

namespace gc::ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportException(std::current_exception());
        return false;
    }
}

void installWidgetServices()
{
    setPromptService(&messageBoxes());
    setScreenHooks(&screenRegistry());
    installProcessWaiter();
}

} // namespace gc::ui
