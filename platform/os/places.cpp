/*
 * Translates paths written with Windows drive letters into paths on this system. Export paths keep
 * only their file name, while other paths go through the letter table that mapDrive fills and
 * mountPoint reads. fileExists builds on localPath, so a drive without a mapping gives an empty
 * path and then false.
 */
#include "platform/os/places.h"

#include "platform/os/files.h"

namespace gc::os {

namespace {

// The upper-case drive letter of "D", "d:", "D:\..." ; a null char otherwise.
QChar driveLetter(QStringView text)
{
    if (text.isEmpty() || !((text[0] >= u'a' && text[0] <= u'z') || (text[0] >= u'A' && text[0] <= u'Z')))
        return {};
    // A second character must be a colon, so "D:\Photos" gives D while "Data" gives null; what
    // follows the colon is not looked at.
    if (text.size() > 1 && text[1] != u':')
        return {};
    return text[0].toUpper();
}

} // namespace

QString Places::exportPath(const QString &fixedPath) const
{
    QString name = fixedPath;
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    return joinPath(exportFolder_, sanitizeFileName(name));
}

void Places::mapDrive(const QString &drive, const QString &mountPoint)
{
    const QChar letter = driveLetter(drive);
    if (letter.isNull())
        return;
    if (mountPoint.isEmpty())
        drives_.remove(letter);
    else
        drives_.insert(letter, mountPoint);
}

QString Places::mountPoint(const QString &drive) const
{
    const QChar letter = driveLetter(drive);
    return letter.isNull() ? QString() : drives_.value(letter);
}

QString Places::localPath(const QString &path) const
{
    if (!isWindowsPath(path))
        return path;
    const QString mount = mountPoint(path.left(2));
    if (mount.isEmpty() || path.startsWith(u'\\'))
        return {};
    QString rest = path.mid(2);
    rest.replace(u'\\', u'/');
    return joinPath(mount, rest);
}

bool Places::fileExists(const QString &path) const
{
    const QString local = localPath(path);
    // The qualified name reaches the free function; the plain one would find this method.
    return !local.isEmpty() && gc::os::fileExists(local);
}

bool Places::isWindowsPath(QStringView path)
{
    if (path.startsWith(u"\\\\"))
        return true;
    // "C:notes.txt" passes this test but fails the last one, so localPath returns it unchanged.
    if (path.size() < 2 || path[1] != u':' || driveLetter(path.left(1)).isNull())
        return false;
    return path.size() == 2 || path[2] == u'\\' || path[2] == u'/';
}

} // namespace gc::os
