#pragma once

#include <SDL.h>

#include <string>

#include "support/child_process.hpp"

namespace e2e {

// What a program has sent the window server for its window, counted from outside it: on X11 by
// the server itself (platterfall_request_recorder, run on the window), on Wayland in libwayland's
// log of the program's requests (the program run with WAYLAND_DEBUG=client).

// What platterfall_request_recorder has counted so far, from its standard output.
struct Recorded {
    bool ready = false;
    long pictures = 0;  // images put into the window
    long raises = 0;    // of the window over every other
};
Recorded recorded(const test_support::ChildProcess& recorder);

// The commits of any surface in a Wayland client's log of its requests.
long commits_in(const std::string& log);

// The last picture the program gave its own surface (the one it lays over SDL's, a subsurface),
// in that log: the size of its buffer, and the buffer scale the surface had then. Zero if none.
struct Picture {
    SDL_Point size{};
    int scale = 0;
};
Picture last_picture_in(const std::string& log);

// The same for the window's own surface (SDL's, where its renderer draws).
Picture last_window_picture_in(const std::string& log);

}  // namespace e2e
