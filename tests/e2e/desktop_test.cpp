#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <map>
#include <sstream>
#include <thread>
#include <tuple>
#include <utility>

#include "e2e/program_copy.hpp"
#include "e2e/sent_pictures.hpp"
#include "e2e/sessions/desktop_session.hpp"

namespace {

using namespace std::chrono_literals;
using test_support::Rgba;

constexpr int W = 1920;
constexpr int H = 1080;
constexpr Rgba RED{255, 0, 0, 255};
constexpr Rgba BLACK{0, 0, 0, 255};

enum class Stop { escape, sigterm };

std::ostream& operator<<(std::ostream& out, Stop stop) {
    return out << (stop == Stop::escape ? "escape" : "sigterm");
}

// What SDL's own log writes begins with its priority; everything else is the program's.
std::string own_lines(const std::string& standard_error) {
    constexpr std::string_view SDL_LOG[] = {"VERBOSE: ", "DEBUG: ", "INFO: ",
                                            "WARN: ",    "ERROR: ", "CRITICAL: "};
    std::istringstream lines(standard_error);
    std::string own;
    for (std::string line; std::getline(lines, line);) {
        if (std::none_of(std::begin(SDL_LOG), std::end(SDL_LOG),
                         [&](std::string_view prefix) { return line.starts_with(prefix); })) {
            own += line + "\n";
        }
    }
    return own;
}

// The program with five red pictures, started on each desktop, and ended by Escape or SIGTERM.
class OnDesktop : public ::testing::TestWithParam<std::tuple<e2e::Desktop, Stop>> {
  protected:
    void SetUp() override {
        if (const auto missing = e2e::DesktopSession::missing_tools(desktop())) {
            GTEST_SKIP() << *missing;
        }
        session_ = std::make_unique<e2e::DesktopSession>(desktop(), W, H);
        for (int number = 1; number <= 5; ++number) {
            test_support::write_solid_png(program_.picture(number), 8, 8, RED);
        }
    }

    [[nodiscard]] const e2e::Desktop& desktop() const { return std::get<0>(GetParam()); }
    [[nodiscard]] Stop stop() const { return std::get<1>(GetParam()); }
    [[nodiscard]] e2e::DesktopSession& session() const { return *session_; }

    e2e::ProgramCopy program_;
    test_support::TempDir elsewhere_;

  private:
    std::unique_ptr<e2e::DesktopSession> session_;
};

TEST_P(OnDesktop, TheWholeDisplayIsBlackWithPicturesFallingUntilItEnds) {
    // On X11 another window has the keyboard focus just before the program's window is shown, as
    // the window a person used last would have it: the program's window must still end with it.
    std::unique_ptr<test_support::ChildProcess> focus_taker;
    if (!session().on_wayland()) {
        focus_taker = session().start_client({PLATTERFALL_FOCUS_TAKER});
        ASSERT_TRUE(test_support::said_or_ended(*focus_taker, "ready", 10s))
            << focus_taker->standard_error();
    }
    auto program = session().start_program({program_.binary()}, elsewhere_.path());

    // Nothing but black and the pictures: no title bar, no border, no panel, none of the desktop.
    int foreign = -1;
    int lit = 0;
    const auto look = [&] {
        const auto shot = session().screenshot();
        foreign = shot.empty() ? -1 : 0;
        lit = 0;
        for (const auto& p : shot) {
            foreign += p != BLACK && p != RED ? 1 : 0;
            lit += p == RED ? 1 : 0;
        }
        return foreign == 0 && lit > 0;
    };
    const bool covered =
        test_support::eventually([&] { return !program->running() || look(); }, 20s);
    ASSERT_TRUE(covered) << foreign << " pixels of something else than the program's; "
                         << session().state();
    ASSERT_TRUE(program->running()) << program->standard_error() << session().state();
    if (!session().on_wayland()) {
        // Its inside at the display's corner at its size, once the window manager (or, where it
        // honours nothing, the window itself) is done with it.
        const auto windows = session().one_window_named("Platterfall", program->pid());
        ASSERT_EQ(windows.size(), 1U) << windows.size() << " windows of the program's";
        e2e::Geometry where;
        EXPECT_TRUE(test_support::eventually(
            [&] {
                where = session().geometry(windows[0]);
                return where.x == 0 && where.y == 0 && where.width == W && where.height == H;
            },
            10s))
            << "the window is at " << where.x << "," << where.y << ", " << where.width << " x "
            << where.height;
        // Drawn anew where it was shown anew.
        EXPECT_TRUE(test_support::eventually(look, 5s))
            << foreign << " pixels of something else than the program's then";
        // It holds no grab: a client that grabs as a screen locker does gets both.
        std::this_thread::sleep_for(1s);
        const auto grabbed = session().run({PLATTERFALL_GRAB_PROBE});
        EXPECT_TRUE(grabbed.ending && grabbed.ending->exit_code == 0)
            << "a second after the window covered the display: " << grabbed.out << grabbed.err;
    }
    EXPECT_TRUE(test_support::eventually(
        [&] {
            const auto before = session().screenshot();
            const auto after = session().screenshot();
            return !before.empty() && before != after;
        },
        5s))
        << "the pictures do not move";

    if (stop() == Stop::escape) {
        session().key("Escape");
    } else {
        program->send_signal(SIGTERM);
    }
    const auto ending = program->wait_for(5s);
    ASSERT_TRUE(ending) << "still running 5 s after the stop";
    EXPECT_EQ(ending->exit_code, 0) << program->standard_error();
    EXPECT_EQ(own_lines(program->standard_error()), "");

    if (session().on_wayland()) {
        // The framebuffer of the program's own, unless a renderer is named.
        for (const auto& [named, chosen] :
             {std::pair{"", "window surface"}, std::pair{"opengl", "renderer"}}) {
            auto options = session().program_options(elsewhere_.path());
            if (*named != '\0') {
                options.set_environment["SDL_RENDER_DRIVER"] = named;
            }
            const auto probed = test_support::run_to_end({PLATTERFALL_SCREEN_PROBE}, options, 20s);
            ASSERT_TRUE(probed.ending);
            EXPECT_EQ(probed.out, std::string(chosen) + "\n") << probed.err;
        }
    }
}

// How the pictures lie on a screenshot: whether red is in each quarter of the screen, and how
// many rows of red of each length there are.
struct RedSeen {
    std::array<bool, 4> quarters{};
    std::map<int, int> runs;  // rows by the length of their run of red

