#pragma once
// Event handlers as replaceable slots, and scoped guards that restore shared state.
//
// Every dataset, field and data-source event is a Handler: one std::function that receives
// its sender, so one function can serve several fields, datasets or events. A rule can
// detach, replace or call a handler directly; HandlerGuard detaches or replaces it for a
// scope and puts the previous one back on every exit, exceptions included. RestoreOnExit
// does the same for any other temporary change (a filter, an order, a master link).
//
// Every handler call runs inside a RuleScope; ruleDepth() > 0 tells that a rule is running
// (the database-event listener waits for depth 0).

#include <exception>
#include <functional>
#include <utility>

namespace gc::db {

namespace detail {
inline int ruleDepthCounter = 0;
}

// Number of rule handlers currently running on the main thread (nesting included).
inline int ruleDepth() { return detail::ruleDepthCounter; }

class RuleScope {
public:
    RuleScope() { ++detail::ruleDepthCounter; }
    ~RuleScope() { --detail::ruleDepthCounter; }
    RuleScope(const RuleScope &) = delete;
    RuleScope &operator=(const RuleScope &) = delete;
};

template <class... Args> class Handler {
public:
    using Function = std::function<void(Args...)>;

    Handler() = default;
    Handler(const Handler &) = delete;
    Handler &operator=(const Handler &) = delete;

    // Attaches f, replacing whatever was attached (an empty function detaches).
    void attach(Function f) { fn_ = std::move(f); }
    Handler &operator=(Function f)
    {
        fn_ = std::move(f);
        return *this;
    }
    void detach() { fn_ = nullptr; }
    bool attached() const { return static_cast<bool>(fn_); }
    explicit operator bool() const { return attached(); }
    const Function &function() const { return fn_; }

    // Runs the attached function, if any, as a rule. Exceptions pass through.
    void operator()(Args... args) const
    {
        if (!fn_)
            return;
        Function keep = fn_; // the handler may replace itself while it runs
        RuleScope scope;
        keep(std::forward<Args>(args)...);
    }
    void call(Args... args) const { (*this)(std::forward<Args>(args)...); }

private:
    Function fn_;
};

// Detaches (or replaces) a handler for the life of the guard; restores the previous one on exit.
template <class... Args> class HandlerGuard {
public:
    explicit HandlerGuard(Handler<Args...> &h) : h_(h), saved_(h.function()) { h_.detach(); }
    HandlerGuard(Handler<Args...> &h, typename Handler<Args...>::Function replacement) : h_(h), saved_(h.function())
    {
        h_.attach(std::move(replacement));
    }
    ~HandlerGuard() { h_.attach(std::move(saved_)); }
    HandlerGuard(const HandlerGuard &) = delete;
    HandlerGuard &operator=(const HandlerGuard &) = delete;

    // The handler that was attached when the guard was made (to call it directly).
    const typename Handler<Args...>::Function &saved() const { return saved_; }

private:
    Handler<Args...> &h_;
    typename Handler<Args...>::Function saved_;
};

template <class... Args> HandlerGuard(Handler<Args...> &) -> HandlerGuard<Args...>;
template <class... Args, class F> HandlerGuard(Handler<Args...> &, F) -> HandlerGuard<Args...>;

// Runs `restore` when the scope ends, however it ends. Exceptions thrown by `restore`
// during unwinding are swallowed so that the original one reaches its handler.
template <class F> class RestoreOnExit {
public:
    explicit RestoreOnExit(F f) : f_(std::move(f)) { }
    ~RestoreOnExit() noexcept(false)
    {
        if (!active_)
            return;
        if (std::uncaught_exceptions() > uncaught_) {
            try {
                f_();
            } catch (...) { }
        } else {
            f_();
        }
    }
    void dismiss() { active_ = false; }
    RestoreOnExit(const RestoreOnExit &) = delete;
    RestoreOnExit &operator=(const RestoreOnExit &) = delete;

private:
    F f_;
    int uncaught_ = std::uncaught_exceptions();
    bool active_ = true;
};

// Saves a property through its getter now and writes it back through the setter on exit:
//   auto keep = restoreProperty(ds, &Dataset::filter, &Dataset::setFilter);
template <class Obj, class Getter, class Setter> auto restoreProperty(Obj &obj, Getter get, Setter set)
{
    auto saved = (obj.*get)();
    return RestoreOnExit([&obj, set, saved = std::move(saved)]() { (obj.*set)(saved); });
}

} // namespace gc::db
