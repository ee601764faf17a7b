/*
 * Checks the services that depend on the machine or the desktop session: computer name, clock,
 * Caps Lock, screen saver and printers. Overrides and scoped objects replace the real source for a
 * while, and the earlier one must be back once they are removed or leave their scope. Where the
 * session offers no service, calls must do nothing and report so.
 */
#include "platform/os/capslock.h"
#include "platform/os/clock.h"
#include "platform/os/printers.h"
#include "platform/os/screensaver.h"
#include "platform/os/system.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <QSysInfo>

#include <cstdlib>

using namespace gc::os;

TEST(ComputerName, CutToFifteenCharactersAndOverridable)
{
    struct Case {
        const char *name;
        const char *expected;
    };
    const Case cases[] = {
        {"POSTE-CAISSE-NUMERO-2", "POSTE-CAISSE-NU"},
        {"123456789012345", "123456789012345"},
        {"PC1", "PC1"},
        {"", ""},
    };
    for (const auto &c : cases) {
        // An empty override is still an override: computerName() returns "" and does not fall back
        // to the host name.
        setComputerNameOverride(QString::fromLatin1(c.name));
        EXPECT_EQ(computerName(), QString::fromLatin1(c.expected)) << c.name;
    }
    // nullopt removes the override, and the same cut at 15 characters then applies to the real
    // host name.
    setComputerNameOverride(std::nullopt);
    EXPECT_EQ(computerName(), QSysInfo::machineHostName().left(15));
}

TEST(Clock, FixedMomentsNestAndRestore)
{
    const QDateTime fixed(QDate(2024, 2, 29), QTime(23, 59, 58));
    {
        ScopedClock clock(fixed);
        EXPECT_EQ(now(), fixed);
        EXPECT_EQ(today(), QDate(2024, 2, 29));
        EXPECT_EQ(currentYear(), 2024);
        EXPECT_EQ(currentMonth(), 2);
        EXPECT_EQ(currentDay(), 29);
        {
            ScopedClock inner(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
            EXPECT_EQ(currentYear(), 2001);
        }
        // The inner clock gives back the moment fixed by the outer one, not the real time.
        EXPECT_EQ(now(), fixed);
    }
    EXPECT_NE(now(), fixed);
}

TEST(CapsLock, AFakeKeyboardStandsInForTheSession)
{
    FakeCapsLock fake(false);
    {
        ScopedCapsLock installed(fake);
        CapsLock &keyboard = CapsLock::current();
        EXPECT_TRUE(keyboard.canControl());
        keyboard.press();
        EXPECT_TRUE(keyboard.isOn());
        keyboard.press();
        EXPECT_FALSE(keyboard.isOn());
        EXPECT_EQ(fake.presses(), 2);
    }
    // Compared by address, since the fake must no longer be the current keyboard once its scope
    // has ended.
    EXPECT_NE(&CapsLock::current(), static_cast<CapsLock *>(&fake));

    FakeCapsLock locked(true, false); // a session where the keyboard cannot be driven
    locked.press();
    EXPECT_TRUE(locked.isOn());
    EXPECT_EQ(locked.presses(), 0);
}

TEST(CapsLock, WithoutAnXServerNothingIsTouched)
{
    unsetenv("DISPLAY");
    CapsLock &keyboard = CapsLock::current();
    EXPECT_FALSE(keyboard.canControl());
    keyboard.press();
    EXPECT_FALSE(keyboard.isOn());
}

TEST(ScreenSaver, NoSessionServiceMeansSilentlyNothing)
{
    // The address names a socket that does not exist, so connecting to the session bus fails on a
    // desktop machine as well.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/gc-test-bus", 1);
    ScreenSaverInhibitor inhibitor;
    EXPECT_FALSE(inhibitor.inhibit(QStringLiteral("test"), QStringLiteral("test")));
    EXPECT_FALSE(inhibitor.isActive());
    inhibitor.release();
    EXPECT_FALSE(inhibitor.isActive());
}

TEST(Printers, UnknownNamesAreNotFound)
{
    EXPECT_FALSE(printerByName(QString()).has_value());
    EXPECT_FALSE(printerByName(QStringLiteral("No such printer \u00e9")).has_value());
    const QStringList names = printerNames();
    EXPECT_EQ(names, printerNames()); // one order, every time
    for (const QString &name : names)
        EXPECT_TRUE(printerByName(name).has_value()) << name.toStdString();
}
