// Opens an ordinary window over part of the display, as a dialog or a password prompt would, and
// takes the keyboard focus once it is shown, as a new window does: a helper of the end-to-end
// tests, for a program that must leave the focus and the top of the stack to a window shown after
// its own. The window is 500 x 400 at +300+150 (where the window manager honours that), filled
// with COLOUR. Says "shown" on standard output once it is viewable and has the focus, and "lost
// the focus" whenever another window takes it. With --unfocused it never takes the focus, as a
// window that the window manager does not focus, and says "shown" once it is viewable. It ends
// when it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

namespace {

constexpr unsigned long COLOUR = 0x20c040;  // what the tests look for on the display

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

bool has_focus(Display* display, Window window) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == window;
}

}  // namespace

int main(int argc, char** argv) {
    const bool unfocused = argc > 1 && std::string_view{argv[1]} == "--unfocused";
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("newer_window: no display\n", stderr);
        return 1;
    }
    const Window own =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 300, 150, 500, 400, 0, 0, COLOUR);
    XStoreName(display, own, "newer window");
    // Told from the window manager's own windows, which may take a client's title, by its process.
    const long pid = getpid();
    XChangeProperty(display, own, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = 300;
    hints.y = 150;
    hints.width = 500;
    hints.height = 400;
    XSetWMNormalHints(display, own, &hints);
    XWMHints input{};
    input.flags = InputHint;
    input.input = True;
    XSetWMHints(display, own, &input);
    XSelectInput(display, own, StructureNotifyMask | FocusChangeMask | VisibilityChangeMask);
    XMapWindow(display, own);
    bool shown = false;
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (!shown && (event.type == MapNotify || event.type == VisibilityNotify)) {
            XWindowAttributes attributes{};
            XGetWindowAttributes(display, own, &attributes);
            if (attributes.map_state == IsViewable && unfocused) {
                shown = true;
                say("shown");
            } else if (attributes.map_state == IsViewable) {
                XSetInputFocus(display, own, RevertToPointerRoot, CurrentTime);
                XSync(display, False);
            }
        }
        if (event.type == FocusIn && !shown && has_focus(display, own)) {
            shown = true;
            say("shown");
        } else if (event.type == FocusOut && shown && event.xfocus.mode == NotifyNormal &&
                   !has_focus(display, own)) {
            say("lost the focus");
        }
    }
}
