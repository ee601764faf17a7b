#pragma once
// A request to end the program from outside (SIGTERM at session end, SIGINT from a terminal,
// SIGHUP when the terminal goes), turned into a call on the main thread so the program ends
// through its ordinary shutdown. Installed before the database engine loads: the engine then
// keeps its hands off these signals.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace gc::os {

class TerminationRequests : public QObject {
    Q_OBJECT
public:
    // `onRequest` runs on the thread that owns this object, once per signal received.
    explicit TerminationRequests(std::function<void(int signal)> onRequest, QObject *parent = nullptr);
    ~TerminationRequests() override;
    TerminationRequests(const TerminationRequests &) = delete;
    TerminationRequests &operator=(const TerminationRequests &) = delete;

    // False when the signals could not be caught (the program then keeps the default behaviour).
    bool installed() const { return installed_; }

private:
    void readSignals();

    std::function<void(int)> onRequest_;
    QSocketNotifier *notifier_ = nullptr;
    bool installed_ = false;
};

// True once such a request has come (set before `onRequest` runs). The screens that close then
// leave what they hold as it is stored, unconfirmed, as a computer switched off would: the
// system is ending the program, nobody chose to abandon anything.
bool endRequested();
// For the start-up and the tests: the same state without a signal.
void setEndRequested(bool requested);

} // namespace gc::os
