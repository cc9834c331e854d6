#include "media/x11/focus.hpp"

#include "media/x11/properties.hpp"

namespace platterfall::x11 {

bool has_focus(::Display* display, Window window) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // PointerRoot and None name no window: the focus is nobody's.
    while (focus != None && focus != PointerRoot) {
        if (focus == window) {
            return true;
        }
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, focus, &root, &parent, &children, &count) == 0) {
            return false;
        }
        if (children != nullptr) {
            XFree(children);
        }
        focus = parent == root ? None : parent;
    }
    return false;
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
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
}

}  // namespace platterfall::x11
