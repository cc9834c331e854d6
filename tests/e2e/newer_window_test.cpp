#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "e2e/program_copy.hpp"
#include "e2e/sessions/desktop_session.hpp"

namespace {

using namespace std::chrono_literals;
using test_support::Rgba;

constexpr int W = 1280;
constexpr int H = 720;
constexpr Rgba RED{255, 0, 0, 255};
constexpr Rgba NEWER{0x20, 0xc0, 0x40, 255};  // platterfall_newer_window's colour

std::ostream& operator<<(std::ostream& out, std::chrono::milliseconds after) {
    return out << after.count() << "ms";
}

// A desktop of these tests, and how the window a person used last came to have the focus: a
// click on it, where the window manager focuses the window clicked, else (ratpoison gives the
// focus by its keys alone) the window took the focus itself.
struct FocusedBefore {
    e2e::Desktop desktop;
    bool by_click = true;
};

std::ostream& operator<<(std::ostream& out, const FocusedBefore& before) {
    return out << before.desktop;
}

// The program with five red pictures on an X11 desktop, with the keyboard focus on another
// window just before the program's is shown, as the window a person used last holds it; a while
// after the program has covered the display, another client opens an ordinary window over it
// and takes the focus, as a dialog or a password prompt does.
class NewerWindow
    : public ::testing::TestWithParam<std::tuple<FocusedBefore, std::chrono::milliseconds>> {
  protected:
    void SetUp() override {
        if (std::string_view{PLATTERFALL_NEWER_WINDOW}.empty()) {
            GTEST_SKIP() << "the desktops of these tests are X11 ones";
        }
        if (const auto missing = e2e::DesktopSession::missing_tools(desktop())) {
            GTEST_SKIP() << *missing;
        }
        session_ = std::make_unique<e2e::DesktopSession>(desktop(), W, H);
        for (int number = 1; number <= 5; ++number) {
            test_support::write_solid_png(program_.picture(number), 8, 8, RED);
        }
    }

    [[nodiscard]] const e2e::Desktop& desktop() const { return std::get<0>(GetParam()).desktop; }
    [[nodiscard]] bool focused_by_click() const { return std::get<0>(GetParam()).by_click; }
    [[nodiscard]] std::chrono::milliseconds after() const { return std::get<1>(GetParam()); }
    [[nodiscard]] e2e::DesktopSession& session() const { return *session_; }

    // Pixels of `where` on a screenshot that are not the newer window's, or -1 where no
    // screenshot could be taken.
    [[nodiscard]] int hidden_of(const e2e::Geometry& where) const {
        return e2e::pixels_not(session().screenshot(), W, where, NEWER);
    }

    e2e::ProgramCopy program_;
    test_support::TempDir elsewhere_;

  private:
    std::unique_ptr<e2e::DesktopSession> session_;
};

TEST_P(NewerWindow, KeepsTheFocusAndStaysShownUntilItGoesThenEscapeEndsTheProgram) {
    // Where the window manager focuses the window clicked, the focus is given so: a window that
    // sets the focus itself leaves xfwm4's giving it to the program's window at its map refused
    // by the server, and xfwm4 keeps a full-screen window it never focused over every window
    // focused after it.
    auto focus_taker = session().start_client(
        focused_by_click() ? std::vector<std::string>{PLATTERFALL_FOCUS_TAKER, "--given"}
                           : std::vector<std::string>{PLATTERFALL_FOCUS_TAKER});
    ASSERT_TRUE(test_support::said_or_ended(*focus_taker, "ready", 10s))
        << focus_taker->standard_error();
    if (focused_by_click()) {
        const auto takers = session().one_window_named("focus taker", focus_taker->pid());
        ASSERT_EQ(takers.size(), 1U) << takers.size() << " windows of the focus taker's";
        session().run({"xdotool", "mousemove", "--window", takers.front(), "8", "8", "click", "1"});
        ASSERT_TRUE(test_support::eventually(
            [&] {
                return session().run({"xdotool", "getwindowfocus"}).out == takers.front() + "\n";
            },
            5s))
            << "a click did not give the focus taker's window the focus";
    }
    auto program = session().start_program({program_.binary()}, elsewhere_.path());
    // Covered: nothing of the desktop shows (the pictures come into sight only a while later,
    // from above the top).
    ASSERT_TRUE(test_support::eventually(
        [&] {
            return !program->running() || e2e::foreign_pixels(session().screenshot(), RED) == 0;
        },
        20s))
        << session().state();
    const auto covered_at = std::chrono::steady_clock::now();
    ASSERT_TRUE(program->running()) << program->standard_error();

    const auto programs = session().one_window_named("Platterfall", program->pid());
    ASSERT_EQ(programs.size(), 1U) << programs.size() << " windows of the program's";

    std::this_thread::sleep_until(covered_at + after());
    auto newer = session().start_client({PLATTERFALL_NEWER_WINDOW});
    ASSERT_TRUE(test_support::said_or_ended(*newer, "shown", 10s)) << newer->standard_error();
    const auto windows = session().one_window_named("newer window", newer->pid());
    ASSERT_EQ(windows.size(), 1U) << windows.size() << " windows of the newer window's";

    // For two seconds it is what the display shows where it lies, and it has the focus.
    const auto shown_at = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - shown_at < 2s) {
        const e2e::Geometry where = session().geometry(windows.front());
        ASSERT_GT(where.width * where.height, 0);
        const int hidden = hidden_of(where);
        ASSERT_EQ(hidden, 0) << hidden << " of its " << where.width * where.height
                             << " pixels are hidden";
        const auto focus = session().run({"xdotool", "getwindowfocus"});
        ASSERT_EQ(focus.out, windows.front() + "\n") << "it lost the keyboard focus";
    }
    EXPECT_EQ(newer->standard_output(), "shown\n");
    ASSERT_TRUE(program->running()) << program->standard_error();

    // Once it is gone, the keyboard is the program's again: the window manager gives it back,
    // or the program asks for it.
    newer->stop(5s);
    EXPECT_TRUE(test_support::eventually(
        [&] {
            return session().run({"xdotool", "getwindowfocus"}).out == programs.front() + "\n";
        },
        5s))
        << "the program's window did not get the keyboard focus back";
    session().key("Escape");
    const auto ending = program->wait_for(5s);
    ASSERT_TRUE(ending) << "Escape did not end the program once the newer window was gone";
    EXPECT_EQ(ending->exit_code, 0) << program->standard_error();
}

INSTANTIATE_TEST_SUITE_P(
    Each, NewerWindow,
    ::testing::Combine(::testing::Values(FocusedBefore{e2e::openbox()},
                                         FocusedBefore{e2e::desktop_named("xfwm4")},
                                         FocusedBefore{e2e::desktop_named("herbstluftwm")},
                                         FocusedBefore{e2e::desktop_named("awesome")},
                                         FocusedBefore{e2e::desktop_named("ratpoison"), false}),
                       ::testing::Values(100ms, 300ms, 1000ms)),
    [](const auto& test) {
        std::ostringstream name;
        name << std::get<0>(test.param) << "_" << std::get<1>(test.param);
        return name.str();
    });

}  // namespace
