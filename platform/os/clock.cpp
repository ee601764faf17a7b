/*
 * Supplies the local date and time, or a fixed moment when an override is set. The date helpers
 * all go through now(), so one override governs them. A mutex guards the override, which is copied
 * out before use.
 */
#include "platform/os/clock.h"

#include <QMutex>

namespace gc::os {

namespace {

QMutex clockMutex;
std::optional<QDateTime> clockOverride;

std::optional<QDateTime> currentOverride()
{
    QMutexLocker lock(&clockMutex);
    return clockOverride;
}

} // namespace

QDateTime now()
{
    const auto fixed = currentOverride();
    return fixed ? *fixed : QDateTime::currentDateTime();
}

QDate today() { return now().date(); }

int currentYear() { return today().year(); }

int currentMonth() { return today().month(); }

int currentDay() { return today().day(); }

void setClockOverride(std::optional<QDateTime> moment)
{
    QMutexLocker lock(&clockMutex);
    clockOverride = std::move(moment);
}

// The earlier override is saved before the new one is set, so nested clocks unwind correctly in
// reverse order.
ScopedClock::ScopedClock(const QDateTime &moment) : previous_(currentOverride()) { setClockOverride(moment); }

ScopedClock::~ScopedClock() { setClockOverride(previous_); }

} // namespace gc::os
