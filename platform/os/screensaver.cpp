/*
 * Holds the screen saver off through a session bus call and gives it back with the cookie that
 * call returned. inhibit stores the cookie and the object path that answered, and release sends
 * the cookie back to that same path. Without GC_HAVE_DBUS, inhibit returns false and release has
 * nothing to do.
 */
#include "platform/os/screensaver.h"

#ifdef GC_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#endif

namespace gc::os {

#ifdef GC_HAVE_DBUS
namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
// Desktops publish the service under either path.
const QString kPaths[] = {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")};
// Limits the Inhibit and UnInhibit calls, which block the caller while they wait for the reply.
constexpr int kTimeoutMs = 2000;

} // namespace
#endif

ScreenSaverInhibitor::~ScreenSaverInhibitor() { release(); }

bool ScreenSaverInhibitor::inhibit(const QString &application, const QString &reason)
{
    // A second Inhibit would overwrite the first cookie, which could then no longer be given back.
    if (active_)
        return true;
#ifdef GC_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(kService);
    if (!registered.isValid() || !registered.value())
        return false;
    for (const QString &path : kPaths) {
        QDBusInterface screenSaver(kService, path, kInterface, bus);
        if (!screenSaver.isValid())
            continue;
        screenSaver.setTimeout(kTimeoutMs);
        const QDBusReply<unsigned int> reply = screenSaver.call(QStringLiteral("Inhibit"), application, reason);
        if (reply.isValid()) {
            cookie_ = reply.value();
            path_ = path;
            active_ = true;
            return true;
        }
    }
#else
    Q_UNUSED(application);
    Q_UNUSED(reason);
#endif
    return false;
}

void ScreenSaverInhibitor::release()
{
    if (!active_)
        return;
    active_ = false;
#ifdef GC_HAVE_DBUS
    // sessionBus() returns the connection shared by the whole process, so the request leaves from
    // the one that got the cookie.
    QDBusInterface screenSaver(kService, path_, kInterface, QDBusConnection::sessionBus());
    screenSaver.setTimeout(kTimeoutMs);
    screenSaver.call(QStringLiteral("UnInhibit"), cookie_);
#endif
}

} // namespace gc::os
