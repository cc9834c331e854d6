#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/program_copy.hpp"
#include "e2e/sent_pictures.hpp"
#include "e2e/sessions/desktop_session.hpp"

namespace {

using namespace std::chrono_literals;
using test_support::Rgba;

constexpr int W = 1920;  // the output's pixels; at scale 2, 960 x 540 of the desktop's
constexpr int H = 1080;
constexpr int SCALE = 2;
constexpr Rgba RED{255, 0, 0, 255};
constexpr Rgba BLUE{0, 0, 255, 255};
constexpr Rgba BLACK{0, 0, 0, 255};

// What a screenshot shows of pictures painted as a checkerboard of single red and blue pixels.
struct Blocks {
    long picture_pixels = 0;  // red or blue
    long blended = 0;         // neither black nor red nor blue: a blend of them
    long split = 0;           // unlike the first pixel of their SCALE x SCALE block
    long detail = 0;          // blocks of a picture's colour beside one of the other

    void add(const std::vector<Rgba>& shot) {
        if (shot.size() != static_cast<std::size_t>(W) * H) {
            return;
        }
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const Rgba pixel = shot[static_cast<std::size_t>(y * W + x)];
                const bool picture = pixel == RED || pixel == BLUE;
                picture_pixels += picture ? 1 : 0;
                blended += picture || pixel == BLACK ? 0 : 1;
                const Rgba block =
                    shot[static_cast<std::size_t>((y - y % SCALE) * W + x - x % SCALE)];
                split += pixel == block ? 0 : 1;
                if (picture && x % SCALE == 0 && y % SCALE == 0 && x + SCALE < W) {
                    const Rgba next = shot[static_cast<std::size_t>(y * W + x + SCALE)];
                    detail += (next == RED || next == BLUE) && next != pixel ? 1 : 0;
                }
            }
        }
    }
};

std::ostream& operator<<(std::ostream& out, const Blocks& blocks) {
    return out << blocks.picture_pixels << " pixels of pictures, " << blocks.blended << " blended, "
               << blocks.split << " unlike their block, " << blocks.detail
               << " blocks beside one of the other colour";
}

// `copy` with five pictures painted as a checkerboard of single red and blue pixels, started in
// `session` from `elsewhere`, on the screen it chooses or on the renderer `render_driver` names,
// with its Wayland requests logged on its standard error.
std::unique_ptr<test_support::ChildProcess> start_on_checkerboards(
    const e2e::DesktopSession& session, const e2e::ProgramCopy& copy,
    const test_support::TempDir& elsewhere, const char* render_driver) {
    for (int number = 1; number <= 5; ++number) {
        test_support::write_png(copy.picture(number), 80, 80,
                                [](int x, int y) { return (x + y) % 2 == 0 ? RED : BLUE; });
    }
    auto options = session.program_options(elsewhere.path());
    options.set_environment.erase("SDL_RENDER_DRIVER");
    if (*render_driver != '\0') {
        options.set_environment["SDL_RENDER_DRIVER"] = render_driver;
    }
    options.set_environment["WAYLAND_DEBUG"] = "client";
    return std::make_unique<test_support::ChildProcess>(std::vector<std::string>{copy.binary()},
                                                        options);
}

// Screenshots of `session` until one shows the pictures' detail, a few pictures' worth of blocks
// beside one of the other colour (a picture has 80 x 79 of them), or `program` ends: the last
// one, and what it shows.
struct Detailed {
    std::vector<Rgba> shot;
    Blocks blocks;
};

Detailed until_detailed(const e2e::DesktopSession& session, test_support::ChildProcess& program) {
    Detailed seen;
    EXPECT_TRUE(test_support::eventually(
        [&] {
            seen.shot = session.screenshot();
            seen.blocks = Blocks{};
            seen.blocks.add(seen.shot);
            return !program.running() || seen.blocks.detail > 3 * 80 * 79;
        },
        20s))
        << seen.blocks << ", " << session.state();
    return seen;
}

struct Path {
    const char* name;
    const char* render_driver;  // SDL_RENDER_DRIVER, or empty for the screen the program chooses
};

std::ostream& operator<<(std::ostream& out, const Path& path) {
    return out << path.name;
}

// On an output at scale 2, the program draws the output's own pixels, on its own buffers (the
// window surface) and on the renderer alike: what it commits has the output's pixels, so no
// compositor enlarges it, and each pixel of a picture is a whole 2 x 2 block on the screen, of
// the picture's own colour.
class AtPixelDensity : public ::testing::TestWithParam<Path> {};

