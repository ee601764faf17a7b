#pragma once
// Runs a schema script with its directives (see the update scripts' heading):
//   -- @step N, -- @section NAME, -- strict, -- bulk, -- @on DB,
//   -- @install NAME, -- @replace NAME, -- @add-column T.C, -- @add-missing-columns, -- @install-all,
//   -- @action NAME (handed to the caller).
// Each statement runs alone in its own transaction and is committed; failures are ignored
// unless the statement is strict, and the drop of an object that does not exist counts as done.
// A constraint already there in the form of its creation statement is neither installed nor
// replaced: adding or dropping one needs the table to itself.

#include "core/database/schema.h"

#include <QString>
#include <functional>
#include <vector>

namespace gc::db {
class Connection;
class Transaction;
} // namespace gc::db

namespace gc::core {

// The connections a script works on; a database without one is skipped.
struct SchemaTargets {
    gc::db::Connection *gestion = nullptr;
    gc::db::Connection *sysco = nullptr;
    gc::db::Connection *params = nullptr;
    gc::db::Connection *users = nullptr;
    gc::db::Connection *get(SchemaDb db) const;
};

// A statement that failed and was let pass.
struct SchemaFailure {
    int step = 0;
    QString statement;
    QString message;
};

struct SchemaRunResult {
    int executed = 0;
    std::vector<SchemaFailure> ignored;
};

class SchemaRunner {
public:
    explicit SchemaRunner(const SchemaTargets &targets);

    // Every statement strict (a sequence that stops at the first failure).
    void setAllStrict(bool on) { allStrict_ = on; }
    // Called for "-- @action NAME"; the step is the current one.
    std::function<void(const QString &action, int step)> onAction;
    // Called at each "-- @step N".
    std::function<void(int step)> onStep;

    // Runs a script; only the items of `section` when it is not empty.
    // A strict failure throws the data layer's DatabaseError after what ran before stays done.
    SchemaRunResult run(const QString &scriptText, const QString &section = {});

    // One statement in its own transaction on `db`; true when done (or a drop of a missing object).
    bool execute(SchemaDb db, const QString &sql, bool strict, bool bulk);

private:
    void directive(const QString &line, bool *strict, bool *bulk);
    void addMissingColumns(bool strict);
    void installAll();

    SchemaTargets targets_;
    SchemaDb current_ = SchemaDb::Gestion;
    int step_ = 0;
    bool allStrict_ = false;
    SchemaRunResult result_;
};

// The number of steps of a script: the highest N of its "-- @step N" (0 without any). The
// update run's progress counts to it, so a step added to the script is counted with it.
int scriptStepCount(const QString &scriptText);

// Makes the bookkeeping triggers stand aside for `transaction` only (the other workstations
// keep theirs): routine bulk work runs in such a transaction instead of switching them off.
void markBulkTransaction(gc::db::Transaction &transaction);

} // namespace gc::core
