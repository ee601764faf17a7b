#pragma once
// The application object: no exception unwinds through the event loop. What reaches it is
// shown in an error box and the action is abandoned; a silent abort is swallowed.

#include "platform/hooks/guarded.h"

#include <QApplication>
#include <QLocale>

namespace gc::ui {

class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Puts the widget services behind the hooks the data rules call: the message boxes as the
// prompt service and the screen registry as the screen hooks. The program does it at start-up.
void installWidgetServices();

// Qt's own texts in French (its translations), calendars and date pickers in French, and the
// wheel left to choice and number boxes only when they have the focus. Part of the above.
void installFrenchScreens();
QLocale frenchLocale();

} // namespace gc::ui
