#include "media/x11/window_system_errors.hpp"

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>

#include "media/window_system_errors.hpp"

namespace platterfall {

namespace {

// Set once, before the handler below can be called; Xlib gives its default, never null.
XErrorHandler handler_before = nullptr;
std::atomic<::Display*> tolerated{nullptr};

int ignore_vanished_windows(::Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || display == tolerated.load()) {
        return 0;
    }
    return handler_before(display, error);
}

}  // namespace

void tolerate_vanished_windows() {
    // SDL sets handlers of its own only around single calls and puts back the one it found.
    static std::once_flag once;
    std::call_once(once, [] { handler_before = XSetErrorHandler(ignore_vanished_windows); });
}

void x11::tolerate_every_error_of(::Display* own) {
    tolerate_vanished_windows();
    tolerated = own;
}

}  // namespace platterfall
