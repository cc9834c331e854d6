// GoogleTest before Xlib, whose None and Bool are macros.
#include <gtest/gtest.h>

#include <vector>

#include "media/x11/monitors.hpp"
#include "support/case_name.hpp"

namespace {

using platterfall::x11::Placement;

// A laptop's panel and an external monitor of another size, left to right, the panel primary.
const std::vector<SDL_Rect> TWO{{0, 0, 1280, 720}, {1280, 0, 1920, 1080}};
// The external monitor alone, moved to the corner, once the panel has gone.
const std::vector<SDL_Rect> EXTERNAL_ALONE{{0, 0, 1920, 1080}};

// Which monitor a window at a place stands on, after the monitors changed under it.
struct UnderCase {
    const char* name;
    Placement window;
    const std::vector<SDL_Rect>* monitors;
    SDL_Rect expected;
};

std::ostream& operator<<(std::ostream& out, const UnderCase& c) {
    return out << c.name;
}

const UnderCase UNDER_CASES[] = {
    {"covering_the_first", {true, 0, 0, 1280, 720}, &TWO, {0, 0, 1280, 720}},
    {"covering_the_second", {true, 1280, 0, 1920, 1080}, &TWO, {1280, 0, 1920, 1080}},
    {"mostly_on_the_second", {true, 1000, 100, 1280, 720}, &TWO, {1280, 0, 1920, 1080}},
    {"mostly_on_the_first", {true, 300, 0, 1280, 720}, &TWO, {0, 0, 1280, 720}},
    {"left_where_its_monitor_went", {true, 0, 0, 1280, 720}, &EXTERNAL_ALONE, {0, 0, 1920, 1080}},
    {"larger_than_what_is_left", {true, 0, 0, 1920, 1080}, &EXTERNAL_ALONE, {0, 0, 1920, 1080}},
    {"beyond_every_monitor", {true, 1920, 0, 1920, 1080}, &EXTERNAL_ALONE, {0, 0, 1920, 1080}},
    {"hidden_where_it_was", {false, 1280, 0, 1920, 1080}, &TWO, {1280, 0, 1920, 1080}},
    {"gone", {}, &TWO, {0, 0, 1280, 720}},
};

class MonitorUnder : public ::testing::TestWithParam<UnderCase> {};

TEST_P(MonitorUnder, IsTheOneThatShowsMostOfTheWindowElseTheFirst) {
    const SDL_Rect under = platterfall::x11::monitor_under(GetParam().window, *GetParam().monitors);
    const SDL_Rect& expected = GetParam().expected;
    EXPECT_TRUE(under.x == expected.x && under.y == expected.y && under.w == expected.w &&
                under.h == expected.h)
        << under.x << "," << under.y << " " << under.w << " x " << under.h;
}

INSTANTIATE_TEST_SUITE_P(Table, MonitorUnder, ::testing::ValuesIn(UNDER_CASES),
                         test_support::CaseName{});

}  // namespace
