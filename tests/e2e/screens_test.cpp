#include <gtest/gtest.h>

#include "e2e/program_in_x.hpp"
#include "support/case_name.hpp"

namespace {

using namespace std::chrono_literals;

// A screen narrower than one picture: every sprite sits in column 0.
class NarrowScreen : public e2e::ProgramInX<64, 480> {};

TEST_F(NarrowScreen, RunsAndStopsCleanly) {
    auto program = start_and_wait();
    EXPECT_TRUE(still_animating());
    expect_escape_ends(*program);
}

TEST(NoDisplay, SaysSoAndExitsWithOneAtOnce) {
#ifndef __linux__
    GTEST_SKIP() << "a display is always there on this system";
#endif
    test_support::TempDir elsewhere;
    test_support::ChildProcess::Options options;
    options.working_directory = elsewhere.path();
    options.unset_environment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    if (const auto missing = e2e::missing_sdl()) {
        GTEST_SKIP() << *missing;
    }
    e2e::use_configured_sdl(options);
    test_support::ChildProcess program({PLATTERFALL_BINARY}, options);

    const auto ending = program.wait_for(5s);  // crossed only by a program that runs on unseen
    ASSERT_TRUE(ending) << "still running without a display";
    EXPECT_EQ(ending->exit_code, 1);
    EXPECT_NE(program.standard_error().find("no display could be opened"), std::string::npos)
        << program.standard_error();
    EXPECT_EQ(program.standard_output(), "");
}

// The choice of screen, made by the library on a real X server: its window framebuffer, unless a
// renderer is named.
struct Choice {
    const char* name;
    const char* render_driver;  // SDL_RENDER_DRIVER, or empty to leave it unset
    const char* chosen;
};

std::ostream& operator<<(std::ostream& out, const Choice& c) {
    return out << c.name;
}

class ScreenChoice : public e2e::ProgramInX<640, 480>,
                     public ::testing::WithParamInterface<Choice> {};

TEST_P(ScreenChoice, IsTheWindowFramebufferUnlessARendererIsNamed) {
    auto options = x().program_options(elsewhere.path());
    options.set_environment.erase("SDL_RENDER_DRIVER");  // program_options unsets it otherwise
    if (*GetParam().render_driver != '\0') {
        options.set_environment["SDL_RENDER_DRIVER"] = GetParam().render_driver;
    }
    const auto probed = test_support::run_to_end({PLATTERFALL_SCREEN_PROBE}, options, 20s);
    ASSERT_TRUE(probed.ending);
    ASSERT_EQ(probed.ending->exit_code, 0) << probed.err;
    EXPECT_EQ(probed.out, std::string(GetParam().chosen) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScreenChoice,
    ::testing::Values(Choice{"unnamed_gives_the_window_surface", "", "window surface"},
                      Choice{"named_opengl_gives_the_renderer", "opengl", "renderer"},
                      Choice{"named_software_gives_the_renderer", "software", "renderer"}),
    test_support::CaseName{});

class NoGlDriver : public e2e::ProgramInX<640, 480> {};

// The choice itself starts no GL driver: a program on the window framebuffer never maps one.
TEST_F(NoGlDriver, IsLoadedOnTheWindowFramebuffer) {
#ifndef __linux__
    GTEST_SKIP() << "reads the mapped libraries from /proc";
#endif
    auto options = x().program_options(elsewhere.path());
    options.set_environment.erase("SDL_RENDER_DRIVER");
    options.set_environment.erase("LD_PRELOAD");  // the sanitizer run's preloaded GL driver
    test_support::ChildProcess program({PLATTERFALL_BINARY}, options);
    ASSERT_TRUE(
        test_support::eventually([&] { return !program.running() || x().shows_program(); }, 20s));
    ASSERT_TRUE(program.running()) << program.standard_error();

    const std::string maps =
        test_support::read_file("/proc/" + std::to_string(program.pid()) + "/maps");
    for (const char* library : {"libGL", "libEGL", "_dri.so", "libLLVM"}) {
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped";
    }
    expect_escape_ends(program);
}

long resident_kib(pid_t pid) {
    const auto status = test_support::read_file("/proc/" + std::to_string(pid) + "/status");
    const auto at = status.find("VmRSS:");
    return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
}

class Soak : public e2e::ProgramInX<1920, 1080> {};

TEST_F(Soak, AMinuteAtFullHdKeepsMemoryFlatKeepsDrawingAndLeavesNoTrails) {
#ifndef __linux__
    GTEST_SKIP() << "reads resident memory from /proc";
#endif
    auto program = start_and_wait();
    const auto start = std::chrono::steady_clock::now();
    // Let the first seconds settle (driver caches, glyphs of the window manager, ...).
    test_support::eventually([&] { return std::chrono::steady_clock::now() - start > 5s; }, 10s);
    const long settled = resident_kib(program->pid());
    long highest = settled;
    // Thirty 80 x 80 pictures light no more than this; anything left behind would add to it.
    constexpr int MOST_LIT = 30 * 80 * 80;
    int most_lit = 0;
    int screenshots = 0;
    auto next_shot = start;
    test_support::eventually(
        [&] {
            highest = std::max(highest, resident_kib(program->pid()));
            if (std::chrono::steady_clock::now() >= next_shot) {
                most_lit = std::max(most_lit, e2e::lit_pixels(x().screenshot()));
                ++screenshots;
                next_shot += 500ms;
            }
            return !program->running() || std::chrono::steady_clock::now() - start > 60s;
        },
        70s);
    ASSERT_TRUE(program->running()) << program->standard_error();
    RecordProperty("settled_kib", static_cast<int>(settled));
    RecordProperty("highest_kib", static_cast<int>(highest));
    RecordProperty("most_lit_pixels", most_lit);
    EXPECT_GT(screenshots, 50);
    EXPECT_GT(most_lit, 0);
    EXPECT_LE(most_lit, MOST_LIT);
#ifndef PLATTERFALL_SANITIZED
    // The sanitizer's allocator holds freed blocks back on purpose, so growth means nothing there.
    EXPECT_LT(highest - settled, 1024) << "resident memory grew from " << settled << " KiB";
#endif
    EXPECT_TRUE(still_animating());

    expect_escape_ends(*program, 10s);
}

}  // namespace
