#include <gtest/gtest.h>

#include <vector>

#include "media/wayland/outputs.hpp"
#include "support/case_name.hpp"

namespace {

using platterfall::OutputSize;

struct Fit {
    const char* name;
    SDL_Point pixels;  // the buffer, as SDL gives the window's size in pixels
    std::vector<OutputSize> outputs;
    SDL_Point surface;
    int scale;  // of the output it covers; 0 where it covers none
};

std::ostream& operator<<(std::ostream& out, const Fit& fit) {
    return out << fit.name;
}

class SurfaceSize : public ::testing::TestWithParam<Fit> {};

// The program's surface must lie exactly over SDL's, whichever way SDL sizes its buffer, and its
// pictures are drawn at the scale of the output it covers.
TEST_P(SurfaceSize, IsTheLogicalSizeOfTheOutputTheBufferFits) {
    const SDL_Point size = platterfall::surface_size_for(GetParam().pixels, GetParam().outputs);
    EXPECT_EQ(size.x, GetParam().surface.x);
    EXPECT_EQ(size.y, GetParam().surface.y);
    const auto output = platterfall::output_for(GetParam().pixels, GetParam().outputs);
    EXPECT_EQ(output ? output->scale : 0, GetParam().scale);
}

const OutputSize FULL_HD{{1920, 1080}, {1920, 1080}, 1};
const OutputSize FULL_HD_AT_2{{1920, 1080}, {960, 540}, 2};
const OutputSize FULL_HD_AT_1_5{{1920, 1080}, {1280, 720}, 2};  // wl_output rounds it up
const OutputSize UHD_AT_2{{3840, 2160}, {1920, 1080}, 2};

INSTANTIATE_TEST_SUITE_P(
    Table, SurfaceSize,
    ::testing::Values(
        Fit{"unscaled", {1920, 1080}, {FULL_HD}, {1920, 1080}, 1},
        Fit{"sdl3_pixels_at_scale_2", {1920, 1080}, {FULL_HD_AT_2}, {960, 540}, 2},
        Fit{"sdl2_logical_at_scale_2", {960, 540}, {FULL_HD_AT_2}, {960, 540}, 2},
        Fit{"sdl3_pixels_at_scale_1_5", {1920, 1080}, {FULL_HD_AT_1_5}, {1280, 720}, 2},
        // A buffer that is one output's logical size is in logical units, whatever the other
        // outputs' modes.
        Fit{"logical_of_one_mode_of_another",
            {1920, 1080},
            {UHD_AT_2, FULL_HD_AT_2},
            {1920, 1080},
            2},
        Fit{"second_of_two_outputs", {3840, 2160}, {FULL_HD, UHD_AT_2}, {1920, 1080}, 2},
        Fit{"unscaled_beside_scaled",
            {1280, 720},
            {{{1280, 720}, {1280, 720}, 1}, FULL_HD_AT_2},
            {1280, 720},
            1},
        Fit{"fits_no_output", {800, 600}, {FULL_HD_AT_2}, {800, 600}, 0},
        Fit{"no_outputs_known", {1920, 1080}, {}, {1920, 1080}, 0}),
    test_support::CaseName{});

}  // namespace
