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
    // Weston draws its pointer over every client, and leaves it where the X pointer last was over
    // its window. So the pointer goes out through the bottom-right corner to the spare columns
    // right of weston: then at most the tip of weston's pointer is left, inside the corner's 8 x 8
    // pixels, and nothing of it can be anywhere else. Weston can miss the first motion it is sent,
    // so the pointer first moves inside, and the whole way is taken again on every look.
    const std::vector<std::string> parked{"xdotool",
                                          "mousemove",
                                          std::to_string(W / 2),
                                          std::to_string(H / 2),
                                          "mousemove",
                                          std::to_string(W / 2 + 1),
                                          std::to_string(H / 2 + 1),
                                          "mousemove",
                                          std::to_string(W - 1),
                                          std::to_string(H - 1),
                                          "mousemove",
                                          std::to_string(W + e2e::WestonSession::SPARE_WIDTH / 2),
                                          std::to_string(H - 1)};
    constexpr int CORNER = 8;
    int foreign = -1;
    int red = 0;
    EXPECT_TRUE(test_support::eventually(
        [&] {
            const auto moved = x().run(parked);
            const auto shot = x().screenshot();
            foreign = 0;
            red = 0;
            for (std::size_t i = 0; i < shot.size(); ++i) {
                const auto column = static_cast<int>(i) % W;
                const auto row = static_cast<int>(i) / W;
                const bool corner = column >= W - CORNER && row >= H - CORNER;
                foreign += shot[i] != BLACK && shot[i] != RED && !corner ? 1 : 0;
                red += shot[i] == RED ? 1 : 0;
            }
            return moved.ending && moved.ending->exit_code == 0 && !shot.empty() && foreign == 0 &&
                   red > 0;
        },
        10s))
        << foreign << " pixels are neither black nor a picture, " << red << " are a picture";
    EXPECT_TRUE(still_animating());

    // Keys go where the pointer is: back over weston.
    x().run({"xdotool", "mousemove", std::to_string(W / 2), std::to_string(H / 2)});
    expect_escape_ends(*running);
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
