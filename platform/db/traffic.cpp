/*
 * Keeps a tally of engine requests per connection, in a table keyed by the connection's address.
 * Counting, resetting and setting an observer create the entry on first use, while reading does
 * not. The table has no lock, so calls must stay on one thread.
 */
#include "platform/db/traffic.h"

#include "platform/db/connection.h"

#include <unordered_map>

namespace gc::db {

namespace {

struct Counter {
    EngineTraffic traffic;
    std::function<void(EngineRequest, const QString &)> observer;
};

// The connections' counts, each dropped with its connection. Connections live on the main thread.
std::unordered_map<const Connection *, Counter> &counters()
{
    static std::unordered_map<const Connection *, Counter> all;
    return all;
}

Counter &counterOf(const Connection &c)
{
    auto &all = counters();
    auto it = all.find(&c);
    if (it == all.end()) {
        it = all.emplace(&c, Counter()).first;
        // Connected once, when the entry is made. Without the erase, a later connection allocated
        // at the same address would inherit these counts and this observer.
        QObject::connect(&c, &QObject::destroyed, [key = &c] { counters().erase(key); });
    }
    return it->second;
}

} // namespace

// `since` must be an earlier reading with no reset in between: the fields are unsigned, so 7 - 4
// gives 3 but 4 - 7 wraps to a huge number.
EngineTraffic EngineTraffic::operator-(const EngineTraffic &since) const
{
    EngineTraffic t;
    t.prepares = prepares - since.prepares;
    t.executes = executes - since.executes;
    t.opens = opens - since.opens;
    t.fetches = fetches - since.fetches;
    t.starts = starts - since.starts;
    t.commits = commits - since.commits;
    t.rollbacks = rollbacks - since.rollbacks;
    t.pings = pings - since.pings;
    return t;
}

EngineTraffic &EngineTraffic::operator+=(const EngineTraffic &more)
{
    prepares += more.prepares;
    executes += more.executes;
    opens += more.opens;
    fetches += more.fetches;
    starts += more.starts;
    commits += more.commits;
    rollbacks += more.rollbacks;
    pings += more.pings;
    return *this;
}

EngineTraffic traffic(const Connection &c)
{
    // Looks up directly instead of through counterOf, so asking about a connection that has
    // counted nothing gives zeros and adds no entry.
    const auto it = counters().find(&c);
    return it == counters().end() ? EngineTraffic() : it->second.traffic;
}

// Only the counts go back to zero; the observer stays in place.
void resetTraffic(const Connection &c) { counterOf(c).traffic = EngineTraffic(); }

void setTrafficObserver(const Connection &c, std::function<void(EngineRequest, const QString &)> observer)
{
    counterOf(c).observer = std::move(observer);
}

void detail::countRequest(const Connection &c, EngineRequest request, const QString &sql)
{
    Counter &counter = counterOf(c);
    EngineTraffic &t = counter.traffic;
    switch (request) {
    case EngineRequest::Prepare: ++t.prepares; break;
    case EngineRequest::Execute: ++t.executes; break;
    case EngineRequest::Open: ++t.opens; break;
    case EngineRequest::Fetch: ++t.fetches; break;
    case EngineRequest::Start: ++t.starts; break;
    case EngineRequest::Commit: ++t.commits; break;
    case EngineRequest::Rollback: ++t.rollbacks; break;
    case EngineRequest::Ping: ++t.pings; break;
    }
    // The count is raised first, so an observer that calls traffic() finds this request already
    // included.
    if (counter.observer)
        counter.observer(request, sql);
}

} // namespace gc::db
