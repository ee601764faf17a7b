#pragma once
// The Caps Lock state of the keyboard: read it and press the key from the program.
// Only X11 lets a client do this; elsewhere (Wayland, offscreen) the keyboard is left
// alone and `canControl()` says so.

#include <memory>

namespace gc::os {

class CapsLock {
public:
    virtual ~CapsLock() = default;
    // Whether the state can be read and changed in this session.
    virtual bool canControl() const = 0;
    // The current state; false when it cannot be read.
    virtual bool isOn() const = 0;
    // Acts as one press of the key: the state flips. Nothing when it cannot be controlled.
    virtual void press() = 0;

    // The session's keyboard, or the one installed with `install`.
    static CapsLock &current();
    // Installs a replacement (tests); nullptr returns to the session's keyboard.
    // The caller keeps ownership and must uninstall it before destroying it.
    static void install(CapsLock *replacement);
};

// A keyboard held in memory, for tests.
class FakeCapsLock : public CapsLock {
public:
    explicit FakeCapsLock(bool on = false, bool controllable = true) : on_(on), controllable_(controllable) { }
    bool canControl() const override { return controllable_; }
    bool isOn() const override { return on_; }
    void press() override
    {
        if (controllable_) {
            on_ = !on_;
            ++presses_;
        }
    }
    int presses() const { return presses_; }

private:
    bool on_;
    bool controllable_;
    int presses_ = 0;
};

// Installs a replacement for the lifetime of the object.
class ScopedCapsLock {
public:
    explicit ScopedCapsLock(CapsLock &replacement) { CapsLock::install(&replacement); }
    ~ScopedCapsLock() { CapsLock::install(nullptr); }
    ScopedCapsLock(const ScopedCapsLock &) = delete;
    ScopedCapsLock &operator=(const ScopedCapsLock &) = delete;
};

} // namespace gc::os
