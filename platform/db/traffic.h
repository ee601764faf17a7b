#pragma once
// What a connection asks of the engine, counted as it is asked: through a server each request
// is a round trip, except fetches, which the client serves from the rows it received in
// batches. Always counted (an increment per request); an observer sees each request with its
// statement's text, to find where they go.

#include <QString>

#include <cstdint>
#include <functional>

namespace gc::db {

class Connection;

enum class EngineRequest { Prepare, Execute, Open, Fetch, Start, Commit, Rollback, Ping };

struct EngineTraffic {
    std::uint64_t prepares = 0;
    std::uint64_t executes = 0; // statements run without a cursor
    std::uint64_t opens = 0;    // cursors opened
    std::uint64_t fetches = 0;
    std::uint64_t starts = 0;    // transactions started
    std::uint64_t commits = 0;   // commits, retaining or not
    std::uint64_t rollbacks = 0; // rollbacks, retaining or not
    std::uint64_t pings = 0;     // checks of an idle server attachment

    // Every request but the fetches.
    std::uint64_t requests() const { return prepares + executes + opens + starts + commits + rollbacks + pings; }
    // The requests from `since` to this count.
    EngineTraffic operator-(const EngineTraffic &since) const;
    EngineTraffic &operator+=(const EngineTraffic &more);
};

// What `c` has asked since it was made or its count reset.
EngineTraffic traffic(const Connection &c);
void resetTraffic(const Connection &c);
// Called with each request of `c` and its statement's text (empty for a transaction or a
// ping); an empty function removes it.
void setTrafficObserver(const Connection &c, std::function<void(EngineRequest, const QString &sql)> observer);

namespace detail {
// The layer's statements, transactions and connections count each request here.
void countRequest(const Connection &c, EngineRequest request, const QString &sql = QString());
} // namespace detail

} // namespace gc::db
