// A window manager that honours nothing, for the cover watch's last resort, a window that no window
// manager manages. It keeps every window it manages one pixel in from the screen's top-left
// corner, smaller than the screen and with a border of one pixel, whatever the window asks (no
// EWMH, no Motif hint, no request to move or resize is honoured), and it takes the clicks that
// classic window managers take: on the bare root, and with Alt held anywhere (a passive grab of
// every button with Mod1 on the root, for moving windows). It is slow to let a withdrawn
// window go, and takes the keyboard from it: it hides the window, gives the keyboard to a window
// of its own, and only then lets the window go (WM_STATE deleted); some time later it takes the
// keyboard once more, as a window manager does that refocuses after a change. Like an EWMH window
// manager it names a window of its own on the root (_NET_SUPPORTING_WM_CHECK), though it supports
// nothing of EWMH, and like awesome it shows a bar of its own over the top of the screen, a
// window that no window manager manages (override-redirect), made before any client's. A helper
// of the end-to-end tests. On standard output it says "ready" once it holds the root, "let go" once it
// has let a window go, and "keyboard taken again" after that; on standard error "mapped before it
// was let go" where a client maps a window again that it has withdrawn before the window manager
// let it go, which ICCCM forbids.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long it takes to act on a withdrawal, and then to take the keyboard once more.
constexpr auto LETS_GO_AFTER = 150ms;
constexpr auto TAKES_THE_KEYBOARD_AGAIN_AFTER = 300ms;
constexpr unsigned int BAR_HEIGHT = 20;
constexpr unsigned long BAR_COLOUR = 0x8040c0;

struct Managed {
    bool withdrawn = false;
    Clock::time_point let_go_at{};
};

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

void set_wm_state(Display* display, Window window, long state) {
    const Atom wm_state = XInternAtom(display, "WM_STATE", False);
    const long data[2] = {state, None};
    XChangeProperty(display, window, wm_state, wm_state, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data), 2);
}

// Its own place for every window, whatever the window asked.
void place(Display* display, Window window) {
    const Screen* screen = DefaultScreenOfDisplay(display);
    XWindowChanges changes{};
    changes.x = 1;
    changes.y = 1;
    changes.width = WidthOfScreen(screen) - 4;
    changes.height = HeightOfScreen(screen) - 4;
    changes.border_width = 1;
    XConfigureWindow(display, window, CWX | CWY | CWWidth | CWHeight | CWBorderWidth, &changes);
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("unruly_wm: no display\n", stderr);
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    // A click on the root itself is its own, for a menu of its own, and so is any click with Alt
    // held, for moving a window, as classic window managers bind them.
    XSelectInput(
        display, root,
        SubstructureRedirectMask | SubstructureNotifyMask | ButtonPressMask | ButtonReleaseMask);
    XGrabButton(display, AnyButton, Mod1Mask, root, False, ButtonPressMask | ButtonReleaseMask,
                GrabModeAsync, GrabModeAsync, None, None);
    // Where it puts the keyboard: a window of its own, which it does not manage.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window own = XCreateWindow(display, root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                     CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(display, own);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    for (const Window named_on : {root, own}) {
        XChangeProperty(display, named_on, check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&own), 1);
    }
    attributes.background_pixel = BAR_COLOUR;
    const Window bar = XCreateWindow(
        display, root, 0, 0, static_cast<unsigned int>(WidthOfScreen(DefaultScreenOfDisplay(display))),
        BAR_HEIGHT, 0, CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, bar);
    XSync(display, False);
    say("ready");

    std::map<Window, Managed> managed;
    Clock::time_point take_again_at{};
    for (;;) {
        auto next = Clock::time_point::max();
        for (const auto& [window, state] : managed) {
            if (state.withdrawn) {
                next = std::min(next, state.let_go_at);
            }
        }
        if (take_again_at != Clock::time_point{}) {
            next = std::min(next, take_again_at);
        }
        const auto wait =
            next == Clock::time_point::max()
                ? -1
                : static_cast<int>(std::max<long long>(
                      0, std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now())
                             .count()));
        pollfd ready{ConnectionNumber(display), POLLIN, 0};
        if (XPending(display) == 0) {
            poll(&ready, 1, wait);
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            switch (event.type) {
                case MapRequest: {
                    const Window window = event.xmaprequest.window;
                    place(display, window);
                    set_wm_state(display, window, NormalState);
                    XMapWindow(display, window);
                    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
                    managed[window] = Managed{};
                    break;
                }
                case ConfigureRequest:
                    break;  // refused: its own place holds
                case UnmapNotify: {
                    const auto found = managed.find(event.xunmap.window);
                    if (found != managed.end() && !found->second.withdrawn) {
                        found->second.withdrawn = true;
                        found->second.let_go_at = Clock::now() + LETS_GO_AFTER;
                    }
                    break;
                }
                case MapNotify: {
                    const auto found = managed.find(event.xmap.window);
                    if (found != managed.end() && found->second.withdrawn) {
                        std::fputs("mapped before it was let go\n", stderr);
                        std::fflush(stderr);
                    }
                    break;
                }
                case DestroyNotify:
                    managed.erase(event.xdestroywindow.window);
                    break;
                default:
                    break;
            }
        }
        const auto now = Clock::now();
        for (auto it = managed.begin(); it != managed.end();) {
            if (it->second.withdrawn && now >= it->second.let_go_at) {
                // As a window manager does that hides whatever it stops managing.
                XUnmapWindow(display, it->first);
                XSetInputFocus(display, own, RevertToPointerRoot, CurrentTime);
                XDeleteProperty(display, it->first, XInternAtom(display, "WM_STATE", False));
                XSync(display, False);
                take_again_at = now + TAKES_THE_KEYBOARD_AGAIN_AFTER;
                it = managed.erase(it);
                say("let go");
            } else {
                ++it;
            }
        }
        if (take_again_at != Clock::time_point{} && now >= take_again_at) {
            XSetInputFocus(display, own, RevertToPointerRoot, CurrentTime);
            XSync(display, False);
            take_again_at = {};
            say("keyboard taken again");
        }
    }
}
