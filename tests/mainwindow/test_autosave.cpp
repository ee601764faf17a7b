// The automatic backup signs the backup tool in with the database account of the installation.
#include "core/data.h"
#include "core/database/account.h"
#include "core/database/installation.h"
#include "mainwindow/gcmain.h"
#include "tests/core/coretestsupport.h"
#include "tests/platform/ui/widgettest.h"

#include "platform/db/statement.h"
#include "platform/hooks/prompt.h"
#include "platform/os/termination.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using gc::mainwindow::TGcMain1;
using gc::uitest::ensureQtApp;

namespace {

TEST(AutoSave, TheBackupToolGetsTheConfiguredAccount)
{
    ensureQtApp();
    const gc::db::DatabaseAccount saved = gc::db::databaseAccount();
    gc::test::TestInstallation inst;
    std::optional<gc::test::InProgramFolder> folder(inst.root());
    ASSERT_TRUE(folder->entered());
    const QDir root(inst.root());
    // A stand-in for the backup tool in the program folder: it writes down its arguments.
    {
        QFile tool(root.filePath(QStringLiteral("gbak")));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + root.filePath(QStringLiteral("args.tmp")).toUtf8()
                   + "\"\nmv \"" + root.filePath(QStringLiteral("args.tmp")).toUtf8() + "\" \""
                   + root.filePath(QStringLiteral("args.txt")).toUtf8() + "\"\n");
        tool.close();
        tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    {
        QFile ini(root.filePath(QStringLiteral("GESTION.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Base]\nUtilisateur=SYSDBA\nMotDePasse=serveur\n");
    }
    gc::core::loadDatabaseAccount(inst.root());

    auto main = std::make_unique<TGcMain1>();
    auto data = std::make_unique<gc::core::TData1>();
    gc::core::TData1Host host;
    TGcMain1 *m = main.get();
    host.databaseRoot = [m] { return m->databaseRoot(); };
    host.programDir = [m] { return m->ProgramDir; };
    host.computerName = [m] { return m->ComputerName(); };
    data->setHost(host);
    data->DataModuleCreate(); // embedded: the engine takes any password
    data->FBConnection1.setDatabase(gc::core::folderDatabasePath(main->databaseRoot(), 1));
    data->FBConnection1.connect();
    main->DossierdeTravails1Click();
    main->AUTOSAV();

    const QString args = root.filePath(QStringLiteral("args.txt"));
    ASSERT_TRUE(gc::test::waitUntil([&] { return QFile::exists(args); }, 30000));
    QFile f(args);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines.mid(0, 6),
              QStringList({QStringLiteral("-v"), QStringLiteral("-t"), QStringLiteral("-user"),
                           QStringLiteral("SYSDBA"), QStringLiteral("-password"), QStringLiteral("serveur")}));
    EXPECT_EQ(lines.value(6), gc::core::folderDatabasePath(main->databaseRoot(), 1));

    main.reset();
    data.reset();
    folder.reset();
    gc::db::setDatabaseAccount(saved);
}

// SIGTERM (a shutdown, a log-out) while a folder is open: the engine does not cut the
// connections under the program, which closes in order: the automatic backup made with the
// real backup tool and logged, no message waiting for a click, then the connections closed.
TEST(AutoSave, AnEndRequestedBySignalClosesInOrderWithTheBackupLogged)
{
    ensureQtApp();
    // As at the start of the program: the receiver comes before the engine loads.
    std::unique_ptr<TGcMain1> main;
    std::vector<int> received;
    gc::os::TerminationRequests requests([&](int s) { received.push_back(s); });
    ASSERT_TRUE(requests.installed());

    gc::test::TestInstallation inst;
    std::optional<gc::test::InProgramFolder> folder(inst.root());
    ASSERT_TRUE(folder->entered());
    main = std::make_unique<TGcMain1>();
    auto data = std::make_unique<gc::core::TData1>();
    gc::core::TData1Host host;
    TGcMain1 *m = main.get();
    host.databaseRoot = [m] { return m->databaseRoot(); };
    host.programDir = [m] { return m->ProgramDir; };
    host.computerName = [m] { return m->ComputerName(); };
    data->setHost(host);
    data->DataModuleCreate();
    data->FBConnection1.setDatabase(gc::core::folderDatabasePath(main->databaseRoot(), 1));
    data->FBConnection1.connect();
    main->DossierdeTravails1Click();
    gc::hooks::ScriptedPrompts prompts;

    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(gc::test::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return !received.empty();
        },
        5000));
    QThread::msleep(300); // time for anything the engine would do on its own
    // The folder still answers when the close begins.
    {
        gc::db::Statement s(data->FBConnection1);
        s.setSql(QStringLiteral("SELECT COUNT(*) FROM SOCIETE"));
        EXPECT_NO_THROW(s.scalar());
    }
    main->setEndRequested();
    main->close();
    EXPECT_TRUE(main->closed());
    EXPECT_TRUE(prompts.asked().empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();

    const QDir saves(QDir(inst.root()).filePath(QStringLiteral("AutoSave/GC01")));
    const QString backup =
        saves.filePath(QDate::currentDate().toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".fbk"));
    EXPECT_EQ(main->lastAutoSaveFile(), backup);
    EXPECT_GT(QFileInfo(backup).size(), 0);
    EXPECT_TRUE(saves.entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
    QFile log(QDir(inst.root()).filePath(QStringLiteral("SAUVEGARDE.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains(QStringLiteral("Fin demandée par le système : sauvegarde automatique faite")));
    // The connections were let go by the close, before the engine's own end at exit.
    EXPECT_FALSE(data->FBConnection1.connected());

    main.reset();
    data.reset();
    folder.reset();
}

} // namespace
