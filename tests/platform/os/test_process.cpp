/*
 * Runs small system programs through runProcess and checks what the ProcessResult says of them. A
 * run has to start, end in time and exit with 0 to count as succeeded; the cases break these
 * conditions one at a time. The last test asks whether a path could be run at all.
 */
#include "platform/os/process.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace gc::os;

TEST(Process, ArgumentsPassAsTheyAreAndOutputAndStatusComeBack)
{
    // Each argument is echoed between bars: spaces, quotes and "$" must arrive untouched.
    const QStringList args = {QStringLiteral("-c"),     QStringLiteral("printf '%s|' \"$@\"; echo oops >&2; exit 3"),
                              QStringLiteral("sh"),     QStringLiteral("a b"),
                              QStringLiteral("c'd\"e"), QStringLiteral("$HOME;ls"),
                              QStringLiteral("é")};
    // "sh" becomes $0, so "$@" starts at "a b". printf repeats its format for the four remaining
    // arguments, which gives four pieces, each closed by a bar.
    const ProcessResult r = runProcess(QStringLiteral("/bin/sh"), args);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(QString::fromUtf8(r.output), QStringLiteral("a b|c'd\"e|$HOME;ls|é|"));
    EXPECT_EQ(r.errors, QByteArray("oops\n"));
}

TEST(Process, WorkingFolderSuccessAndFailureToStart)
{
    QTemporaryDir dir;
    ProcessOptions options;
    options.workingFolder = dir.path();
    const ProcessResult pwd = runProcess(QStringLiteral("pwd"), {}, options);
    EXPECT_TRUE(pwd.succeeded());
    // pwd ends its output with a newline, and the temporary folder may lie behind a symbolic link,
    // hence the trimming and the canonical path.
    EXPECT_EQ(QString::fromLocal8Bit(pwd.output).trimmed(), QDir(dir.path()).canonicalPath());

    const ProcessResult missing = runProcess(dir.path() + QStringLiteral("/gbak.EXE"), {QStringLiteral("-b")});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.succeeded());
}

TEST(Process, ATimeLimitKillsTheProgram)
{
    ProcessOptions options;
    options.timeoutMs = 100;
    const ProcessResult r = runProcess(QStringLiteral("sleep"), {QStringLiteral("600")}, options);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.succeeded());
}

TEST(Process, ExecutableFiles)
{
    QTemporaryDir dir;
    const QString script = dir.path() + QStringLiteral("/tool");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    EXPECT_FALSE(isExecutableFile(script));
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    EXPECT_TRUE(isExecutableFile(script));
    // A folder carries execute permission too, so the permission bit alone is not enough.
    EXPECT_FALSE(isExecutableFile(dir.path()));
    EXPECT_FALSE(isExecutableFile(dir.path() + QStringLiteral("/missing")));
}
