// Takes the keyboard focus just before another client's window is shown, as a window that the user
// clicked last would hold it: a helper of the end-to-end tests, for a program whose window must
// end with the focus however a window manager gives it. It maps a small window of its own and,
// once that is shown, says "ready" on standard output; then, whenever a window is made, until
// another client's window is first shown, it gives the focus to its own window and says "took
// the focus".
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace {

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("focus_taker: no display\n", stderr);
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const Window own = XCreateSimpleWindow(display, root, 0, 0, 16, 16, 0, 0, 0);
    XStoreName(display, own, "focus taker");
    // A place of its own: twm would otherwise wait for the user to place it.
    XSizeHints hints{};
    hints.flags = USPosition;
    XSetWMNormalHints(display, own, &hints);
    XSelectInput(display, own, StructureNotifyMask);
    XMapWindow(display, own);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.window == own) {
            break;
        }
    }
    XSetInputFocus(display, own, RevertToPointerRoot, CurrentTime);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    say("ready");

    bool another_shown = false;
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (another_shown) {
            continue;
        }
        if (event.type == CreateNotify && event.xcreatewindow.override_redirect == False) {
            XSetInputFocus(display, own, RevertToPointerRoot, CurrentTime);
            XSync(display, False);
            say("took the focus");
        } else if (event.type == MapNotify && event.xmap.window != own &&
                   event.xmap.override_redirect == False) {
            another_shown = true;
        }
    }
}
