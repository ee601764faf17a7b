#pragma once
// One running copy per machine: a named lock that every user's process contends for.

#include <QString>

namespace gc::os {

class InstanceLock {
public:
    // `name` identifies the lock; `folder` holds the lock file (the system's temporary folder,
    // shared by every user, when empty).
    explicit InstanceLock(QString name, QString folder = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Takes the lock without waiting. False when another holder has it (or the lock file
    // cannot be opened). Taking a lock already held by this object succeeds.
    bool tryAcquire();
    void release();
    bool isHeld() const { return fd_ >= 0; }
    QString filePath() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};

} // namespace gc::os
