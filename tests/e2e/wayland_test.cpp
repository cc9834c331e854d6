#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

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

// The frames that a program run with WAYLAND_DEBUG=client committed, surface by surface, and the
// damage each commit carried.
struct Commits {
    std::map<std::string, std::vector<std::vector<SDL_Rect>>> of;  // by the surface's name
    std::string window;  // SDL's surface: the one given the xdg_surface role
};

Commits read_commits(const std::string& log) {
    Commits commits;
    std::map<std::string, std::vector<SDL_Rect>> pending;
    // Objects are named wl_surface@12 (libwayland 1.21) or wl_surface#12 (1.23).
    const std::regex request(R"(-> (wl_surface[@#]\d+)\.(damage_buffer|damage|commit)\(([^)]*)\))");
    const std::regex role(R"(get_xdg_surface\(new id xdg_surface[@#]\d+, (wl_surface[@#]\d+)\))");
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        if (std::regex_search(line, found, role)) {
            commits.window = found[1];
        } else if (std::regex_search(line, found, request)) {
            const std::string surface = found[1];
            if (found[2] == "commit") {
                commits.of[surface].push_back(std::move(pending[surface]));
                pending[surface].clear();
            } else {
                SDL_Rect rect{};
                std::sscanf(found[3].str().c_str(), "%d, %d, %d, %d", &rect.x, &rect.y, &rect.w,
                            &rect.h);
                pending[surface].push_back(rect);
            }
        }
    }
    return commits;
}

// The compositor is told only what changed: the program's frames go to a surface of its own, on
// which no commit after the first few damages more than the thirty pictures can cover, and SDL's
// whole-surface damage stays on SDL's surface, which is committed only while the window is set up.
TEST_F(Wayland, TellsTheCompositorOnlyWhatChanged) {
    if (std::getenv("PLATTERFALL_E2E_RENDER_DRIVER") != nullptr) {
        GTEST_SKIP() << "the renderer is named: it redraws the whole frame";
    }
    auto options = x().program_options(elsewhere.path());
    options.set_environment["WAYLAND_DEBUG"] = "client";
    test_support::ChildProcess program({PLATTERFALL_BINARY}, options);
    ASSERT_TRUE(
        test_support::eventually([&] { return !program.running() || x().shows_program(); }, 20s));
    // A second of frames, seen in the log.
    const auto shown = std::chrono::steady_clock::now();
    test_support::eventually(
        [&] { return !program.running() || std::chrono::steady_clock::now() - shown > 1s; }, 5s);
    ASSERT_TRUE(program.running()) << program.standard_error().substr(0, 2000);
    x().run({"xdotool", "mousemove", std::to_string(W / 2), std::to_string(H / 2)});
    expect_escape_ends(program);

    const Commits commits = read_commits(program.standard_error());
    ASSERT_FALSE(commits.window.empty()) << "no xdg_surface in the log";
    std::string frames;
    std::size_t most = 0;
    for (const auto& [surface, list] : commits.of) {
        if (surface != commits.window && list.size() > most) {
            frames = surface;
            most = list.size();
        }
    }
    ASSERT_GT(most, 30U) << "the frames' surface committed only " << most << " times";
    EXPECT_LE(commits.of.at(commits.window).size(), 10U)
        << "SDL's surface was committed with the frames";
    constexpr long long MOST_CHANGED = 2LL * 30 * 80 * 80;  // each picture's old and new place
    const auto& list = commits.of.at(frames);
    for (std::size_t i = 4; i < list.size(); ++i) {
        long long changed = 0;
        for (const SDL_Rect& rect : list[i]) {
            changed += 1LL * rect.w * rect.h;
        }
        EXPECT_LE(changed, MOST_CHANGED) << "commit " << i << " of " << list.size();
    }
}

struct Choice {
    const char* name;
    const char* render_driver;  // SDL_RENDER_DRIVER, or empty to leave it unset
    const char* chosen;
};

std::ostream& operator<<(std::ostream& out, const Choice& c) {
    return out << c.name;
}

class WaylandChoice : public Wayland, public ::testing::WithParamInterface<Choice> {};

// A framebuffer of the program's own, shared memory on the window's surface, unless a renderer is
// named.
TEST_P(WaylandChoice, IsTheWindowSurfaceUnlessARendererIsNamed) {
    auto options = x().program_options(elsewhere.path());
    options.set_environment.erase("SDL_RENDER_DRIVER");  // the renderer_path run names one
    if (*GetParam().render_driver != '\0') {
        options.set_environment["SDL_RENDER_DRIVER"] = GetParam().render_driver;
    }
    const auto probed = test_support::run_to_end({PLATTERFALL_SCREEN_PROBE}, options, 20s);
    ASSERT_TRUE(probed.ending);
    ASSERT_EQ(probed.ending->exit_code, 0) << probed.err;
    EXPECT_EQ(probed.out, std::string(GetParam().chosen) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Table, WaylandChoice,
                         ::testing::Values(Choice{"as_chosen", "", "window surface"},
                                           Choice{"named_opengl", "opengl", "renderer"},
                                           Choice{"named_software", "software", "renderer"}),
                         test_support::CaseName{});

}  // namespace
