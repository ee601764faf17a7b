#pragma once
// The log of the failures the user was told about in plain words: the French text shown and the
// technical text behind it (the engine's own lines), one entry each, with the date and time.
// The administrator or the support reads it; nothing in the program reads it back.

#include <QString>

namespace gc::hooks {

inline constexpr const char *kFailureLogName = "ERREURS.LOG";

// The folder whose ERREURS.LOG receives the entries (the program folder at start-up). When it
// cannot be written, the entries go to the system's temporary folder. Empty: the temporary folder.
void setFailureLogFolder(const QString &folder);
// The file the next entry goes to.
QString failureLogPath();
// Appends one entry; a log that cannot be written loses it silently.
void logFailure(const QString &shown, const QString &technical);

} // namespace gc::hooks
