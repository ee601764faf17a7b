#pragma once
// The current date and time, replaceable by a fixed moment in tests.

#include <QDate>
#include <QDateTime>

#include <optional>

namespace gc::os {

QDateTime now(); // local time
QDate today();
int currentYear();
int currentMonth();
int currentDay();

// Fixes the clock at `moment` until reset with nullopt.
void setClockOverride(std::optional<QDateTime> moment);

// Fixes the clock for the lifetime of the object, then restores what was there.
class ScopedClock {
public:
    explicit ScopedClock(const QDateTime &moment);
    ~ScopedClock();
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;

private:
    std::optional<QDateTime> previous_;
};

} // namespace gc::os
