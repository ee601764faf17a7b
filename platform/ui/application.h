#pragma once
// The application object: no exception unwinds through the event loop. What reaches it is
// shown in an error box and the action is abandoned; a silent abort is swallowed.

#include "platform/ui/guarded.h"

#include <QApplication>

namespace gc::ui {

class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Puts the widget services behind the hooks the data rules call: the message boxes as the
// prompt service and the screen registry as the screen hooks. The program does it at start-up.
void installWidgetServices();

} // namespace gc::ui
