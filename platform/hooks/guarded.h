#pragma once
// What reaches the top of an action is shown in an error box through the prompt service and the
// action is abandoned; a silent abort is swallowed. No widget here: the data module's own
// handlers (event listeners) report the same way.

#include <QString>
#include <exception>
#include <functional>

namespace gc::db {
class DatabaseError;
}

namespace gc::hooks {

// Shows what an exception says through the prompt service (nothing for a silent abort). A
// failure told in plain words, and an engine error the installed explainer puts in plain words,
// also leave the engine's text in the failure log (platform/hooks/failurelog.h).
void reportException(std::exception_ptr e);

// Puts an engine error in plain words; an empty text leaves the engine's own. The core installs
// its own at start-up (gc::core::installFailureTexts()).
using DatabaseErrorExplainer = std::function<QString(const gc::db::DatabaseError &)>;
void setDatabaseErrorExplainer(DatabaseErrorExplainer explainer);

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

} // namespace gc::hooks
