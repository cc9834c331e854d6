// Tries to grab the keyboard and the pointer, as a screen locker does, and lets them go again: a
// helper of the end-to-end tests, for a program that must never hold either. Says on standard
// output how each went ("keyboard: granted", "pointer: already grabbed", ...), and ends with 0
// only if both were granted.
#include <X11/Xlib.h>

#include <cstdio>

namespace {

const char* said(int status) {
    switch (status) {
        case GrabSuccess:
            return "granted";
        case AlreadyGrabbed:
            return "already grabbed";
        case GrabFrozen:
            return "frozen";
        case GrabInvalidTime:
            return "invalid time";
        case GrabNotViewable:
            return "not viewable";
        default:
            return "refused";
    }
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("grab_probe: no display\n", stderr);
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const int keyboard =
        XGrabKeyboard(display, root, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    const int pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                     GrabModeAsync, None, None, CurrentTime);
    std::printf("keyboard: %s\npointer: %s\n", said(keyboard), said(pointer));
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XCloseDisplay(display);
    return keyboard == GrabSuccess && pointer == GrabSuccess ? 0 : 1;
}
