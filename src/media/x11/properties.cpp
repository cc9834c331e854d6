/*
 * Reads window properties and sends requests to the window manager over Xlib. The lookups of atoms
 * and windows go through one reader that answers with an empty list when it gets nothing usable.
 * Where the window is gone, the X error handler in force runs first and has to return for that
 * empty list to be reached.
 */
#include "media/x11/properties.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <memory>

namespace platterfall::x11 {

Atom atom(::Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

std::vector<unsigned long> values_of(::Display* display, Window window, Atom property, Atom type,
                                     long most) {
    Atom held_type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // The length is counted in 32-bit units, so it is also the largest number of values. Where the
    // property has another type, the call still succeeds but reports a count of zero, which leaves
    // the result empty.
    if (XGetWindowProperty(display, window, property, 0, most, False, type, &held_type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        const std::unique_ptr<unsigned char, XFreer> owned{data};
        if (format == 32) {
            // Xlib hands 32-bit values out as longs.
            const auto* held = reinterpret_cast<const unsigned long*>(data);
            values.assign(held, held + count);
        }
    }
    return values;
}

std::vector<Atom> atoms_of(::Display* display, Window window, Atom property) {
    return values_of(display, window, property, XA_ATOM, 4096);
}

bool window_manager_supports(::Display* display, const char* name) {
    const auto supported =
        atoms_of(display, DefaultRootWindow(display), atom(display, "_NET_SUPPORTED"));
    return std::find(supported.begin(), supported.end(), atom(display, name)) != supported.end();
}

namespace {

Window window_named_by(::Display* display, Window window, Atom property) {
    const auto named = values_of(display, window, property, XA_WINDOW, 1);
    return named.size() == 1 ? named.front() : None;
}

}  // namespace

Window window_manager_check(::Display* display) {
    const Atom check = atom(display, "_NET_SUPPORTING_WM_CHECK");
    const Window named = window_named_by(display, DefaultRootWindow(display), check);
    // One that names itself too: a window manager that has gone leaves the root's word behind.
    return named != None && window_named_by(display, named, check) == named ? named : None;
}

XID client_of(::Display* display, Window window) {
    // The mask covers the bits a client chooses itself; clearing them leaves the base the server
    // gave it. With a mask of 0x1fffff, windows 0x2400007 and 0x2400010 both give 0x2400000.
    return window & ~static_cast<XID>(xcb_get_setup(XGetXCBConnection(display))->resource_id_mask);
}

void ask_window_manager(::Display* display, Window window, const char* message,
                        const std::array<long, 5>& data) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = atom(display, message);
    request.xclient.format = 32;
    std::copy(data.begin(), data.end(), request.xclient.data.l);
    // Sent to the root with these masks, it reaches the window manager, which holds the redirect
    // there. It may wait in Xlib's buffer until the connection is next flushed.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
}

}  // namespace platterfall::x11
