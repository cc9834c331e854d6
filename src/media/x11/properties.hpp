#pragma once

#include <X11/Xlib.h>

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

}  // namespace platterfall::x11
