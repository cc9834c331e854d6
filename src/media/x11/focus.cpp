/*
 * Finds who holds the keyboard focus by climbing from the focus window through its parents to the
 * root's child, and requests the focus for one window. The queries share that climb and ask the
 * server afresh at each call, so no state is kept between them. A request goes through the window
 * manager where it announces support, else straight to the server.
 */
#include "media/x11/focus.hpp"

#include <memory>

#include "media/x11/properties.hpp"

namespace platterfall::x11 {

namespace {

// The window the keyboard focus is on; None for PointerRoot and None, which name no window.
Window focus_window(::Display* display) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == PointerRoot ? None : focus;
}

// Where the focus window lies: the windows from it up to the root's child, and whether one of
// them is a client's, one that a window manager manages (it has WM_STATE).
struct FocusPath {
    Window top = None;
    bool through_window = false;  // the program's window is on it
    bool through_client = false;
};

bool has_wm_state(::Display* display, Window window) {
    const Atom wm_state = atom(display, "WM_STATE");
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A read of length zero fetches no data but still reports the type, which stays None where the
    // property does not exist.
    if (XGetWindowProperty(display, window, wm_state, 0, 0, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success) {
        return false;
    }
    // Xlib allocates a byte even for an empty value, so it is freed here.
    const std::unique_ptr<unsigned char, XFreer> owned{data};
    return type != None;
}

FocusPath focus_path(::Display* display, Window window) {
    FocusPath path;
    for (Window at = focus_window(display); at != None;) {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        // Ending here leaves `top` None, for focus on the root or a window that went during the
        // climb; flags already set stay.
        if (at == DefaultRootWindow(display) ||
            XQueryTree(display, at, &root, &parent, &children, &count) == 0) {
            break;
        }
        if (children != nullptr) {
            XFree(children);
        }
        path.through_window = path.through_window || at == window;
        path.through_client = path.through_client || has_wm_state(display, at);
        if (parent == root) {
            path.top = at;
            break;
        }
        at = parent;
    }
    return path;
}

}  // namespace

bool has_focus(::Display* display, Window window) {
    return focus_path(display, window).through_window;
}

Window focused_top_level(::Display* display) {
    return focus_path(display, None).top;
}

FocusHolder focus_holder(::Display* display, Window window, Window before) {
    const FocusPath path = focus_path(display, window);
    if (path.through_window) {
        return FocusHolder::the_window;
    }
    // Tested before `before`, which may itself be None: two Nones must not count as the same
    // window.
    if (path.top == None) {
        return FocusHolder::nobody;
    }
    if (path.top == before) {
        return FocusHolder::as_before;
    }
    return path.through_client ? FocusHolder::another : FocusHolder::nobody;
}

void ask_for_focus(::Display* display, Window window) {
    if (!window_manager_supports(display, "_NET_ACTIVE_WINDOW")) {
        take_focus(display, window);
        return;
    }
    constexpr long FROM_AN_APPLICATION = 1;
    ask_window_manager(display, window, "_NET_ACTIVE_WINDOW",
                       {FROM_AN_APPLICATION, CurrentTime, 0, 0, 0});
    XFlush(display);
}

void take_focus(::Display* display, Window window) {
    // The server answers BadMatch if the window is not viewable when this arrives.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
}

}  // namespace platterfall::x11
