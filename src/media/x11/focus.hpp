#pragma once

#include <X11/Xlib.h>

namespace platterfall::x11 {

// Whether the keyboard focus is on `window`, or on a window inside it.
bool has_focus(::Display* display, Window window);

// Who holds the keyboard focus, as the program sees it: the window may take it only from nobody,
// or from the window that had it before the program's was shown, never from a window that was
// given it since (a dialog, a password prompt).
enum class FocusHolder {
    the_window,  // the program's window, or a window inside it
    nobody,      // no window, the root, or a window of the window manager's own (a frame)
    as_before,   // the window that held it before the program's window was shown
    another,     // another client's window: one that a window manager manages (WM_STATE)
};

// The top-level window (the root's child) that holds the keyboard focus; None where no window
// does.
Window focused_top_level(::Display* display);

// Who holds the focus now; `before` is the top-level window that held it before `window` was
// shown, or None.
FocusHolder focus_holder(::Display* display, Window window, Window before);

// Asks once for the keyboard focus for the shown `window`: from the window manager, as EWMH has
// an application ask for it (_NET_ACTIVE_WINDOW), where the window manager announces that; else
// from the server itself.
void ask_for_focus(::Display* display, Window window);

// Takes the keyboard focus for the shown `window` from the server, for a window that no window
// manager manages; it goes back to the window's parent, the root, if the window goes.
void take_focus(::Display* display, Window window);

}  // namespace platterfall::x11
