#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/program_copy.hpp"
#include "e2e/program_in_x.hpp"
#include "support/case_name.hpp"

namespace {

using namespace std::chrono_literals;
using test_support::Rgba;

constexpr int W = 1280;
constexpr int H = 720;
constexpr Rgba RED{255, 0, 0, 255};
constexpr Rgba NEWER{0x20, 0xc0, 0x40, 255};  // platterfall_newer_window's colour

struct Stop {
    const char* name;
    std::vector<std::string> xdotool;
};

std::ostream& operator<<(std::ostream& out, const Stop& stop) {
    return out << stop.name;
}

// Under a window manager that honours nothing (platterfall_unruly_wm), the last resort: the
// window taken from it and shown where no window manager manages it. The window manager is slow
// to let it go, hides it as it does, and takes the keyboard, then takes it once more a while later.
class UnderUnrulyWm : public e2e::ProgramInX<W, H> {
  protected:
    void SetUp() override {
        ProgramInX::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (std::string_view{PLATTERFALL_UNRULY_WM}.empty()) {
            GTEST_SKIP() << "the window manager of the tests is an X11 one";
        }
        for (int number = 1; number <= 5; ++number) {
            test_support::write_solid_png(program_.picture(number), 8, 8, RED);
        }
        manager_ = x().start_client({PLATTERFALL_UNRULY_WM});
        ASSERT_TRUE(test_support::eventually([&] { return said("ready"); }, 10s))
            << manager_->standard_error();
    }

    [[nodiscard]] bool said(const std::string& line) const {
        return manager_->standard_output().find(line + "\n") != std::string::npos;
    }

    // Pixels that are neither black nor a picture: anything of the desktop, or of a border.
    [[nodiscard]] int foreign_pixels() const { return e2e::foreign_pixels(x().screenshot(), RED); }

    e2e::ProgramCopy program_;
    std::unique_ptr<test_support::ChildProcess> manager_;
};

class LastResort : public UnderUnrulyWm, public ::testing::WithParamInterface<Stop> {};

TEST_P(LastResort, LeavesTheWindowMappedCoveringAndStoppedByAnyStopInput) {
    auto program = start_and_wait(program_.binary());

    // The window manager let it go before the window was shown again, which then covers the
    // screen, its inside at the corner, nothing else shown.
    e2e::Geometry where;
    int foreign = -1;
    const bool covering = test_support::eventually(
        [&] {
            const auto windows = x().windows_named("Platterfall");
            if (!program->running() || !said("let go") || windows.size() != 1) {
                return !program->running();
            }
            where = x().geometry(windows.front());
            foreign = foreign_pixels();
            return where.x == 0 && where.y == 0 && where.width == W && where.height == H &&
                   foreign == 0;
        },
        20s);
    ASSERT_TRUE(program->running()) << program->standard_error();
    ASSERT_TRUE(covering) << "the window is at " << where.x << "," << where.y << ", " << where.width
                          << " x " << where.height << ", with " << foreign
                          << " pixels of something else; the window manager said "
                          << manager_->standard_output();
    // It keeps the keyboard and the pointer when the window manager takes the keyboard again.
    ASSERT_TRUE(test_support::eventually([&] { return said("keyboard taken again"); }, 10s));
    EXPECT_TRUE(still_animating());
    EXPECT_EQ(foreign_pixels(), 0);

    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), GetParam().xdotool.begin(), GetParam().xdotool.end());
    x().run(argv);
    const auto ending = program->wait_for(5s);
    ASSERT_TRUE(ending) << GetParam().name << " did not end the program";
    EXPECT_EQ(ending->exit_code, 0) << program->standard_error();
    EXPECT_EQ(manager_->standard_error(), "") << "ICCCM's withdrawal was not waited for";
}

INSTANTIATE_TEST_SUITE_P(Table, LastResort,
                         ::testing::Values(Stop{"escape", {"key", "Escape"}},
                                           Stop{"left_button", {"click", "1"}},
                                           Stop{"wheel_down", {"click", "5"}}),
                         test_support::CaseName{});

// A window of another client's made once the program's window is shown, while the window manager
// still has it, and focused by nobody (as a window that the window manager does not focus): the
// last resort, which takes the program's window a while later, stays beneath it.
class WindowMadeBeforeTheLastResort : public UnderUnrulyWm {
  protected:
    [[nodiscard]] bool described_as(const std::string& window, const std::string& line) const {
        return x().run({"xwininfo", "-id", window}).out.find(line) != std::string::npos;
    }
};

TEST_F(WindowMadeBeforeTheLastResort, StaysOverTheProgramWithoutTheFocus) {
    if (std::string_view{PLATTERFALL_NEWER_WINDOW}.empty()) {
        GTEST_SKIP() << "the windows of the tests are X11 ones";
    }
    auto program = x().start_program({program_.binary()}, elsewhere.path());
    std::vector<std::string> programs;
    ASSERT_TRUE(test_support::eventually(
        [&] {
            programs = x().windows_named("Platterfall");
            return !program->running() ||
                   (programs.size() == 1 && described_as(programs.front(), "IsViewable"));
        },
        20s));
    ASSERT_TRUE(program->running()) << program->standard_error();

    auto newer = x().start_client({PLATTERFALL_NEWER_WINDOW, "--unfocused"});
    ASSERT_TRUE(test_support::said_or_ended(*newer, "shown", 10s)) << newer->standard_error();
    const bool before_the_last_resort = !said("let go");
    const auto windows = x().one_window_named("newer window", newer->pid());
    ASSERT_EQ(windows.size(), 1U) << windows.size() << " windows of the newer window's";

    // The last resort has taken the program's window: let go by the window manager, shown again
    // where none manages it.
    ASSERT_TRUE(test_support::eventually(
        [&] {
            return said("let go") && described_as(programs.front(), "Override Redirect State: yes");
        },
        20s))
        << "the window manager said " << manager_->standard_output();
    // For a second every pixel of the newer window's inside is its own.
    const auto shown_at = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - shown_at < 1s) {
        const e2e::Geometry where = x().geometry(windows.front());
        const auto shot = x().screenshot();
        ASSERT_FALSE(shot.empty());
        const int hidden = e2e::pixels_not(shot, W, where, NEWER);
        ASSERT_EQ(hidden, 0) << hidden << " of its " << where.width * where.height
                             << " pixels are hidden; it came "
                             << (before_the_last_resort ? "before" : "after")
                             << " the window manager let the program's window go";
    }
    newer->stop(5s);
    expect_escape_ends(*program);
}

}  // namespace
