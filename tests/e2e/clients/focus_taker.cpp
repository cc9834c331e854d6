// Takes the keyboard focus just before another client's window is shown, as a window that the user
// clicked last would hold it: a helper of the end-to-end tests, for a program whose window must
// end with the focus however a window manager gives it. It maps a small window of its own and,
// once that is shown, says "ready" on standard output; then, whenever a window is made, until
// another client's window is first shown, it gives the focus to its own window and says "took
// the focus". With --given it takes the focus never: the test gives it, through the window
// manager, as a person does (a click). A window manager gives a window the focus with the time of
// the event it last had, which the server refuses where a client has since set the focus itself:
// xfwm4's giving the focus to a window it maps does nothing after the taker's own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const bool given = argc > 1 && std::strcmp(argv[1], "--given") == 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("focus_taker: no display\n", stderr);
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const Window own = XCreateSimpleWindow(display, root, 0, 0, 16, 16, 0, 0, 0);
    XStoreName(display, own, "focus taker");
    // Told from the window manager's own windows, which may take a client's title, by its process.
    const long pid = getpid();
    XChangeProperty(display, own, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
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
    if (!given) {
        XSetInputFocus(display, own, RevertToPointerRoot, CurrentTime);
        XSelectInput(display, root, SubstructureNotifyMask);
    }
    XSync(display, False);
    say("ready");

    bool taking = !given;  // until another client's window is first shown
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (!taking) {
            continue;
        }
        if (event.type == CreateNotify && event.xcreatewindow.override_redirect == False) {
            XSetInputFocus(display, own, RevertToPointerRoot, CurrentTime);
            XSync(display, False);
            say("took the focus");
        } else if (event.type == MapNotify && event.xmap.window != own &&
                   event.xmap.override_redirect == False) {
            taking = false;
        }
    }
}
