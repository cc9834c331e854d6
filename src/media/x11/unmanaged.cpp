#include "media/x11/unmanaged.hpp"

#include <X11/Xutil.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "media/x11/cover.hpp"
#include "media/x11/focus.hpp"
#include "media/x11/properties.hpp"

namespace platterfall::x11 {

namespace {

// At the display's place and size, without the border a window manager may have given it: its
// inside is the display. Where it lies among the other windows is left as it is.
void place(::Display* display, Window window, const SDL_Rect& bounds) {
    XWindowChanges changes{};
    changes.x = bounds.x;
    changes.y = bounds.y;
    changes.width = bounds.w;
    changes.height = bounds.h;
    changes.border_width = 0;
    XConfigureWindow(display, window, CWX | CWY | CWWidth | CWHeight | CWBorderWidth, &changes);
}

// A window that shows something on the display over some of `bounds`.
bool shows_over(const XWindowAttributes& attributes, const SDL_Rect& bounds) {
    if (attributes.map_state != IsViewable || attributes.c_class != InputOutput) {
        return false;
    }
    const int outside = 2 * attributes.border_width;
    return attributes.x < bounds.x + bounds.w && attributes.y < bounds.y + bounds.h &&
           attributes.x + attributes.width + outside > bounds.x &&
           attributes.y + attributes.height + outside > bounds.y;
}

}  // namespace

UnmanagedWindow::UnmanagedWindow(::Display* own, Window window, const SDL_Rect& bounds,
                                 Window before, NewerWindows newer)
    : own_(own),
      window_(window),
      bounds_(bounds),
      before_(before),
      withdrawn_at_(Clock::now()),
      newer_(std::move(newer)) {
    if (const Window check = window_manager_check(own_); check != None) {
        window_manager_ = client_of(own_, check);
    }
    XWithdrawWindow(own_, window_, DefaultScreen(own_));
    XFlush(own_);
}

// ICCCM's sign that the window manager has let the window go: it deletes WM_STATE, or sets it to
// Withdrawn. Until then it may still act on the window as one of its own (hide it, say).
bool UnmanagedWindow::let_go() const {
    const Atom wm_state = atom(own_, "WM_STATE");
    const auto state = values_of(own_, window_, wm_state, wm_state, 2);
    return state.empty() || state.front() == WithdrawnState;
}

void UnmanagedWindow::show() {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(own_, window_, CWOverrideRedirect, &attributes);
    place(own_, window_, bounds_);
    XMapWindow(own_, window_);
    restack();
    see_to_focus();
    shown_ = true;
}

// A window of the window manager's own client: a frame, a bar or a panel it draws itself
// (awesome's bar is an override-redirect window of its own, made long before the program's).
bool UnmanagedWindow::of_the_window_manager(Window window) const {
    return window_manager_ != 0 && client_of(own_, window) == window_manager_;
}

// Another client's override-redirect window (a screen locker, a menu, a notification), a window
// made after the program's was first shown (a dialog, and the frame a window manager put around
// it), and the one of another client's that has the focus.
bool UnmanagedWindow::stays_over(Window window, const XWindowAttributes& attributes,
                                 Window focused) const {
    return window != window_ && shows_over(attributes, bounds_) &&
           ((attributes.override_redirect == True && !of_the_window_manager(window)) ||
            newer_.contains(window) || window == focused);
}

// On top of every window but those that stay over it: it goes just beneath the lowest of those,
// wherever it lies now (mapped anew, it lies over them all), or on top where there is none and
// other windows cover it.
void UnmanagedWindow::restack() {
    const Window focused = focus_holder(own_, window_, before_) == FocusHolder::another
                               ? focused_top_level(own_)
                               : None;
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(own_, DefaultRootWindow(own_), &root, &parent, &children, &count) == 0) {
        return;
    }
    const std::unique_ptr<Window, XFreer> owned{children};
    const Window* const first = children;
    const Window* const end = first + count;  // bottom to top
    const Window* const at = std::find(first, end, window_);
    if (at == end) {
        return;
    }
    bool covered = false;  // by a window above it that does not stay over it
    for (const Window* other = first; other != end; ++other) {
        XWindowAttributes attributes{};
        if (other == at || XGetWindowAttributes(own_, *other, &attributes) == 0) {
            continue;
        }
        if (stays_over(*other, attributes, focused)) {
            if (other < at || covered) {
                XWindowChanges changes{};
                changes.sibling = *other;
                changes.stack_mode = Below;
                XConfigureWindow(own_, window_, CWSibling | CWStackMode, &changes);
            }
            return;
        }
        covered = covered || (other > at && shows_over(attributes, bounds_));
    }
    if (covered) {
        XRaiseWindow(own_, window_);
    }
}

