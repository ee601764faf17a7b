/*
 * Reads and flips Caps Lock through an X11 connection of its own, opened with functions looked up
 * at run time. The constructor gives up at the first missing condition and leaves the display
 * null; canControl() then answers false, and isOn() and press() check it before calling any X
 * function. CapsLock::current() hands out this keyboard unless a replacement is installed.
 */
#include "platform/os/capslock.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <atomic>
#include <dlfcn.h>

namespace gc::os {

namespace {

// The few Xlib/XKB entry points used, loaded at run time so that the program does not
// depend on libX11 where there is no X server.
struct XDisplay;
using XAtom = unsigned long;
using XOpenDisplayFn = XDisplay *(*)(const char *);
using XCloseDisplayFn = int (*)(XDisplay *);
using XInternAtomFn = XAtom (*)(XDisplay *, const char *, int);
using XFlushFn = int (*)(XDisplay *);
using XkbGetNamedIndicatorFn = int (*)(XDisplay *, XAtom, int *, int *, void *, int *);
using XkbLockModifiersFn = int (*)(XDisplay *, unsigned int, unsigned int, unsigned int);

constexpr unsigned int kUseCoreKeyboard = 0x0100; // XkbUseCoreKbd
constexpr unsigned int kLockMask = 1u << 1;       // LockMask

class X11CapsLock : public CapsLock {
public:
    X11CapsLock()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        // DISPLAY can also be set under Wayland, for X11 programs, so a running GUI application
        // must be using the xcb platform. Without a GUI application this test is skipped.
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
            app && QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        lib_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib_)
            return;
        openDisplay_ = reinterpret_cast<XOpenDisplayFn>(dlsym(lib_, "XOpenDisplay"));
        closeDisplay_ = reinterpret_cast<XCloseDisplayFn>(dlsym(lib_, "XCloseDisplay"));
        internAtom_ = reinterpret_cast<XInternAtomFn>(dlsym(lib_, "XInternAtom"));
        flush_ = reinterpret_cast<XFlushFn>(dlsym(lib_, "XFlush"));
        getNamedIndicator_ = reinterpret_cast<XkbGetNamedIndicatorFn>(dlsym(lib_, "XkbGetNamedIndicator"));
        lockModifiers_ = reinterpret_cast<XkbLockModifiersFn>(dlsym(lib_, "XkbLockModifiers"));
        // All six functions or none: the display stays null if one is missing, so no null pointer
        // is called later.
        if (!openDisplay_ || !closeDisplay_ || !internAtom_ || !flush_ || !getNamedIndicator_ || !lockModifiers_)
            return;
        display_ = openDisplay_(nullptr);
        // The last argument 0 asks for the atom to be created if the server does not know the name
        // yet.
        if (display_)
            capsAtom_ = internAtom_(display_, "Caps Lock", 0);
    }

    ~X11CapsLock() override
    {
        // The connection closes before the library is unloaded, because closeDisplay_ points into
        // that library.
        if (display_)
            closeDisplay_(display_);
        if (lib_)
            dlclose(lib_);
    }

    bool canControl() const override { return display_ != nullptr && capsAtom_ != 0; }

    bool isOn() const override
    {
        if (!canControl())
            return false;
        int state = 0;
        // A zero result means the query failed, and state would then say nothing about the key.
        if (!getNamedIndicator_(display_, capsAtom_, nullptr, &state, nullptr, nullptr))
            return false;
        return state != 0;
    }

    void press() override
    {
        if (!canControl())
            return;
        // The third argument selects the modifier to change and the fourth gives its new value:
        // when on, 0 unlocks it; when off, kLockMask (2) locks it. Other modifiers are left alone.
        lockModifiers_(display_, kUseCoreKeyboard, kLockMask, isOn() ? 0u : kLockMask);
        // Xlib buffers requests, so without the flush the change could wait until some later call.
        flush_(display_);
    }

private:
    void *lib_ = nullptr;
    XDisplay *display_ = nullptr;
    XAtom capsAtom_ = 0;
    XOpenDisplayFn openDisplay_ = nullptr;
    XCloseDisplayFn closeDisplay_ = nullptr;
    XInternAtomFn internAtom_ = nullptr;
    XFlushFn flush_ = nullptr;
    XkbGetNamedIndicatorFn getNamedIndicator_ = nullptr;
    XkbLockModifiersFn lockModifiers_ = nullptr;
};

std::atomic<CapsLock *> installed {nullptr};

} // namespace

CapsLock &CapsLock::current()
{
    if (CapsLock *replacement = installed.load())
        return *replacement;
    // Built on the first call that finds no replacement, then kept: the session is examined once,
    // at that moment.
    static X11CapsLock session;
    return session;
}

void CapsLock::install(CapsLock *replacement) { installed.store(replacement); }

} // namespace gc::os
