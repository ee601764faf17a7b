#include "platform/os/instancelock.h"

#include "platform/os/files.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gc::os {

InstanceLock::InstanceLock(QString name, QString folder)
{
    if (folder.isEmpty())
        folder = QDir::tempPath();
    path_ = joinPath(folder, sanitizeFileName(name) + QStringLiteral(".lock"));
}

InstanceLock::~InstanceLock() { release(); }

bool InstanceLock::tryAcquire()
{
    if (fd_ >= 0)
        return true;
    const QByteArray native = QFile::encodeName(path_);
    // The file may belong to another user: it is opened read-only (enough for flock) and
    // created only when missing, so sticky shared folders do not refuse it. It is never
    // deleted, so every process locks the same inode.
    int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(native.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST)
            fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            ::fchmod(fd, 0644); // readable by every user, whatever the umask
    }
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::release()
{
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace gc::os