void UnmanagedWindow::see_to_focus() {
    focus_moved_ = false;
    // A window made after the program's was shown is another client's even before the window
    // manager has marked it as one it manages (its WM_STATE).
    const FocusHolder holder = focus_holder(own_, window_, before_);
    if (holder == FocusHolder::the_window || holder == FocusHolder::another ||
        newer_.contains(focused_top_level(own_))) {
        return;
    }
    const auto now = Clock::now();
    std::erase_if(retaken_, [&](Clock::time_point at) { return now - at > FOCUS_FIGHT; });
    if (retaken_.size() >= static_cast<std::size_t>(FOCUS_RETAKES)) {
        return;  // the window manager keeps taking it: no fight without end
    }
    retaken_.push_back(now);
    take_focus(own_, window_);
}

void UnmanagedWindow::take(const XEvent& event) {
    if (event.xany.window == DefaultRootWindow(own_)) {
        // Of the root's children: what is made after the program's window was shown (a dialog,
        // and the frame a window manager puts around it), also while the window manager lets
        // this one go, stays over it. What the window manager shows again of the windows made
        // before (the one its frame held before this, as it lets this go, or once a dialog is
        // gone) does not.
        newer_.take(event);
        // One of those shown beneath it (a window manager may stack what it manages beneath
        // another client's override-redirect window): it goes beneath that.
        restack_due_ = restack_due_ ||
                       (event.type == MapNotify && newer_.contains(event.xmap.window));
        return;
    }
    switch (event.type) {
        case VisibilityNotify:
            obscured_ = event.xvisibility.state != VisibilityUnobscured;
            if (!obscured_) {
                // Whatever lay over it is gone (a locker, say), and may have had the focus.
                retaken_.clear();
                focus_moved_ = true;
            }
            break;
        case MapNotify:
            retaken_.clear();
            focus_moved_ = true;
            break;
        case FocusOut:
            // Not while another client grabs the keyboard: that is the keyboard's, not the focus.
            if (event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyUngrab) {
                focus_moved_ = true;
            }
            break;
        default:
            break;
    }
}

std::chrono::milliseconds UnmanagedWindow::keep() {
    if (!shown_) {
        if (!let_go() && Clock::now() - withdrawn_at_ < RELEASE_WITHIN) {
            return LOOK_EVERY;
        }
        show();
        XFlush(own_);
        return LOOK_EVERY;
    }
    const Placement placement = placement_of(own_, window_);
    if (!placement.viewable) {
        place(own_, window_, bounds_);
        XMapWindow(own_, window_);
        restack();
        XFlush(own_);
        return LOOK_EVERY;  // the focus is seen to once it is mapped again
    }
    const bool covering = covers(placement, bounds_);
    if (!covering) {
        place(own_, window_, bounds_);
    }
    if (obscured_ || restack_due_) {
        restack();
        obscured_ = false;  // until the next VisibilityNotify says otherwise
        restack_due_ = false;
    }
    if (focus_moved_) {
        see_to_focus();
    }
    XFlush(own_);
    return covering ? KEPT_LOOK_EVERY : LOOK_EVERY;
}

}  // namespace platterfall::x11
