#pragma once

#include <X11/Xlib.h>

namespace platterfall::x11 {

// Whether the keyboard focus is on `window`, or on a window inside it.
bool has_focus(::Display* display, Window window);

// Asks once for the keyboard focus for the shown `window`: from the window manager, as EWMH has
// an application ask for it (_NET_ACTIVE_WINDOW), where the window manager announces that; else
// from the server itself.
void ask_for_focus(::Display* display, Window window);

// Takes the keyboard focus for the shown `window` from the server, for a window that no window
// manager manages; it goes back to the window's parent, the root, if the window goes.
void take_focus(::Display* display, Window window);

}  // namespace platterfall::x11
