/*
 * Shares one connection between several queues by libwayland's order of prepare, flush, poll and
 * read. A prepared read is always ended, by reading or by cancelling, before the function returns
 * or throws.
 */
#include "media/wayland/queue.hpp"

#include <poll.h>

#include <cerrno>
#include <cstring>

#include "media/sdl_error.hpp"

namespace platterfall {

void fail(const char* call, wl_display& display) {
    const int error = wl_display_get_error(&display);
    throw SdlError(call, std::strerror(error != 0 ? error : errno));
}

void take_queue_events(wl_display& display, wl_event_queue& queue, int wait_ms) {
    // Preparing fails while the queue still holds events; they are dispatched first, or poll could
    // wait for what has already arrived.
    while (wl_display_prepare_read_queue(&display, &queue) != 0) {
        if (wl_display_dispatch_queue_pending(&display, &queue) < 0) {
            fail("wl_display_dispatch_queue_pending", display);
        }
    }
    // EAGAIN means the socket is full: the unsent requests stay buffered for a later flush.
    if (wl_display_flush(&display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(&display);
        fail("wl_display_flush", display);
    }
    pollfd readable{wl_display_get_fd(&display), POLLIN, 0};
    if (poll(&readable, 1, wait_ms) > 0) {
        if (wl_display_read_events(&display) < 0) {
            fail("wl_display_read_events", display);
        }
    } else {
        wl_display_cancel_read(&display);
    }
    if (wl_display_dispatch_queue_pending(&display, &queue) < 0) {
        fail("wl_display_dispatch_queue_pending", display);
    }
}

}  // namespace platterfall
