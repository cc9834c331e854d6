#pragma once

#include <map>
#include <vector>

#include "e2e/sessions/x_session.hpp"

namespace e2e {

// What a test reads of one output on screenshots of a session of several, where the program's
// pictures are all of one colour (red).

// The pixels of the output at `at` on a screenshot of the whole screen, `screen_width` wide.
std::vector<test_support::Rgba> part_of(const std::vector<test_support::Rgba>& shot,
                                        int screen_width, const Geometry& at);

// Nothing but black and the pictures on an output `width` pixels wide, but for one pointer: a
// compositor that draws the pointer into its output (weston) shows it over the program's window,
// which leaves the pointer shown.
bool only_the_programs(const std::vector<test_support::Rgba>& pixels, int width);

// The colour most of an output shows: the desktop's background there.
test_support::Rgba most_common(const std::vector<test_support::Rgba>& pixels);

// What the pictures on an output have shown so far: red near each edge they must reach, and the
// length of most rows of red (one picture's side).
struct Pictures {
    bool left = false;
    bool right = false;
    bool bottom = false;
    std::map<int, int> runs;

    void add(const std::vector<test_support::Rgba>& pixels, const Geometry& at);
    [[nodiscard]] bool everywhere() const { return left && right && bottom; }
    [[nodiscard]] int side() const;
};

}  // namespace e2e
