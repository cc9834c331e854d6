#include <gtest/gtest.h>

#include "e2e/program_copy.hpp"
#include "e2e/program_in_x.hpp"
#include "support/case_name.hpp"

namespace {

using namespace std::chrono_literals;
using test_support::Rgba;

constexpr int W = 800;
constexpr int H = 600;

// The program as a Wayland client of weston. Stops, missing and bad pictures run in weston too,
// as the "wayland." copies of those tests.
class Wayland : public e2e::ProgramInX<W, H, e2e::SessionKind::weston> {};

TEST_F(Wayland, FillsWestonsOutputWithMovingPicturesOnBlack) {
    static constexpr Rgba RED{255, 0, 0, 255};
    static constexpr Rgba BLACK{0, 0, 0, 255};
    e2e::ProgramCopy program;
    for (int number = 1; number <= 5; ++number) {
        test_support::write_solid_png(program.picture(number), 8, 8, RED);
    }
    auto running = start_and_wait(program.binary());

    // Nothing of weston's background or panel is left: the window covers the whole output.
    // Weston draws its pointer over every client; in the corner, only its tip shows (5 pixels).
    // It is moved there on every look, and from next to the corner, so that weston is always told
    // of a motion (on a loaded machine it once kept the pointer where it was).
    const std::vector<std::string> to_the_corner{
        "xdotool",   "mousemove",           std::to_string(W - 2), std::to_string(H - 2),
        "mousemove", std::to_string(W - 1), std::to_string(H - 1)};
    int foreign = -1;
    int red = 0;
    EXPECT_TRUE(test_support::eventually(
        [&] {
            const auto moved = x().run(to_the_corner);
            const auto shot = x().screenshot();
            foreign = 0;
            red = 0;
            for (const auto& p : shot) {
                foreign += p != BLACK && p != RED ? 1 : 0;
                red += p == RED ? 1 : 0;
            }
            return moved.ending && moved.ending->exit_code == 0 && !shot.empty() && foreign <= 16 &&
                   red > 0;
        },
        10s))
        << foreign << " pixels are neither black nor a picture, " << red << " are a picture";
    EXPECT_TRUE(still_animating());

    x().key("Escape");
    const auto ending = running->wait_for(5s);
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->exit_code, 0) << running->standard_error();
}

struct Choice {
    const char* name;
    const char* render_driver;  // SDL_RENDER_DRIVER, or empty to leave it unset
};

std::ostream& operator<<(std::ostream& out, const Choice& c) {
    return out << c.name;
}

class WaylandChoice : public Wayland, public ::testing::WithParamInterface<Choice> {};

// Wayland has no window framebuffer for SDL 2: the renderer is the screen, chosen or named.
TEST_P(WaylandChoice, IsTheRenderer) {
    auto options = x().program_options(elsewhere.path());
    options.set_environment.erase("SDL_RENDER_DRIVER");  // the renderer_path run names one
    if (*GetParam().render_driver != '\0') {
        options.set_environment["SDL_RENDER_DRIVER"] = GetParam().render_driver;
    }
    const auto probed = test_support::run_to_end({PLATTERFALL_SCREEN_PROBE}, options, 20s);
    ASSERT_TRUE(probed.ending);
    ASSERT_EQ(probed.ending->exit_code, 0) << probed.err;
    EXPECT_EQ(probed.out, "renderer\n");
}

INSTANTIATE_TEST_SUITE_P(Table, WaylandChoice,
                         ::testing::Values(Choice{"as_chosen", ""},
                                           Choice{"named_opengl", "opengl"},
                                           Choice{"named_software", "software"}),
                         test_support::CaseName{});

}  // namespace
