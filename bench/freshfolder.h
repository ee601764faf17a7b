#pragma once
// A new installation in a temporary folder, its first folder opened by a data module as the
// program opens it: the starting point of the benchmarks that measure work on a fresh folder.
// Also the parts of the benchmarks' main() that hold a data module.

#include "core/data.h"
#include "core/database/installation.h"
#include "platform/db/fbenv.h"
#include "platform/db/statement.h"

#include <QByteArray>
#include <QString>
#include <cstdio>

namespace gcbench {

// Connects a data module to folder 1 of the installation at `root`, signed in as user 1 of the
// workstation "BENCH"; no dataset is opened.
inline void connectFolder(const QString &root, gc::core::TData1 &d)
{
    gc::core::TData1Host host;
    host.databaseRoot = [root] { return root; };
    host.programDir = [root] { return root; };
    host.computerName = [] { return QStringLiteral("BENCH"); };
    host.currentUserId = [] { return 1; };
    host.currentUserType = [] { return 0; };
    d.setHost(host);
    d.DataModuleCreate();
    d.FBConnection1.setDatabase(gc::core::folderDatabasePath(root, 1));
    d.FBConnection1.connect();
}

// Opens folder 1 of the installation at `root` as the program opens it.
inline void openFolder(const QString &root, gc::core::TData1 &d)
{
    connectFolder(root, d);
    d.TableOpen();
}

inline void openFreshFolder(const QString &root, gc::core::TData1 &d)
{
    gc::db::setupSharedEngine({root + QStringLiteral("/firebird"), {}, {}});
    gc::core::createInstallation(root);
    openFolder(root, d);
}

inline void execute(gc::core::TData1 &d, const QString &sql)
{
    gc::db::Statement s(d.FBConnection1);
    s.setSql(sql);
    s.execute();
}

// Widgets without a screen unless QT_QPA_PLATFORM names one; before the application object.
inline void offscreenUnlessSet()
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}

// Runs `work` (the benchmarks, its result code returned) with a data module that is destroyed
// after it, as the program closes it; stdout is flushed for bench/run to read it back.
template <class Work> int withDataModule(Work &&work)
{
    int rc = 0;
    {
        gc::core::TData1 d;
        rc = work(d);
        d.DataModuleDestroy();
    }
    std::fflush(stdout);
    return rc;
}

} // namespace gcbench
