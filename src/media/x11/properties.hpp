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

// The atoms a window's property of atoms holds; none where it has none.
std::vector<Atom> atoms_of(::Display* display, Window window, Atom property);

// Whether the window manager announces `name` (an EWMH hint) among what it supports.
bool window_manager_supports(::Display* display, const char* name);

// Asks the window manager, as EWMH has an application ask, for `message` about `window`.
void ask_window_manager(::Display* display, Window window, const char* message,
                        const std::array<long, 5>& data);

}  // namespace platterfall::x11
