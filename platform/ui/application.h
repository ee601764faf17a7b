#pragma once
// The application object: no exception unwinds through the event loop. What reaches it is
// shown in an error box and the action is abandoned; a silent abort is swallowed.

#include <QApplication>
#include <exception>

namespace gc::ui {

class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Shows what an exception says through the prompt service (nothing for a silent abort).
void reportException(std::exception_ptr e);

// Runs f, reporting any exception instead of letting it through. Returns false when one was caught.
template <class F> bool guarded(F &&f)
{
    try {
        f();
        return true;
    } catch (...) {
        reportException(std::current_exception());
        return false;
    }
}

} // namespace gc::ui
