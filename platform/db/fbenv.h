#pragma once
// The embedded engine in shared mode.
// Firebird reads its configuration from a root folder named by the FIREBIRD environment
// variable. The program gives it a root of its own whose firebird.conf selects SuperClassic,
// so that gbak, isql and a second instance of the program can open a database this process
// holds. Engine plugins, character sets and messages are linked from the system's root.
// setupSharedEngine() must run before the first call into the client library.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

namespace Firebird {
class IMaster;
class IUtil;
class IProvider;
} // namespace Firebird

namespace gc::db {

struct EngineSetup {
    QString configRoot; // our root: firebird.conf written here, the rest linked
    QString lockDir;    // lock tables shared by every process of this installation; empty: <configRoot>/lock
    QString systemRoot; // the installed engine's root; empty: the build's default
};

// Makes `root` an engine root: the installed engine's plugins, libraries and messages linked,
// its character sets copied, and `conf` as its firebird.conf (rewritten only when it differs).
// Throws gc::db::Error when the folder cannot be prepared.
void prepareEngineRoot(const QString &root, const QByteArray &conf, const QString &systemRoot = {});

// Prepares the root and sets FIREBIRD, FIREBIRD_LOCK and FIREBIRD_MSG for this process.
// Throws gc::db::Error when the folder cannot be prepared, or UsageError when the client
// library is already in use with another root. Calling it again with the same root does nothing.
void setupSharedEngine(const EngineSetup &setup);
bool sharedEngineReady();

// The environment to give to child processes (gbak, isql) so that they use the same root
// and lock folder as this process.
QProcessEnvironment engineEnvironment();

// The root of the installed engine (where plugins, intl and firebird.msg are found).
QString systemFirebirdRoot();

// The client library installs its own SIGINT and SIGTERM handlers (at its loading and at an
// attachment), which would shut every attachment down under the program. Where the program had
// handlers of its own when the library loaded, they are put back; the layer calls this after
// each attachment.
void keepProgramSignalHandlers();

// The client library's entry points; the first call loads and initialises it.
Firebird::IMaster *fbMaster();
Firebird::IUtil *fbUtil();
Firebird::IProvider *fbProvider();

} // namespace gc::db
