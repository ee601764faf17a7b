/*
 * Answers questions about the machine and the running program through Qt. The computer name can be
 * overridden, and that override is shared state behind a mutex. beep and screenWidth check the
 * type of the application object first, so they can also be called in a console program.
 */
#include "platform/os/system.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMutex>
#include <QScreen>
#include <QSysInfo>
#include <QThread>

namespace gc::os {

namespace {

constexpr int kComputerNameLength = 15;

QMutex nameMutex;
std::optional<QString> nameOverride;

} // namespace

QString computerName()
{
    QString name;
    {
        QMutexLocker lock(&nameMutex);
        // An override holding an empty string still wins over the host name; only nullopt restores
        // it.
        name = nameOverride ? *nameOverride : QSysInfo::machineHostName();
    }
    return name.left(kComputerNameLength);
}

void setComputerNameOverride(std::optional<QString> name)
{
    QMutexLocker lock(&nameMutex);
    nameOverride = std::move(name);
}

QString programFolder() { return QCoreApplication::applicationDirPath(); }

bool enterProgramFolder()
{
    const QString folder = programFolder();
    return !folder.isEmpty() && QDir::setCurrent(folder);
}

void sleepMs(int milliseconds)
{
    // A negative value cast to unsigned would become a very long sleep.
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void beep()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

int screenWidth()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 0;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

} // namespace gc::os
