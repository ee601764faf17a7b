// The openers of the commands by handler name: a screen built later replaces the main window's
// opener, in whatever order the two register, and the login state starts afresh.

#include "core/session/commands.h"
#include "core/session/loginstate.h"
#include "tests/support/printers.h"

#include <QDate>
#include <gtest/gtest.h>

using gc::core::CommandOpeners;
using Stage = CommandOpeners::Stage;

TEST(CommandOpeners, AScreenReplacesTheDefaultWhicheverRegistersFirst)
{
    CommandOpeners registry;
    QStringList ran;
    registry.onRun = [&](const QString &h) { ran << h; };

    // The main window first, the screen after it.
    registry.setDefault(
        "F5Click", [&] { ran << "pending"; }, Stage::Pending);
    registry.setOpener("F5Click", [&] { ran << "expenses"; });
    // The screen first, the main window after it: the screen's opener stays.
    registry.setOpener("S3Click", [&] { ran << "balance"; });
    registry.setDefault(
        "S3Click", [&] { ran << "pending"; }, Stage::Pending);

    EXPECT_TRUE(registry.run("F5Click"));
    EXPECT_TRUE(registry.run("S3Click"));
    EXPECT_FALSE(registry.run("NoSuchClick"));
    EXPECT_EQ(ran, (QStringList {"F5Click", "expenses", "S3Click", "balance"}));
    EXPECT_EQ(registry.stage("F5Click"), Stage::Built);
    EXPECT_EQ(registry.stage("NoSuchClick"), Stage::Missing);
}

TEST(CommandOpeners, StagesAreListedAndAnEmptyOpenerStillRuns)
{
    CommandOpeners registry;
    registry.setDefault("WEB1Click", {}, Stage::Empty);
    registry.setDefault("E14Click", {}, Stage::Pending);
    registry.setDefault("E10Click", {}, Stage::Pending);
    registry.setDefault(
        "F2Click", [] {}, Stage::Built);
    EXPECT_EQ(registry.handlers(Stage::Pending), (QStringList {"E10Click", "E14Click"}));
    EXPECT_EQ(registry.handlers(Stage::Built), QStringList {"F2Click"});
    int seen = 0;
    registry.onRun = [&](const QString &) { ++seen; };
    EXPECT_TRUE(registry.run("WEB1Click"));
    EXPECT_EQ(seen, 1);
}

TEST(LoginState, ResetStartsARunAndTodayIsDecoded)
{
    gc::core::LoginState s;
    s.CurrentUserType = gc::core::UserType::Storekeeper;
    s.PrintBalance = true;
    s.Rights = gc::core::UserRights::forUser(gc::core::UserType::Sales, {});
    s.FolderOpen = true;
    s.reset();
    EXPECT_EQ(s.CurrentUserType, gc::core::UserType::Administrator);
    EXPECT_EQ(s.BlockOverQuota, 10);
    EXPECT_FALSE(s.PrintBalance);
    EXPECT_FALSE(s.FolderOpen);
    EXPECT_TRUE(s.Rights.isAdministrator());
    s.decodeToday();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(QDate(s.TodayYear, s.TodayMonth, s.TodayDay), today);
}
