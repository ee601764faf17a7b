#pragma once
// Where paths written for another system land on this one: a folder for the fixed export
// paths, and drive letters mapped to mount points. Both come from the settings.

#include <QHash>
#include <QString>

namespace gc::os {

class Places {
public:
    void setExportFolder(const QString &folder) { exportFolder_ = folder; }
    QString exportFolder() const { return exportFolder_; }
    // Where a fixed export path such as "C:\EXPORT\Liste.xls" goes: its file name in the
    // export folder.
    QString exportPath(const QString &fixedPath) const;

    // Maps a drive letter ("D", "d:" or "D:\") to a mount point; an empty mount point unmaps it.
    void mapDrive(const QString &drive, const QString &mountPoint);
    // The mount point of a drive letter; empty when unmapped.
    QString mountPoint(const QString &drive) const;
    // A local path as it is; a drive path through its mapping ("D:\Photos\a.jpg" ->
    // "<mount>/Photos/a.jpg"); empty for a drive that is not mapped or a network path.
    QString localPath(const QString &path) const;
    // A file that exists here; a drive path that is not mapped counts as missing.
    bool fileExists(const QString &path) const;

    // "C:\..." , "C:/...", "C:" or "\\server\share...".
    static bool isWindowsPath(QStringView path);

private:
    QString exportFolder_;
    QHash<QChar, QString> drives_;
};

} // namespace gc::os
