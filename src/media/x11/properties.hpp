#pragma once

#include <X11/Xlib.h>

#include <array>
#include <vector>

namespace platterfall::x11 {

// Frees what Xlib hands out.
struct XFreer {
    void operator()(void* data) const { XFree(data); }
};

Atom atom(::Display* display, const char* name);

// The 32-bit values that `window`'s `property` of `type` holds, at most `most` of them; none where
// it has none, or of another type or format, or the window is gone.
std::vector<unsigned long> values_of(::Display* display, Window window, Atom property, Atom type,
                                     long most);

// The atoms a window's property of atoms holds; none where it has none.
std::vector<Atom> atoms_of(::Display* display, Window window, Atom property);

// Whether the window manager announces `name` (an EWMH hint) among what it supports.
bool window_manager_supports(::Display* display, const char* name);

// The window that the running window manager names as its own (EWMH's
// _NET_SUPPORTING_WM_CHECK, on the root and on itself); None where no window manager names one.
Window window_manager_check(::Display* display);

// What the windows of one client share: the part of a window's id that the server gave that
// client, all of whose ids lie within it.
XID client_of(::Display* display, Window window);

// Asks the window manager, as EWMH has an application ask, for `message` about `window`.
void ask_window_manager(::Display* display, Window window, const char* message,
                        const std::array<long, 5>& data);

}  // namespace platterfall::x11