    void add(const std::vector<Rgba>& shot, int width, int height) {
        for (int y = 0; y < height && !shot.empty(); ++y) {
            int run = 0;
            for (int x = 0; x <= width; ++x) {
                const bool red = x < width && shot[static_cast<std::size_t>(y * width + x)] == RED;
                if (red) {
                    ++run;
                    quarters[(x < width / 2 ? 0U : 1U) + (y < height / 2 ? 0U : 2U)] = true;
                } else if (run > 0) {
                    ++runs[run];
                    run = 0;
                }
            }
        }
    }
    [[nodiscard]] bool everywhere() const {
        return std::all_of(quarters.begin(), quarters.end(), [](bool seen) { return seen; });
    }
    // The width of one picture on the screen: most rows of red are one picture's.
    [[nodiscard]] int picture_width() const {
        const auto most =
            std::max_element(runs.begin(), runs.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
        return most == runs.end() ? 0 : most->first;
    }
};

// On an output at scale 1 and at scale 2 (where SDL 3 draws more pixels than the output has
// logical units, and SDL 2 fewer than the output has pixels): the pictures come everywhere on the
// output, on the window surface and on the renderer alike, 80 of the desktop's logical pixels on
// a side, that is 80 times the scale of the output's own.
class OnScaledOutput : public ::testing::TestWithParam<int> {};

TEST_P(OnScaledOutput, PicturesFillItAtTheirSizeInTheDesktopsPixels) {
    const e2e::Desktop& sway = GetParam() == 1 ? e2e::desktop_named("sway") : e2e::scaled_sway();
    if (const auto missing = e2e::DesktopSession::missing_tools(sway)) {
        GTEST_SKIP() << *missing;
    }
    e2e::DesktopSession session(sway, W, H);
    e2e::ProgramCopy copy;
    for (int number = 1; number <= 5; ++number) {
        test_support::write_solid_png(copy.picture(number), 8, 8, RED);
    }
    test_support::TempDir elsewhere;
    for (const char* named : {"", "opengl"}) {
        auto options = session.program_options(elsewhere.path());
        options.set_environment.erase("SDL_RENDER_DRIVER");
        if (*named != '\0') {
            options.set_environment["SDL_RENDER_DRIVER"] = named;
        } else {
            options.set_environment["WAYLAND_DEBUG"] = "client";
        }
        test_support::ChildProcess program({copy.binary()}, options);
        RedSeen seen;
        EXPECT_TRUE(test_support::eventually(
            [&] {
                seen.add(session.screenshot(), W, H);
                return !program.running() || (seen.everywhere() && seen.runs.size() > 2);
            },
            20s))
            << "red in the quarters: " << seen.quarters[0] << seen.quarters[1] << seen.quarters[2]
            << seen.quarters[3] << ", " << session.state();
        ASSERT_TRUE(program.running()) << program.standard_error().substr(0, 2000);
        EXPECT_EQ(seen.picture_width(), 80 * GetParam())
            << (*named == '\0' ? "the window surface's" : "the renderer's") << " pictures";
        if (*named == '\0') {
            // Its picture is the output's logical size, in the output's pixels: no larger.
            const e2e::Picture drawn = e2e::last_picture_in(program.standard_error());
            EXPECT_EQ(drawn.size.x, W);
            EXPECT_EQ(drawn.size.y, H);
            EXPECT_EQ(drawn.scale, GetParam());
        }
        session.key("Escape");
        const auto ending = program.wait_for(5s);
        ASSERT_TRUE(ending) << "Escape did not end it";
        EXPECT_EQ(ending->exit_code, 0) << program.standard_error().substr(0, 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(Each, OnScaledOutput, ::testing::Values(1, 2),
                         [](const auto& test) { return "scale_" + std::to_string(test.param); });

INSTANTIATE_TEST_SUITE_P(Each, OnDesktop,
                         ::testing::Combine(::testing::ValuesIn(e2e::desktops()),
                                            ::testing::Values(Stop::escape, Stop::sigterm)),
                         [](const auto& test) {
                             std::ostringstream name;
                             name << std::get<0>(test.param) << "_" << std::get<1>(test.param);
                             return name.str();
                         });

}  // namespace
