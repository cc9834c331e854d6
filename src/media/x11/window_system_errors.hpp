#pragma once

#include <X11/Xlib.h>

namespace platterfall::x11 {

// What a connection of the program's own asks of other windows, and of its own where another
// client may unmap it at any moment, is best effort: from this call until the next with nullptr,
// every error of `own` is ignored, as well as the errors that name a window that is gone on any
// connection (tolerate_vanished_windows).
void tolerate_every_error_of(::Display* own);

}  // namespace platterfall::x11
