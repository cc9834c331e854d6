#pragma once

namespace platterfall {

// On X11 a window manager may destroy a window of its own (the frame it put around ours, as it
// lets ours go at the end) while SDL still asks about it, and Xlib's own handler ends the
// process on that error. From this call on, an error that names a window that is gone is
// ignored; every other error goes to the handler that was there before. Elsewhere it does
// nothing. Calling it again changes nothing.
void tolerate_vanished_windows();

}  // namespace platterfall
