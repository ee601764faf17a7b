#pragma once
// Helpers shared by the layer's own classes: status handling and error conversion.

#include "platform/db/errors.h"
#include "platform/db/fbenv.h"

#include <firebird/Interface.h>

#include <cstdint>
#include <optional>

namespace gc::db::detail {

// A status object of the client library, disposed with its owner.
// Created on first use, so that owning one does not load the client library.
class Status {
public:
    Status() = default;
    ~Status()
    {
        if (raw_)
            raw_->dispose();
    }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    Firebird::ThrowStatusWrapper *operator&() { return get(); }
    Firebird::ThrowStatusWrapper *get()
    {
        if (!raw_) {
            raw_ = fbMaster()->getStatus();
            wrapper_.emplace(raw_);
        }
        wrapper_->clearException();
        return &*wrapper_;
    }

private:
    Firebird::IStatus *raw_ = nullptr;
    std::optional<Firebird::ThrowStatusWrapper> wrapper_;
};

// The engine's text, SQLCODE and first GDS code of a failed call.
DatabaseError toDatabaseError(Firebird::IStatus *status, const QString &context = {});
[[noreturn]] void rethrow(const Firebird::FbException &e, const QString &context = {});

// Runs f; an engine failure becomes a DatabaseError.
template <class F> auto guarded(F &&f, const QString &context = {}) -> decltype(f())
{
    try {
        return f();
    } catch (const Firebird::FbException &e) {
        rethrow(e, context);
    }
}

// See statementEpoch(): a connection made or closed, a definition statement executed, and the
// end of a transaction after one.
void connectionChanged();
void definitionExecuted();
void transactionEnded();

// Counts the engine's answers that say an attachment is gone (the server stopped or restarted,
// the network cut, the attachment shut down): each connection checks its own at its next use.
std::uint64_t connectionLossCount();
// Whether `e` says the attachment it was met on is gone.
bool isConnectionLoss(const DatabaseError &e);

} // namespace gc::db::detail
