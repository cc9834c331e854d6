#pragma once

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

}  // namespace e2e
