// Tells when an X11 window manager has settled, whatever it announces (twm announces nothing): it
// holds the redirection of the root window's children, and it has managed a window of the
// probe's, which ICCCM has it mark with WM_STATE. A helper of the end-to-end tests. The map is
// asked for again every half second, since a window manager that is starting may lose it. Prints
// "settled" and ends with 0 once both hold; the caller bounds the wait. With --stay it keeps its
// connection after that, until it is killed: the server gives a client that connects later the
// ids of one that has gone, and a window manager still letting the probe's window go (mutter 48's
// frames client, late after its start) then destroys the frame of the next window with that id.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Only one client may hold SubstructureRedirect on the root: a window manager does. Asking for it
// would race with one that is starting; the root's union of every client's events tells.
bool window_manager_holds_the_root(Display* display) {
    XWindowAttributes root{};
    return XGetWindowAttributes(display, DefaultRootWindow(display), &root) != 0 &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

bool managed(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom wm_state = XInternAtom(display, "WM_STATE", False);
    const bool found = XGetWindowProperty(display, window, wm_state, 0, 2, False, wm_state, &type,
                                          &format, &count, &after, &data) == Success &&
                       count > 0;
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("wm_probe: no display\n", stderr);
        return 1;
    }
    while (!window_manager_holds_the_root(display)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const Window probe =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 64, 64, 0, 0, 0);
    XStoreName(display, probe, "wm probe");
    // A place of its own, or twm holds the server for the user to place it by hand.
    XSizeHints hints{};
    hints.flags = USPosition;
    XSetWMNormalHints(display, probe, &hints);
    for (int look = 0; !managed(display, probe); ++look) {
        if (look % 25 == 0) {
            XMapWindow(display, probe);
            XFlush(display);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    std::puts("settled");
    std::fflush(stdout);
    if (argc > 1 && std::strcmp(argv[1], "--stay") == 0) {
        for (;;) {
            pause();
        }
    }
    XCloseDisplay(display);
    return 0;
}
