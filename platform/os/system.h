#pragma once
// The machine and the running program: computer name, program folder, waits, beep, screen.

#include <QString>

#include <optional>

namespace gc::os {

// The host name cut to 15 characters; empty when it cannot be read.
QString computerName();
// Replaces the host name (cut the same way) until reset with nullopt; for tests.
void setComputerNameOverride(std::optional<QString> name);

// The folder of the running executable.
QString programFolder();
// Makes the program folder the current folder; false when it cannot.
bool enterProgramFolder();

// Blocks the calling thread.
void sleepMs(int milliseconds);
// The system beep when a widget application runs; nothing otherwise.
void beep();
// Width in pixels of the primary screen; 0 without one.
int screenWidth();

} // namespace gc::os
