#include "platform/db/events.h"
#include "platform/db/connection.h"
#include "platform/db/fbutil_p.h"

#include <QDebug>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace gc::db {

namespace {

// The event parameter block: version, then for each name its length, the name and a count.
std::vector<unsigned char> eventBlock(const std::vector<QByteArray> &names)
{
    std::vector<unsigned char> block {1}; // EPB_version1
    for (const QByteArray &n : names) {
        block.push_back(static_cast<unsigned char>(n.size()));
        block.insert(block.end(), n.begin(), n.end());
        block.insert(block.end(), 4, 0);
    }
    return block;
}

std::uint32_t readCount(const unsigned char *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// What the engine thread and the main thread share.
struct Shared {
    std::mutex mutex;
    EventListener *target = nullptr; // null once stopped
    Firebird::IAttachment *attachment = nullptr;
    Firebird::IEvents *events = nullptr;
    std::vector<QByteArray> names;
    std::vector<unsigned char> block; // counts as last seen
    bool first = true;                // the first call reports the counts at registration
    std::condition_variable registered;
};

class Callback final : public Firebird::IEventCallbackImpl<Callback, Firebird::ThrowStatusWrapper> {
public:
    explicit Callback(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) { }

    void addRef() override { ++refs_; }
    int release() override
    {
        if (--refs_ == 0) {
            delete this;
            return 0;
        }
        return 1;
    }

    // Runs on the engine's thread. Nothing may escape from here.
    void eventCallbackFunction(unsigned length, const ISC_UCHAR *events) override
    {
        // The remote client calls back with no counts, on this same thread, when the
        // registration is renewed from inside the callback: return before taking the lock.
        if (!events || length == 0)
            return;
        try {
            std::lock_guard lock(shared_->mutex);
            if (!shared_->target)
                return;
            std::vector<unsigned char> &block = shared_->block;
            const std::size_t n = std::min<std::size_t>(length, block.size());
            std::vector<std::pair<QString, int>> fired;
            std::size_t pos = 1;
            for (const QByteArray &name : shared_->names) {
                pos += 1 + std::size_t(name.size());
                if (pos + 4 > n)
                    break;
                const std::uint32_t before = readCount(block.data() + pos);
                const std::uint32_t after = readCount(events + pos);
                if (after > before)
                    fired.emplace_back(QString::fromUtf8(name), int(after - before));
                pos += 4;
            }
            std::copy(events, events + n, block.begin());
            const bool first = std::exchange(shared_->first, false);
            if (first)
                shared_->registered.notify_all();

            // Re-queue with the counts just seen, so the next post calls back again.
            detail::Status status;
            Firebird::IEvents *previous = shared_->events;
            shared_->events = shared_->attachment->queEvents(status.get(), this, unsigned(block.size()), block.data());
            if (previous)
                previous->release();

            if (first)
                return; // the first call only reports the counts at registration
            for (const auto &[name, count] : fired)
                QMetaObject::invokeMethod(shared_->target, "post", Qt::QueuedConnection, Q_ARG(QString, name),
                                          Q_ARG(int, count));
        } catch (...) {
            // An engine failure here (detached attachment...) ends the registration quietly.
        }
    }

private:
    std::shared_ptr<Shared> shared_;
    std::atomic<int> refs_ {1};
};

} // namespace

struct EventListener::Impl {
    Connection &connection;
    QStringList names;
    std::shared_ptr<Shared> shared;
    Callback *callback = nullptr;
    std::function<bool()> gate;
    std::function<void(const QString &, int)> handler;
    std::function<void(std::exception_ptr)> errorHandler;
    std::deque<std::pair<QString, int>> pending;
    QTimer retry;
    bool delivering = false;
    bool restartWhenBack = false; // running when the attachment was lost

