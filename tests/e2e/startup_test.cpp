/*
 * Runs the real program in a private X session and judges it from outside: by its mapped
 * libraries, windows, output and exit status. One fixture covers the sdl2-compat lane. The other
 * starts an X client that keeps windows from being mapped, so start-up hangs until either the
 * watchdog's bound passes or a signal arrives. That client has to be ready before the program
 * starts.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "app/startup_watchdog.hpp"
#include "e2e/program_in_x.hpp"

namespace {

using namespace std::chrono_literals;
using platterfall::StartupWatchdog;

// The compatibility lane must never pass on the SDL 2 the program was built against.
class Compat : public e2e::ProgramInX<640, 480> {};

TEST_F(Compat, TheRunningProgramHasSdl3Mapped) {
    if (!e2e::runs_on_compat()) {
        GTEST_SKIP() << "runs in the sdl2-compat lane only";
    }
    auto program = start_and_wait();
    // The maps are read while the program is still running, since they list only what a live
    // process has loaded.
    const std::string maps =
        test_support::read_file("/proc/" + std::to_string(program->pid()) + "/maps");
    EXPECT_NE(maps.find("libSDL3.so"), std::string::npos) << "SDL 3 is not mapped";
    expect_escape_ends(*program);
}

// An X server whose window manager drops every map request: SDL waits for the map for ever.
class NeverMapped : public e2e::ProgramInX<640, 480> {
  protected:
    void SetUp() override {
        ProgramInX::SetUp();
        // A skip in the base SetUp returns from that function only, so without this check the
        // set-up would go on.
        if (IsSkipped()) {
            return;
        }
        if (std::string(PLATTERFALL_MAP_SWALLOWER).empty()) {
            GTEST_SKIP() << "the map swallower is an X11 client: no X11 to build it with here";
        }
        swallower_ = x().start_client({PLATTERFALL_MAP_SWALLOWER});
        // The wait also ends if the client exits early, which the next assertion tells apart from
        // readiness.
        ASSERT_TRUE(test_support::eventually(
            [&] { return !swallower_->running() || swallower_->standard_output() == "ready\n"; },
            10s));
        ASSERT_TRUE(swallower_->running()) << swallower_->standard_error();
    }

    // The program's window exists, and is not shown: start-up is held in SDL.
    [[nodiscard]] bool window_made_but_not_shown() const {
        // Without --onlyvisible, xdotool also finds unmapped windows; windows_named then has to
        // find none that is visible.
        const auto all = x().run({"xdotool", "search", "--name", "^Platterfall$"});
        return !all.out.empty() && x().windows_named("Platterfall").empty();
    }

    std::unique_ptr<test_support::ChildProcess> swallower_;
};

TEST_F(NeverMapped, StartUpEndsWithOneLineAndStatusOne) {
    auto program = x().start_program({PLATTERFALL_BINARY}, elsewhere.path());
    ASSERT_TRUE(test_support::eventually(
        [&] { return !program->running() || window_made_but_not_shown(); }, 10s));

    // The extra 10 s leaves room for a slow machine beyond the watchdog's own bound.
    const auto ending = program->wait_for(StartupWatchdog::STEP_BOUND + 10s);
    ASSERT_TRUE(ending) << "still waiting for the window system";
    EXPECT_EQ(ending->exit_code, 1);
    EXPECT_EQ(program->standard_output(), "");
    // The whole of standard error is compared, so one additional line from any library fails the
    // test.
    EXPECT_EQ(program->standard_error(),
              "platterfall: the full-screen window was not shown within " +
                  std::to_string(StartupWatchdog::STEP_BOUND.count()) +
                  " s: the window system did not answer\n");
}

class NeverMappedStop : public NeverMapped, public ::testing::WithParamInterface<int> {};

TEST_P(NeverMappedStop, EndsStartUpWithStatusZero) {
    auto program = x().start_program({PLATTERFALL_BINARY}, elsewhere.path());
    ASSERT_TRUE(test_support::eventually(
        [&] { return !program->running() || window_made_but_not_shown(); }, 10s));
    // The wait above is also satisfied by an exit, and a program that ended by itself would prove
    // nothing about the signal.
    ASSERT_TRUE(program->running()) << program->standard_error();

    program->send_signal(GetParam());
    // Well before the bound, so it is the signal that ends it.
    const auto ending = program->wait_for(StartupWatchdog::QUIT_GRACE + 4s);
    ASSERT_TRUE(ending) << "the signal did not end the start-up";
    EXPECT_EQ(ending->exit_code, 0) << program->standard_error();
    EXPECT_EQ(program->standard_output(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, NeverMappedStop, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& signal_case) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique.
                             return std::string(signal_case.param == SIGTERM ? "sigterm"
                                                                             : "sigint");
                         });

}  // namespace
