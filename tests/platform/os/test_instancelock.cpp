/*
 * Takes a named lock in a fresh folder, then tries it again from a second object, from the flock
 * tool and after its holder is destroyed. Holders of one name exclude each other through the file
 * at filePath(); another name in the same folder stays free.
 */
#include "platform/os/instancelock.h"

#include "platform/os/process.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using gc::os::InstanceLock;

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstReleases)
{
    QTemporaryDir dir;
    InstanceLock first(QStringLiteral("Program.EXE"), dir.path());
    InstanceLock second(QStringLiteral("Program.EXE"), dir.path());
    InstanceLock other(QStringLiteral("Other.EXE"), dir.path());

    ASSERT_TRUE(first.tryAcquire());
    EXPECT_TRUE(first.tryAcquire()); // already held by itself
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_FALSE(second.isHeld());
    EXPECT_TRUE(other.tryAcquire());

    first.release();
    EXPECT_TRUE(second.tryAcquire());
}

TEST(InstanceLock, AnotherProcessSeesTheLock)
{
    QTemporaryDir dir;
    InstanceLock lock(QStringLiteral("Program.EXE"), dir.path());
    // With -n, flock gives up at once with status 1 when the file is locked; otherwise it runs
    // "true" and returns 0.
    const QStringList probe = {QStringLiteral("-n"), lock.filePath(), QStringLiteral("true")};

    ASSERT_TRUE(lock.tryAcquire());
    EXPECT_EQ(gc::os::runProcess(QStringLiteral("flock"), probe).exitCode, 1);
    lock.release();
    EXPECT_EQ(gc::os::runProcess(QStringLiteral("flock"), probe).exitCode, 0);
}

TEST(InstanceLock, ReleasedWhenDestroyed)
{
    QTemporaryDir dir;
    {
        InstanceLock lock(QStringLiteral("Program.EXE"), dir.path());
        ASSERT_TRUE(lock.tryAcquire());
    }
    InstanceLock again(QStringLiteral("Program.EXE"), dir.path());
    EXPECT_TRUE(again.tryAcquire());
}
