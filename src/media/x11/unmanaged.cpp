#include "media/x11/unmanaged.hpp"

#include <X11/Xutil.h>

#include "media/x11/cover.hpp"

namespace platterfall::x11 {

namespace {

bool is_key(int event_type) {
    return event_type == KeyPress || event_type == KeyRelease;
}

// What SDL's X11 driver makes of a button, the same way: 4 and 5 roll the wheel up and down, 6
// and 7 left and right, and 8 on are the side buttons.
SDL_Event sdl_event_for(const XButtonEvent& button) {
    SDL_Event event{};
    const bool wheel = button.button >= 4 && button.button <= 7;
    if (wheel) {
        event.type = SDL_MOUSEWHEEL;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        event.wheel.y = button.button == 4 ? 1 : button.button == 5 ? -1 : 0;
        event.wheel.x = button.button == 6 ? -1 : button.button == 7 ? 1 : 0;
        event.wheel.preciseX = static_cast<float>(event.wheel.x);
        event.wheel.preciseY = static_cast<float>(event.wheel.y);
        return event;
    }
    const bool down = button.type == ButtonPress;
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.button =
        static_cast<Uint8>(button.button > 7 ? button.button - 8 + SDL_BUTTON_X1 : button.button);
    event.button.clicks = 1;
    event.button.x = button.x;
    event.button.y = button.y;
    return event;
}

void place(::Display* display, Window window, const SDL_Rect& bounds) {
    XWindowChanges changes{};
    changes.x = bounds.x;
    changes.y = bounds.y;
    changes.width = bounds.w;
    changes.height = bounds.h;
    changes.border_width = 0;  // a window manager may have given it one: its inside is the display
    changes.stack_mode = Above;
    XConfigureWindow(display, window, CWX | CWY | CWWidth | CWHeight | CWBorderWidth | CWStackMode,
                     &changes);
}

}  // namespace

UnmanagedWindow::UnmanagedWindow(::Display* own, Window window, const SDL_Rect& bounds)
    : own_(own), window_(window), bounds_(bounds), withdrawn_at_(std::chrono::steady_clock::now()) {
    XWithdrawWindow(own_, window_, DefaultScreen(own_));
    XFlush(own_);
}

UnmanagedWindow::~UnmanagedWindow() {
    if (keyboard_) {
        XUngrabKeyboard(own_, CurrentTime);
    }
    if (pointer_) {
        XUngrabPointer(own_, CurrentTime);
    }
    XFlush(own_);
}

// ICCCM's sign that the window manager has let the window go: it deletes WM_STATE, or sets it to
// Withdrawn. Until then it may still act on the window as one of its own (hide it, say).
bool UnmanagedWindow::let_go() const {
    const Atom wm_state = XInternAtom(own_, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(own_, window_, wm_state, 0, 2, False, wm_state, &type, &format, &count,
                           &after, &data) != Success) {
        return true;
    }
    const bool withdrawn = data == nullptr || count == 0 || format != 32 ||
                           *reinterpret_cast<const long*>(data) == WithdrawnState;
    if (data != nullptr) {
        XFree(data);
    }
    return withdrawn;
}

void UnmanagedWindow::show() {
    XSelectInput(own_, window_, StructureNotifyMask | VisibilityChangeMask);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(own_, window_, CWOverrideRedirect, &attributes);
    place(own_, window_, bounds_);
    XMapRaised(own_, window_);
    shown_ = true;
}

void UnmanagedWindow::take_events() {
    while (XPending(own_) > 0) {
        XEvent event;
        XNextEvent(own_, &event);
        if (is_key(event.type)) {
            // Caught by the grab, reported on the window. With no event mask it goes to the
            // client that made the window, SDL, which reads it as it would have.
            XSendEvent(own_, window_, False, NoEventMask, &event);
        } else if (event.type == ButtonPress ||
                   (event.type == ButtonRelease && event.xbutton.button < 4)) {
            // Handed to SDL as its own event: SDL 3 reads the pointer through XInput 2, which
            // takes no core button event, and drops the buttons of a window without the focus.
            SDL_Event handed = sdl_event_for(event.xbutton);
            SDL_PushEvent(&handed);
        } else if (event.type == UnmapNotify) {
            keyboard_ = false;  // grabs go with the window's map
            pointer_ = false;
        } else if (event.type == VisibilityNotify) {
            obscured_ = event.xvisibility.state != VisibilityUnobscured;
        }
    }
}

std::chrono::milliseconds UnmanagedWindow::keep() {
    if (!shown_) {
        if (!let_go() && std::chrono::steady_clock::now() - withdrawn_at_ < RELEASE_WITHIN) {
            return LOOK_EVERY;
        }
        show();
        XFlush(own_);
        return LOOK_EVERY;
    }
    take_events();
    const Placement placement = placement_of(own_, window_);
    if (!placement.viewable) {
        keyboard_ = false;
        pointer_ = false;
        place(own_, window_, bounds_);
        XMapRaised(own_, window_);
        XFlush(own_);
        return LOOK_EVERY;
    }
    const bool covering = covers(placement, bounds_);
    if (!covering) {
        place(own_, window_, bounds_);
    } else if (obscured_) {
        XRaiseWindow(own_, window_);
        obscured_ = false;
    }
    if (!keyboard_) {
        keyboard_ = XGrabKeyboard(own_, window_, False, GrabModeAsync, GrabModeAsync,
                                  CurrentTime) == GrabSuccess;
        if (keyboard_) {
            // For SDL's sake, once: the window that has the keyboard has the focus too.
            XSetInputFocus(own_, window_, RevertToPointerRoot, CurrentTime);
        }
    }
    if (!pointer_) {
        pointer_ =
            XGrabPointer(own_, window_, False, ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    }
    XFlush(own_);
    return covering && keyboard_ && pointer_ ? KEPT_LOOK_EVERY : LOOK_EVERY;
}

}  // namespace platterfall::x11
