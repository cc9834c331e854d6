#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <tuple>
#include <utility>

#include "e2e/desktop_session.hpp"
#include "e2e/program_copy.hpp"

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
    auto program = session().start_program({program_.binary()}, elsewhere_.path());

    // Nothing but black and the pictures: no title bar, no border, no panel, none of the desktop.
    int foreign = -1;
    int lit = 0;
    const bool covered = test_support::eventually(
        [&] {
            const auto shot = session().screenshot();
            foreign = shot.empty() ? -1 : 0;
            lit = 0;
            for (const auto& p : shot) {
                foreign += p != BLACK && p != RED ? 1 : 0;
                lit += p == RED ? 1 : 0;
            }
            return !program->running() || (foreign == 0 && lit > 0);
        },
        20s);
    ASSERT_TRUE(covered) << foreign << " pixels of something else than the program's; "
                         << session().state();
    ASSERT_TRUE(program->running()) << program->standard_error() << session().state();
    if (!session().on_wayland()) {
        const auto windows = session().windows_named("Platterfall", program->pid());
        ASSERT_EQ(windows.size(), 1U);
        const e2e::Geometry where = session().geometry(windows[0]);
        EXPECT_EQ(where.x, 0);
        EXPECT_EQ(where.y, 0);
        EXPECT_EQ(where.width, W);
        EXPECT_EQ(where.height, H);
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

INSTANTIATE_TEST_SUITE_P(Each, OnDesktop,
                         ::testing::Combine(::testing::ValuesIn(e2e::desktops()),
                                            ::testing::Values(Stop::escape, Stop::sigterm)),
                         [](const auto& test) {
                             std::ostringstream name;
                             name << std::get<0>(test.param) << "_" << std::get<1>(test.param);
                             return name.str();
                         });

}  // namespace
