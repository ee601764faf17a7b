#pragma once
// Confirming a document (or invoicing it) takes the next number of its kind and series. The
// numbering triggers serialise that through a lock row per kind and series: when another
// workstation confirms a document of the same kind and series at the same moment, this
// transaction fails with an update conflict (or, the very first time, with a duplicate lock
// row). The confirmation is then simply run again in a new transaction, which sees the other
// document and takes the number after it. The user sees no error.

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/transaction.h"

#include <QString>

namespace gc::core {

// Engine codes of the failures a concurrent confirmation causes.
inline constexpr long kGdsDeadlock = 335544336;        // isc_deadlock (update conflict in wait mode)
inline constexpr long kGdsUpdateConflict = 335544451;  // isc_update_conflict
inline constexpr long kGdsLockConflict = 335544345;    // isc_lock_conflict (no-wait transactions)
inline constexpr long kGdsUniqueViolation = 335544665; // isc_unique_key_violation

// Whether `e` is the failure of a confirmation that met a concurrent one, so that running it
// again in a new transaction gives it the next number.
inline bool isNumberingConflict(const gc::db::DatabaseError &e)
{
    switch (e.gdsCode()) {
    case kGdsDeadlock:
    case kGdsUpdateConflict:
    case kGdsLockConflict: return true;
    case kGdsUniqueViolation:
        // Only the lock row of the numbering: any other duplicate is the user's to see.
        return e.message().contains(QLatin1String("NUM_LOCK"), Qt::CaseInsensitive);
    default: return false;
    }
}

// Runs `work(transaction)` in a new transaction of `connection` and commits it; when it fails
// because of a concurrent confirmation, rolls back and runs it again, up to `maxAttempts`
// times in all. Any other failure (and the last conflict) propagates after the rollback.
// Returns the number of attempts made.
template <class Work> int runWithNumberingRetry(gc::db::Connection &connection, Work &&work, int maxAttempts = 10)
{
    for (int attempt = 1;; ++attempt) {
        gc::db::Transaction transaction(connection);
        try {
            transaction.start();
            work(transaction);
            transaction.commit();
            return attempt;
        } catch (const gc::db::DatabaseError &e) {
            if (transaction.active())
                transaction.rollback();
            if (!isNumberingConflict(e) || attempt >= maxAttempts)
                throw;
        }
    }
}

} // namespace gc::core
