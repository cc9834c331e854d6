#pragma once

#include <wayland-client.h>

namespace platterfall {

// What the compositor sent for a queue of the program's own on SDL's display: dispatches it,
// waiting up to `wait_ms` for something to come. Events of SDL's own queue are read and left for
// SDL. Throws SdlError where the connection fails.
void take_queue_events(wl_display& display, wl_event_queue& queue, int wait_ms);

// The same failure for `call`, with the connection's error.
[[noreturn]] void fail(const char* call, wl_display& display);

}  // namespace platterfall
