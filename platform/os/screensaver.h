#pragma once
// Keeps the screen saver away while the program runs, through the desktop session's
// inhibit service. The inhibit also ends when the process ends, however it ends.

#include <QString>

namespace gc::os {

class ScreenSaverInhibitor {
public:
    ScreenSaverInhibitor() = default;
    ~ScreenSaverInhibitor();
    ScreenSaverInhibitor(const ScreenSaverInhibitor &) = delete;
    ScreenSaverInhibitor &operator=(const ScreenSaverInhibitor &) = delete;

    // Asks the session to hold the screen saver off. False, and nothing else, when the
    // session offers no such service.
    bool inhibit(const QString &application, const QString &reason);
    // Gives the screen saver back; nothing when not inhibited.
    void release();
    bool isActive() const { return active_; }

private:
    QString path_; // the object that granted the inhibit
    unsigned int cookie_ = 0;
    bool active_ = false;
};

} // namespace gc::os
