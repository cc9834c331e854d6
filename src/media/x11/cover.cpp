#include "media/x11/cover.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "media/x11/properties.hpp"

namespace platterfall::x11 {

namespace {

// Taken off first: a window manager that has the window in that state already does nothing with
// a second ask, and awesome 4.3 leaves a window mapped full screen where its placement rules put
// it, below its bar, as it does any new window; taken off and given again, the state places it.
void ask_for_full_screen_state(::Display* display, Window window) {
    constexpr long REMOVE = 0;
    constexpr long ADD = 1;
    constexpr long FROM_AN_APPLICATION = 1;
    ask_window_manager(display, window, "_NET_WM_STATE",
                       {REMOVE, static_cast<long>(atom(display, "_NET_WM_STATE_FULLSCREEN")), 0,
                        FROM_AN_APPLICATION, 0});
    ask_window_manager(display, window, "_NET_WM_STATE",
                       {ADD, static_cast<long>(atom(display, "_NET_WM_STATE_FULLSCREEN")), 0,
                        FROM_AN_APPLICATION, 0});
}

// The EWMH state a window is mapped in is the one its _NET_WM_STATE holds before the map. SDL 2
// makes the window without full screen there and asks for it once the window is shown, and openbox
// shows its frame for a tenth of a second between. (SDL 2's request then waits its 100 ms for a
// change of size that does not come, a cost paid for a first frame without that frame.)
void ask_to_be_mapped_full_screen(::Display* display, Window window) {
    const Atom state = atom(display, "_NET_WM_STATE");
    const Atom full_screen = atom(display, "_NET_WM_STATE_FULLSCREEN");
    std::vector<Atom> atoms = atoms_of(display, window, state);
    if (std::find(atoms.begin(), atoms.end(), full_screen) == atoms.end()) {
        atoms.push_back(full_screen);
        XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()),
                        static_cast<int>(atoms.size()));
    }
}

void ask_for_no_decorations(::Display* display, Window window) {
    // flags, functions, decorations, input mode, status: only the decorations are given, as none.
    constexpr long DECORATIONS_GIVEN = 1L << 1;
    const std::array<long, 5> hints{DECORATIONS_GIVEN, 0, 0, 0, 0};
    const Atom motif = atom(display, "_MOTIF_WM_HINTS");
    XChangeProperty(display, window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints.data()),
                    static_cast<int>(hints.size()));
}

// SDL 2 makes the window transient for the root (a dialog of no window in particular) where no
// client has defined the Motif hint yet, to have it undecorated. herbstluftwm then keeps it
// floating, over every ordinary window shown after it (a dialog, a prompt, tiled beneath): it is
// an ordinary window, and a full-screen window has no decorations anyway.
void be_an_ordinary_window(::Display* display, Window window) {
    Window owner = None;
    if (XGetTransientForHint(display, window, &owner) != 0 && owner == DefaultRootWindow(display)) {
        XDeleteProperty(display, window, XA_WM_TRANSIENT_FOR);
    }
}

}  // namespace

Placement placement_of(::Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return {};
    }
    Placement placement;
    placement.viewable = attributes.map_state == IsViewable;
    placement.width = attributes.width;
    placement.height = attributes.height;
    Window child = None;
    if (XTranslateCoordinates(display, window, attributes.root, 0, 0, &placement.x, &placement.y,
                              &child) == 0) {
        return {};
    }
    return placement;
}

bool covers(const Placement& placement, const SDL_Rect& bounds) {
    return placement.viewable && placement.x == bounds.x && placement.y == bounds.y &&
           placement.width == bounds.w && placement.height == bounds.h;
}

void prepare_for_map(::Display* display, Window window, const SDL_Rect& bounds) {
    ask_to_be_mapped_full_screen(display, window);
    be_an_ordinary_window(display, window);
    const std::unique_ptr<XSizeHints, XFreer> hints{XAllocSizeHints()};
    if (!hints) {
        return;
    }
    long supplied = 0;
    if (XGetWMNormalHints(display, window, hints.get(), &supplied) == 0) {
        hints->flags = 0;
    }
    const long before = hints->flags;
    if ((hints->flags & (USPosition | PPosition)) == 0) {
        // As SDL 2 gives it: most window managers take a program's own place (PPosition) only
        // when told to, and twm is not told to by default.
        hints->flags |= USPosition;
        hints->x = bounds.x;
        hints->y = bounds.y;
    }
    const bool fixed = (hints->flags & PMinSize) != 0 && (hints->flags & PMaxSize) != 0 &&
                       hints->min_width == hints->max_width &&
                       hints->min_height == hints->max_height;
    if (fixed) {
        hints->flags &= ~(PMinSize | PMaxSize);
    }
    if (hints->flags != before) {
        XSetWMNormalHints(display, window, hints.get());
    }
}

std::chrono::milliseconds patience_before(CoverStep step) {
    switch (step) {
        case CoverStep::full_screen_state:
            return std::chrono::milliseconds(100);
        case CoverStep::undecorated:
        case CoverStep::offset_undone:
            return std::chrono::milliseconds(50);
    }
    return std::chrono::milliseconds(0);
}

std::vector<CoverStep> cover_steps_for(::Display* display) {
    std::vector<CoverStep> steps;
    if (window_manager_supports(display, "_NET_WM_STATE_FULLSCREEN")) {
        steps.push_back(CoverStep::full_screen_state);
    }
    steps.insert(steps.end(), {CoverStep::undecorated, CoverStep::offset_undone});
    return steps;
}

void take_cover_step(::Display* display, Window window, const SDL_Rect& bounds, CoverStep step,
                     const Placement& now) {
    switch (step) {
        case CoverStep::full_screen_state:
            ask_for_full_screen_state(display, window);
            break;
        case CoverStep::undecorated:
            ask_for_no_decorations(display, window);
            XMoveResizeWindow(display, window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                              static_cast<unsigned>(bounds.h));
            break;
        case CoverStep::offset_undone:
            // Asked for the corner of `bounds`, the frame went there, and the window lies inside
            // it by the frame's border and title: it is asked for that much further up and left.
            XMoveWindow(display, window, bounds.x - (now.x - bounds.x),
                        bounds.y - (now.y - bounds.y));
            break;
    }
    XFlush(display);
}

}  // namespace platterfall::x11
