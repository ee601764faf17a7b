#include "platform/ui/application.h"

#include "platform/ui/messageboxes.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/waitwindow.h"

#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWheelEvent>

namespace gc::ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) { }

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        gc::hooks::reportException(std::current_exception());
        return false;
    }
}

namespace {

// Calendars and date pickers speak French (month and day names), while the program's number
// texts keep the "." decimal and "," thousands of its default locale. Choice and number boxes
// take the wheel only when they have the focus: over a closed box it scrolls what holds it. A
// real wheel would give such a box the focus before any filter sees it (Qt's wheel focus), so
// they take the focus by a click or Tab only.
class ScreenBehaviour : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            if (qobject_cast<QCalendarWidget *>(watched) || qobject_cast<QDateTimeEdit *>(watched)) {
                auto *w = static_cast<QWidget *>(watched);
                if (w->locale().language() != QLocale::French)
                    w->setLocale(frenchLocale());
            }
            if (qobject_cast<QComboBox *>(watched) || qobject_cast<QAbstractSpinBox *>(watched)) {
                auto *w = static_cast<QWidget *>(watched);
                if (w->focusPolicy() == Qt::WheelFocus)
                    w->setFocusPolicy(Qt::StrongFocus);
            }
            break;
        case QEvent::Wheel:
            if (auto *w = qobject_cast<QWidget *>(watched)) {
                if ((qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)) && !w->hasFocus()) {
                    event->ignore();
                    return true;
                }
            }
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QLocale frenchLocale() { return QLocale(QLocale::French, QLocale::France); }

void installFrenchScreens()
{
    auto *app = qApp;
    if (!app || app->property("gcFrenchScreens").toBool())
        return;
    app->setProperty("gcFrenchScreens", true);
    // Qt's own texts: the buttons of the message boxes, the file dialogs, the edit menus.
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *name : {"qtbase_fr"}) {
        auto *t = new QTranslator(app);
        if (t->load(QString::fromLatin1(name), dir))
            QCoreApplication::installTranslator(t);
        else
            delete t;
    }
    app->installEventFilter(new ScreenBehaviour(app));
}

void installWidgetServices()
{
    installFrenchScreens();
    gc::hooks::setPromptService(&messageBoxes());
    gc::hooks::setScreenHooks(&screenRegistry());
    installProcessWaiter();
}

} // namespace gc::ui
