#pragma once
// What reaches the top of an action is shown in an error box through the prompt service and the
// action is abandoned; a silent abort is swallowed. No widget here: the data module's own
// handlers (event listeners) report the same way.

#include <exception>

namespace gc::ui {

// Shows what an exception says through the prompt service (nothing for a silent abort).
void reportException(std::exception_ptr e);

// Runs f, reporting any exception instead of letting it through. Returns false when one was caught.
template <class F> bool guarded(F &&f)
{
    try {
        f();
        return true;
    } catch (...) {
        reportException(std::current_exception());
        return false;
    }
}

} // namespace gc::ui
