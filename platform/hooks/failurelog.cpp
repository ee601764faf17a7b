/*
 * Builds time-stamped failure entries and appends them to a text log. The entry is completed in
 * memory, the target file is worked out, and the bytes are appended, with a second try in the
 * temporary folder. The chosen folder is shared state behind one mutex, which also keeps entries
 * from different threads apart.
 */
#include "platform/hooks/failurelog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace gc::hooks {

namespace {

QMutex &lock()
{
    static QMutex m;
    return m;
}

QString &folder()
{
    static QString f;
    return f;
}

bool appendTo(const QString &path, const QByteArray &entry)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    return f.write(entry) == entry.size();
}

QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Later lines are indented by four spaces, so they stay visibly part of their entry: "a\nb"
    // becomes "a\n    b".
    return text.trimmed().replace(QLatin1Char('\n'), QLatin1String("\n    "));
}

} // namespace

void setFailureLogFolder(const QString &f)
{
    QMutexLocker l(&lock());
    folder() = f;
}

QString failureLogPath()
{
    QMutexLocker l(&lock());
    const QString name = QString::fromLatin1(kFailureLogName);
    if (!folder().isEmpty()) {
        const QString path = QDir(folder()).filePath(name);
        const QFileInfo info(path);
        // An existing log is judged by its own permissions, a missing one by whether its folder
        // can be written.
        if (info.exists() ? info.isWritable() : QFileInfo(folder()).isWritable())
            return path;
    }
    return QDir(QDir::tempPath()).filePath(name);
}

void logFailure(const QString &shown, const QString &technical)
{
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    QString entry = when + QLatin1Char(' ') + oneLine(shown) + QLatin1Char('\n');
    if (!technical.trimmed().isEmpty())
        entry += QStringLiteral("    ") + oneLine(technical) + QLatin1Char('\n');
    const QByteArray bytes = entry.toUtf8();
    const QString path = failureLogPath();
    // Taken after failureLogPath() has released it: the mutex is not recursive, so locking earlier
    // would deadlock.
    QMutexLocker l(&lock());
    if (!appendTo(path, bytes) && !path.startsWith(QDir::tempPath()))
        appendTo(QDir(QDir::tempPath()).filePath(QString::fromLatin1(kFailureLogName)), bytes);
}

} // namespace gc::hooks
