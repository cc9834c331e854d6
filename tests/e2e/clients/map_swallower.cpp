// A window manager that never maps anything: it takes over the map requests of the root window's
// children, as every window manager does, and drops them. A helper of the end-to-end tests, for a
// window system that never shows the program's window. Prints "ready" once it holds the requests.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("map_swallower: no display\n", stderr);
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    std::puts("ready");
    std::fflush(stdout);
    for (XEvent event;;) {
        XNextEvent(display, &event);
    }
}
