/*
 * Wraps Qt's file classes for joining paths, looking names up without regard to case, reading,
 * replacing, copying and deleting files, and cleaning up file names. Failures come back as false
 * or nullopt, except in createFolder(), which throws. Text writes and file copies go through
 * QSaveFile, so the target keeps its old content until commit() succeeds. copyTree() relies on
 * copyFileOverwrite() for its files, and the path lookup resolves one segment at a time.
 */
#include "platform/os/files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace gc::os {

QString joinPath(const QString &a, const QString &b) { return joinPath({a, b}); }

QString joinPath(std::initializer_list<QString> segments)
{
    QString out;
    for (const QString &segment : segments) {
        if (segment.isEmpty())
            continue;
        if (out.isEmpty()) {
            out = segment;
            continue;
        }
        const bool endSep = out.endsWith(u'/');
        const bool startSep = segment.startsWith(u'/');
        // Exactly one separator is kept at each joint: "a/" and "/b" give "a/b", as do "a" and
        // "b", or "a/" and "b".
        if (endSep && startSep)
            out += QStringView(segment).mid(1);
        else if (endSep || startSep)
            out += segment;
        else
            out += u'/' + segment;
    }
    return out;
}

QString findCaseInsensitive(const QString &folder, const QString &name)
{
    const QString exact = joinPath(folder, name);
    if (QFileInfo::exists(exact))
        return exact;
    // An empty folder means the current one; the returned path still has no "./" in front, since
    // joinPath() skips the empty part.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return joinPath(folder, entry);
    return exact;
}

QString findPathCaseInsensitive(const QString &folder, const QString &relativePath)
{
    QString path = folder;
    const QStringList segments = relativePath.split(u'/', Qt::SkipEmptyParts);
    // Each segment is looked up in the folder found so far. With "image/12" on disk,
    // "IMAGE/12/3.JPG" gives "image/12/3.JPG" under the folder, the last part as given if nothing
    // matches. Leading and doubled slashes are dropped by the split.
    for (const QString &segment : segments)
        path = findCaseInsensitive(path, segment);
    return path;
}

bool fileExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool folderExists(const QString &path) { return QFileInfo(path).isDir(); }

std::optional<QString> readTextFile(const QString &path, Trim trim)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = QString::fromUtf8(file.readAll());
    if (trim == Trim::Yes)
        text = text.trimmed();
    return text;
}

bool writeTextFile(const QString &path, const QString &text, FinalNewline newline)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = text.toUtf8();
    // Adds a line end only where it is missing: "a" becomes "a\n", "a\n" is unchanged, and an
    // empty text gives a file holding a single "\n".
    if (newline == FinalNewline::Yes && !bytes.endsWith('\n'))
        bytes += '\n';
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool renameNoOverwrite(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to))
        return false;
    return QFile::rename(from, to);
}

bool removeFile(const QString &path)
{
    // exists() follows links and is false for one whose target is gone, so the link itself is
    // tested too and still gets deleted.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    return QFile::remove(path);
}

void createFolder(const QString &path)
{
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(path))
        throw OsError(QStringLiteral("Impossible de créer le dossier %1").arg(path));
}

bool removeFolderIfEmpty(const QString &path)
{
    return QDir().rmdir(path); // rmdir refuses a folder that is not empty
}

bool copyFileOverwrite(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    // Copied in blocks of 64 KiB, so memory use does not grow with the file.
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = source.read(buffer, sizeof buffer);
        // A negative count is a read error, zero is the end of the file. Mixing them up would
        // commit a truncated copy.
        if (n < 0) {
            target.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (target.write(buffer, n) != n) {
            target.cancelWriting();
            return false;
        }
    }
    return target.commit();
}

// Stops at the first failure and returns false; what was copied before it stays in the target.
bool copyTree(const QString &from, const QString &to)
{
    const QDir source(from);
    if (!source.exists() || !QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // The path below the source is rebuilt under the target: copying "/a" to "/z" sends
        // "/a/b/c.txt" to "/z/b/c.txt".
        const QString target = joinPath(to, source.relativeFilePath(path));
        if (info.isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!copyFileOverwrite(path, target)) {
            return false;
        }
    }
    return true;
}

QString sanitizeFileName(QStringView name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const auto category = c.category();
        // Unicode line and paragraph separators are not in the control category, so they are
        // listed beside it.
        const bool control = category == QChar::Other_Control || category == QChar::Separator_Line
                             || category == QChar::Separator_Paragraph;
        out += (control || forbidden.contains(c)) ? QChar(u'_') : c;
    }
    // Dots are stripped after the replacement: "../a" becomes ".._a", then "_a". A name made of
    // dots alone ends up empty and becomes "_".
    qsizetype dots = 0;
    while (dots < out.size() && out[dots] == u'.')
        ++dots;
    out.remove(0, dots);
    if (out.isEmpty())
        out = QStringLiteral("_");
    return out;
}

bool isFourDigitYear(QStringView text)
{
    if (text.size() != 4)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace gc::os
