#include "media/wayland/outputs.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/case_name.hpp"

namespace {

using platterfall::OutputSize;

struct Fit {
    const char* name;
    SDL_Point pixels;  // the buffer, as SDL gives the window's size in pixels
    std::vector<OutputSize> outputs;
    SDL_Point surface;
};

std::ostream& operator<<(std::ostream& out, const Fit& fit) {
    return out << fit.name;
}

class SurfaceSize : public ::testing::TestWithParam<Fit> {};

// The program's surface must lie exactly over SDL's, whichever way SDL sizes its buffer.
TEST_P(SurfaceSize, IsTheLogicalSizeOfTheOutputTheBufferFits) {
    const SDL_Point size = platterfall::surface_size_for(GetParam().pixels, GetParam().outputs);
    EXPECT_EQ(size.x, GetParam().surface.x);
    EXPECT_EQ(size.y, GetParam().surface.y);
}

const OutputSize FULL_HD{{1920, 1080}, {1920, 1080}};
const OutputSize FULL_HD_AT_2{{1920, 1080}, {960, 540}};
const OutputSize FULL_HD_AT_1_5{{1920, 1080}, {1280, 720}};
const OutputSize UHD_AT_2{{3840, 2160}, {1920, 1080}};

INSTANTIATE_TEST_SUITE_P(
    Table, SurfaceSize,
    ::testing::Values(
        Fit{"unscaled", {1920, 1080}, {FULL_HD}, {1920, 1080}},
        Fit{"sdl3_pixels_at_scale_2", {1920, 1080}, {FULL_HD_AT_2}, {960, 540}},
        Fit{"sdl2_logical_at_scale_2", {960, 540}, {FULL_HD_AT_2}, {960, 540}},
        Fit{"sdl3_pixels_at_scale_1_5", {1920, 1080}, {FULL_HD_AT_1_5}, {1280, 720}},
        // A buffer that is one output's logical size is in logical units, whatever the other
        // outputs' modes.
        Fit{"logical_of_one_mode_of_another", {1920, 1080}, {UHD_AT_2, FULL_HD_AT_2}, {1920, 1080}},
        Fit{"second_of_two_outputs", {3840, 2160}, {FULL_HD, UHD_AT_2}, {1920, 1080}},
        Fit{"fits_no_output", {800, 600}, {FULL_HD_AT_2}, {800, 600}},
        Fit{"no_outputs_known", {1920, 1080}, {}, {1920, 1080}}),
    test_support::CaseName{});

}  // namespace
