#pragma once
// A small file system of the test's own (tmpfs) mounted on a temporary folder, to see what
// the program does when a disk is full. Mounting needs the right to mount: where the test has
// not, mounted() is false and the test skips itself with skipReason().

#include "tests/support/testsupport.h"

#include <QDir>
#include <QProcess>
#include <QString>

namespace gc::test {

class SmallDisk {
public:
    explicit SmallDisk(const QString &size)
    {
        const QString point = dir_.filePath(QStringLiteral("disque"));
        QDir().mkpath(point);
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=") + size, QStringLiteral("tmpfs"), point});
        if (mount.waitForFinished(20000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0)
            path_ = point;
        else
            reason_ = QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
    }
    ~SmallDisk()
    {
        if (path_.isEmpty())
            return;
        QProcess umount;
        umount.start(QStringLiteral("umount"), {path_});
        umount.waitForFinished(20000);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return !path_.isEmpty(); }
    const QString &path() const { return path_; }
    std::string skipReason() const
    {
        return QString(QStringLiteral("no small file system can be mounted here (tmpfs): ") + reason_).toStdString();
    }

private:
    TempDir dir_;
    QString path_;
    QString reason_;
};

} // namespace gc::test
