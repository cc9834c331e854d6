#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "e2e/program_in_x.hpp"
#include "media/x11/window_watch.hpp"
#include "support/case_name.hpp"

namespace {

using namespace std::chrono_literals;

// One input: an xdotool command, or a signal when `signal_number` is set.
struct Input {
    const char* name;
    std::vector<std::string> xdotool;
    int signal_number = 0;
};

std::ostream& operator<<(std::ostream& out, const Input& input) {
    return out << input.name;
}

class Inputs : public e2e::ProgramInX<800, 600>, public ::testing::WithParamInterface<Input> {
  protected:
    void give(const Input& input, test_support::ChildProcess& program) const {
        if (input.signal_number != 0) {
            program.send_signal(input.signal_number);
            return;
        }
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), input.xdotool.begin(), input.xdotool.end());
        const auto sent = x().run(argv);
        ASSERT_TRUE(sent.ending);
        ASSERT_EQ(sent.ending->exit_code, 0) << sent.err;
    }
};

class StopInput : public Inputs {};

// A stop is taken in the next pass. Only a program that goes on running, or waits seconds on
// something, crosses this; how fast the pass is belongs in the benchmark.
constexpr auto STOPS_WITHIN = 5s;

TEST_P(StopInput, EndsTheProgramWithStatusZeroAtOnce) {
    auto program = start_and_wait();
    give(GetParam(), *program);

    const auto ending = program->wait_for(STOPS_WITHIN);
    ASSERT_TRUE(ending) << "still running " << STOPS_WITHIN.count() << " s later";
    EXPECT_EQ(ending->exit_code, 0) << program->standard_error();
    EXPECT_EQ(program->standard_output(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, StopInput,
    ::testing::Values(Input{"escape", {"key", "Escape"}},
                      Input{"shift_escape", {"key", "shift+Escape"}},
                      Input{"ctrl_escape", {"key", "ctrl+Escape"}},
                      Input{"left_button", {"click", "1"}}, Input{"middle_button", {"click", "2"}},
                      Input{"right_button", {"click", "3"}}, Input{"wheel_up", {"click", "4"}},
                      Input{"wheel_down", {"click", "5"}}, Input{"sigterm", {}, SIGTERM},
                      Input{"sigint", {}, SIGINT}),
    test_support::CaseName{});

// Under a window manager that focuses a window on a click and then hands the click on (openbox):
// the click that gives the program's window the focus back is a stop like any other.
class FocusingClick : public e2e::ProgramInX<800, 600> {};

TEST_F(FocusingClick, EndsTheProgramToo) {
    if (std::getenv("PLATTERFALL_E2E_WINDOW_MANAGER") == nullptr) {
        GTEST_SKIP() << "only a window manager gives the focus on a click";
    }
    auto program = start_and_wait();
    const auto windows = x().windows_named("Platterfall");
    ASSERT_EQ(windows.size(), 1U);
    // The program sees to the focus once, a while after its window first covers the display:
    // only then is the focus the window manager's and the user's alone.
    ASSERT_TRUE(test_support::eventually(
        [&] {
            return x().run({"xdotool", "getwindowfocus"}).out == windows.front() + "\n";
        },
        10s));
    std::this_thread::sleep_for(platterfall::x11::Watch::STAYS_COVERING +
                                platterfall::x11::FocusStep::GIVEN_WITHIN);
    auto other = x().start_client(
        {"xmessage", "-title", "other window", "-geometry", "120x40+10+10", "other"});
    std::vector<std::string> others;
    ASSERT_TRUE(test_support::eventually(
        [&] { return !(others = x().windows_named("other window")).empty(); }, 10s));
    const auto focused = x().run({"xdotool", "windowfocus", "--sync", others.front()});
    ASSERT_TRUE(focused.ending && focused.ending->exit_code == 0) << focused.err;
    const auto focus = x().run({"xdotool", "getwindowfocus"});
    ASSERT_NE(focus.out, windows.front() + "\n") << "the program's window kept the focus";

    x().run({"xdotool", "mousemove", "400", "300", "click", "1"});
    const auto ending = program->wait_for(STOPS_WITHIN);
    ASSERT_TRUE(ending) << "still running " << STOPS_WITHIN.count() << " s after the click";
    EXPECT_EQ(ending->exit_code, 0) << program->standard_error();
}

class IgnoredInput : public Inputs {};

TEST_P(IgnoredInput, LeavesTheProgramRunningAndDrawing) {
    auto program = start_and_wait();
    give(GetParam(), *program);

    EXPECT_TRUE(still_animating()) << "the picture stopped moving";
    EXPECT_TRUE(program->running()) << program->standard_error();

    expect_escape_ends(*program);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IgnoredInput,
    ::testing::Values(Input{"letter", {"key", "a"}}, Input{"space", {"key", "space"}},
                      Input{"return", {"key", "Return"}}, Input{"shift", {"key", "shift"}},
                      Input{"escape_release_only", {"keyup", "Escape"}},
                      Input{"button_release_only", {"mouseup", "1"}},
                      Input{"motion", {"mousemove", "10", "10", "mousemove", "400", "300"}},
                      Input{"wheel_left", {"click", "6"}}, Input{"wheel_right", {"click", "7"}}),
    test_support::CaseName{});

}  // namespace
