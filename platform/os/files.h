#pragma once
// Files and folders as the program uses them: small text files read and written whole,
// fixed names found whatever their letter case, and names made safe to use as file names.

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace gc::os {

// A file-system operation that the caller cannot carry on without.
class OsError : public std::runtime_error {
public:
    explicit OsError(const QString &message) : std::runtime_error(message.toStdString()) { }
};

// Joins path segments with "/", without doubling separators; empty segments are skipped.
QString joinPath(const QString &a, const QString &b);
QString joinPath(std::initializer_list<QString> segments);

// The entry of `folder` whose name equals `name` ignoring letter case (the exact spelling
// wins when several match). When none exists, the path in the given spelling, so that
// whatever is created there is written as asked.
QString findCaseInsensitive(const QString &folder, const QString &name);
// Same, segment by segment, for a relative path such as "IMAGE/12/3.JPG".
QString findPathCaseInsensitive(const QString &folder, const QString &relativePath);

bool fileExists(const QString &path); // a file (not a folder)
bool folderExists(const QString &path);

enum class Trim { No, Yes };
enum class FinalNewline { No, Yes };
// The whole file as UTF-8 text; nullopt when it cannot be read.
std::optional<QString> readTextFile(const QString &path, Trim trim = Trim::No);
// Replaces the file with `text` (UTF-8), atomically; false on failure.
bool writeTextFile(const QString &path, const QString &text, FinalNewline newline = FinalNewline::Yes);

// Renames unless the target exists; false when it does or when the rename fails.
bool renameNoOverwrite(const QString &from, const QString &to);
// Deletes a file; true when it is gone afterwards, a missing file included.
bool removeFile(const QString &path);
// Creates the folder and its parents; throws OsError when it cannot.
void createFolder(const QString &path);
// Removes the folder only when it is empty; true when it was removed.
bool removeFolderIfEmpty(const QString &path);
// Copies a file over any existing target (the target is replaced atomically).
bool copyFileOverwrite(const QString &from, const QString &to);
// Copies a folder with everything under it, overwriting files that exist in the target.
bool copyTree(const QString &from, const QString &to);

// A name built from user data made usable as one file name that stays in its folder:
// path separators, control characters and \ / : * ? " < > | become "_", leading dots
// are removed; an empty result becomes "_".
QString sanitizeFileName(QStringView name);
// Exactly four ASCII digits.
bool isFourDigitYear(QStringView text);

} // namespace gc::os
