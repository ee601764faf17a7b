#pragma once
// Database events (POST_EVENT) of one connection, for a list of names.
// The engine calls back on its own thread; the callback re-queues itself and hands each
// notification (name, count) to the main thread through a queued call. There a gate decides
// whether it may run now: while a rule is running the notifications are held and offered
// again a little later, in their order.

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>

namespace gc::db {

class Connection;

class EventListener : public QObject {
    Q_OBJECT
public:
    explicit EventListener(Connection &connection, QObject *parent = nullptr);
    ~EventListener() override;

    Connection &connection() const;

    // Settable at any time; a running listener re-registers with the new names.
    void setNames(const QStringList &names);
    const QStringList &names() const;

    // Registers with the engine (connecting first when needed). The connection's close()
    // stops the listener; start it again after reconnecting.
    void start();
    void stop();
    bool isRunning() const;

    // While the gate returns false, notifications wait. Empty gate: always open.
    void setGate(std::function<bool()> gate);
    // How long a held notification waits before it is offered again (milliseconds).
    void setRetryInterval(int ms);

    // Called on the main thread for each notification, before eventReceived is emitted.
    void setHandler(std::function<void(const QString &name, int count)> handler);
    // Receives what the handler (or a slot) throws; without one it is logged.
    void setErrorHandler(std::function<void(std::exception_ptr)> handler);

    // Notifications waiting for the gate.
    int pendingCount() const;

Q_SIGNALS:
    void eventReceived(const QString &name, int count);

private:
    // Queued from the engine's thread.
    Q_INVOKABLE void post(const QString &name, int count);
    void flush();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace gc::db