TEST_P(AtPixelDensity, EachPicturePixelIsAWholeBlockOfTheOutputsOwnPixels) {
    const e2e::Desktop& sway = e2e::scaled_sway();
    if (const auto missing = e2e::DesktopSession::missing_tools(sway)) {
        GTEST_SKIP() << *missing;
    }
    e2e::DesktopSession session(sway, W, H);
    e2e::ProgramCopy copy;
    test_support::TempDir elsewhere;
    const auto started = start_on_checkerboards(session, copy, elsewhere, GetParam().render_driver);
    test_support::ChildProcess& program = *started;

    const Detailed detailed = until_detailed(session, program);
    ASSERT_TRUE(program.running()) << program.standard_error().substr(0, 2000);
    const Blocks& seen = detailed.blocks;
    EXPECT_EQ(seen.blended, 0) << seen;
    EXPECT_EQ(seen.split, 0) << seen;

    session.key("Escape");
    const auto ending = program.wait_for(5s);
    ASSERT_TRUE(ending) << "Escape did not end it";
    EXPECT_EQ(ending->exit_code, 0);
    // The window surface's pictures are on the program's own surface, the renderer's on SDL's.
    const std::string& log = program.standard_error();
    const e2e::Picture drawn = *GetParam().render_driver == '\0' ? e2e::last_picture_in(log)
                                                                 : e2e::last_window_picture_in(log);
    EXPECT_EQ(drawn.size.x, W) << "the pictures committed are not the output's pixels";
    EXPECT_EQ(drawn.size.y, H) << "the pictures committed are not the output's pixels";
}

// How many rows of the screen a picture pixel covers, on average, from the runs of one colour
// down the columns of a checkerboard's pictures: the scale at which they are drawn. Pictures that
// overlap still stand on one grid of the desktop's logical pixels, so their pixels are whole.
double rows_per_picture_pixel(const std::vector<Rgba>& shot) {
    long rows = 0;
    long blocks = 0;
    for (int x = 0; x < W && shot.size() == static_cast<std::size_t>(W) * H; ++x) {
        Rgba before = BLACK;
        for (int y = 0; y < H; ++y) {
            const Rgba pixel = shot[static_cast<std::size_t>(y * W + x)];
            if (pixel == RED || pixel == BLUE) {
                ++rows;
                blocks += pixel == before ? 0 : 1;
            }
            before = pixel;
        }
    }
    return blocks > 0 ? static_cast<double>(rows) / static_cast<double>(blocks) : 0;
}

// At 150 %, where the compositor offers fractional-scale and viewporter: the program's buffers
// have the output's exact pixels, every screen pixel is one picture pixel's colour (a blend of the
// checkerboard's red and blue shows any filter), and each picture pixel covers 1.5 rows of the
// screen, so that the pictures stand 120 pixels tall, 1.5 times as tall as at 100 %.
TEST(AtFractionalScale, EachScreenPixelIsOnePicturePixelsAtTheOutputsExactPixels) {
    const e2e::Desktop& sway = e2e::fractionally_scaled_sway();
    if (const auto missing = e2e::DesktopSession::missing_tools(sway)) {
        GTEST_SKIP() << *missing;
    }
    e2e::DesktopSession session(sway, W, H);
    e2e::ProgramCopy copy;
    test_support::TempDir elsewhere;
    const auto started = start_on_checkerboards(session, copy, elsewhere, "");
    test_support::ChildProcess& program = *started;

    const Detailed detailed = until_detailed(session, program);
    ASSERT_TRUE(program.running()) << program.standard_error().substr(0, 2000);
    const Blocks& seen = detailed.blocks;
    session.key("Escape");
    const auto ending = program.wait_for(5s);
    ASSERT_TRUE(ending) << "Escape did not end it";
    EXPECT_EQ(ending->exit_code, 0);

    const std::string& log = program.standard_error();
    if (log.find("\"wp_fractional_scale_manager_v1\"") == std::string::npos) {
        GTEST_SKIP() << "this compositor offers no fractional-scale (sway 1.8 and later do)";
    }
    EXPECT_EQ(seen.blended, 0) << seen;
    // 1 or 2 rows each, 1.5 on average: the pictures stand 120 pixels tall. Where two pictures
    // meet, a pixel of one may meet one of the other's of its colour, which counts as one.
    EXPECT_NEAR(rows_per_picture_pixel(detailed.shot), 1.5, 0.05)
        << "rows of the screen a picture pixel covers";
    const e2e::Picture drawn = e2e::last_picture_in(log);
    EXPECT_EQ(drawn.size.x, W) << "the pictures committed are not the output's pixels";
    EXPECT_EQ(drawn.size.y, H) << "the pictures committed are not the output's pixels";
    EXPECT_EQ(drawn.scale, 1);
}

INSTANTIATE_TEST_SUITE_P(Each, AtPixelDensity,
                         ::testing::Values(Path{"window_surface", ""}, Path{"renderer", "opengl"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