    explicit Impl(Connection &c) : connection(c) { }
};

EventListener::EventListener(Connection &connection, QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>(connection))
{
    d->retry.setSingleShot(true);
    d->retry.setInterval(50);
    QObject::connect(&d->retry, &QTimer::timeout, this, &EventListener::flush);
    QObject::connect(&connection, &Connection::aboutToClose, this, &EventListener::stop);
    // The registrations go with a lost attachment and are made again on the new one.
    QObject::connect(&connection, &Connection::attachmentLost, this, [this] {
        d->restartWhenBack = isRunning();
        stop();
    });
    QObject::connect(&connection, &Connection::reconnected, this, [this] {
        if (!std::exchange(d->restartWhenBack, false))
            return;
        try {
            start();
        } catch (...) {
            if (d->errorHandler)
                d->errorHandler(std::current_exception());
        }
    });
}

EventListener::~EventListener() { stop(); }

Connection &EventListener::connection() const { return d->connection; }

void EventListener::setNames(const QStringList &names)
{
    const bool running = isRunning();
    if (running)
        stop();
    d->names = names;
    if (running)
        start();
}

const QStringList &EventListener::names() const { return d->names; }

void EventListener::start()
{
    if (d->shared || d->names.isEmpty())
        return;
    d->connection.ensureConnected();
    auto shared = std::make_shared<Shared>();
    for (const QString &n : d->names) {
        const QByteArray bytes = n.toUtf8();
        if (bytes.isEmpty() || bytes.size() > 255)
            throw UsageError(QStringLiteral("Nom d'événement invalide : %1").arg(n));
        shared->names.push_back(bytes);
    }
    shared->block = eventBlock(shared->names);
    shared->attachment = d->connection.attachment();
    shared->target = this;
    auto *callback = new Callback(shared);
    {
        std::unique_lock lock(shared->mutex);
        detail::Status status;
        try {
            shared->events = shared->attachment->queEvents(status.get(), callback, unsigned(shared->block.size()),
                                                           shared->block.data());
        } catch (const Firebird::FbException &e) {
            callback->release();
            detail::rethrow(e);
        }
        // The engine answers at once with the counts as they stand; until that answer has come,
        // a post would be taken for part of them and lost. The wait is bounded in case it never comes.
        shared->registered.wait_for(lock, std::chrono::seconds(10), [&] { return !shared->first; });
    }
    d->shared = shared;
    d->callback = callback;
}

void EventListener::stop()
{
    // A stopped listener delivers nothing more, not even what was waiting for the gate.
    d->pending.clear();
    d->retry.stop();
    if (!d->shared)
        return;
    Firebird::IEvents *events = nullptr;
    {
        std::lock_guard lock(d->shared->mutex);
        d->shared->target = nullptr;
        events = std::exchange(d->shared->events, nullptr);
    }
    if (events) {
        detail::Status status;
        try {
            events->cancel(status.get()); // releases the interface on success
        } catch (const Firebird::FbException &) {
            events->release();
        }
    }
    d->callback->release();
    d->callback = nullptr;
    d->shared.reset();
}

bool EventListener::isRunning() const { return d->shared != nullptr; }

void EventListener::setGate(std::function<bool()> gate) { d->gate = std::move(gate); }
void EventListener::setRetryInterval(int ms) { d->retry.setInterval(ms); }
void EventListener::setHandler(std::function<void(const QString &, int)> handler) { d->handler = std::move(handler); }
void EventListener::setErrorHandler(std::function<void(std::exception_ptr)> handler)
{
    d->errorHandler = std::move(handler);
}
int EventListener::pendingCount() const { return int(d->pending.size()); }

void EventListener::post(const QString &name, int count)
{
    if (!d->shared)
        return; // queued before stop()
    d->pending.emplace_back(name, count);
    flush();
}

void EventListener::flush()
{
    if (d->delivering)
        return; // the outer delivery loop takes it
    d->delivering = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset {d->delivering};
    QPointer<EventListener> self(this);
    while (!d->pending.empty()) {
        if (d->gate && !d->gate()) {
            d->retry.start();
            return;
        }
        const auto [name, count] = d->pending.front();
        d->pending.pop_front();
        try {
            if (d->handler)
                d->handler(name, count);
            Q_EMIT eventReceived(name, count);
        } catch (...) {
            if (!self)
                return;
            if (d->errorHandler)
                d->errorHandler(std::current_exception());
            else
                qWarning("Erreur dans le traitement de l'événement %s", qPrintable(name));
        }
        if (!self)
            return;
    }
}

} // namespace gc::db
