#pragma once
// The window shown while another program works for the user (the backup tool): modal, with a
// running bar and no button, it keeps every window painted until the program has finished.

class QProcess;
class QString;

namespace gc::ui {

// Shows the window over the active one until `process` has finished.
void waitWithProgressWindow(QProcess &process, const QString &text);
// Makes it the waiter of every program started through gc::os::runProcess with a text.
void installProcessWaiter();

} // namespace gc::ui
