/*
 * Runs the program on a 1280 x 720 screen and checks its window from outside, through the X
 * session's window list, geometry and screenshots. A test starts the program, looks at or disturbs
 * its window, then ends it with Escape. Where stray pixels matter, the pictures are solid red and
 * written before the start, so that a screenshot can be judged by colour alone.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "e2e/program_copy.hpp"
#include "e2e/program_in_x.hpp"

namespace {

using namespace std::chrono_literals;

class Window : public e2e::ProgramInX<1280, 720> {};

TEST_F(Window, IsOneVisibleFullScreenWindowTitledPlatterfall) {
    auto program = start_and_wait();

    const auto windows = x().windows_named("Platterfall");
    ASSERT_EQ(windows.size(), 1U);
    EXPECT_EQ(x().title(windows[0]), "Platterfall");
    e2e::Geometry where;
    // The size is polled because it may settle only after the window is listed; the position
    // checks below use the same last reading.
    EXPECT_TRUE(test_support::eventually(
        [&] {
            where = x().geometry(windows[0]);
            return where.width == 1280 && where.height == 720;
        },
        10s))
        << "window is " << where.width << " x " << where.height;
    EXPECT_EQ(where.x, 0);
    EXPECT_EQ(where.y, 0);

    expect_escape_ends(*program, 10s);
}

// Five solid red pictures: anything else on the screen but black is not the program's.
class WindowOfRedPictures : public Window {
  protected:
    void SetUp() override {
        Window::SetUp();
        for (int number = 1; number <= 5; ++number) {
            test_support::write_solid_png(program.picture(number), 8, 8, RED);
        }
    }

    // Pixels that are neither black nor red.
    [[nodiscard]] int foreign_pixels() const { return e2e::foreign_pixels(x().screenshot(), RED); }

    static constexpr test_support::Rgba RED{255, 0, 0, 255};
    e2e::ProgramCopy program;
};

TEST_F(WindowOfRedPictures, AWindowLaidOverItAndTakenAwayLeavesNoTrace) {
    auto running = start_and_wait(program.binary());
    auto cover = x().start_client({"xmessage", "-title", "covering window", "-geometry",
                                   "500x300+200+150", "-bg", "#00ff00", "-fg", "#00ff00", "cover"});
    ASSERT_TRUE(test_support::eventually(
        [&] { return !x().windows_named("covering window").empty(); }, 10s));
    // The cover is green on green, 500 x 300 = 150000 pixels, so a count above 100000 means that
    // at least two thirds of it show. Without this wait, the zero count at the end could pass with
    // the cover never drawn.
    ASSERT_TRUE(test_support::eventually([&] { return foreign_pixels() > 100000; }, 10s))
        << "the covering window did not show";

    cover->send_signal(SIGTERM);
    ASSERT_TRUE(cover->wait_for(5s));
    ASSERT_TRUE(
        test_support::eventually([&] { return x().windows_named("covering window").empty(); }, 5s));
    // Each look stores its count here, so the failure message gives the last one; -1 would mean
    // that no look was taken.
    int foreign = -1;
    EXPECT_TRUE(test_support::eventually([&] { return (foreign = foreign_pixels()) == 0; }, 5s))
        << "what the covering window left was not drawn over: " << foreign << " pixels";
    EXPECT_TRUE(running->running()) << running->standard_error();

    expect_escape_ends(*running, 10s);
}

TEST_F(WindowOfRedPictures, AResizeFromOutsideIsSurvived) {
    auto running = start_and_wait(program.binary());
    const auto windows = x().windows_named("Platterfall");
    ASSERT_EQ(windows.size(), 1U);

    const auto resized = x().run({"xdotool", "windowsize", windows[0], "640", "360"});
    ASSERT_TRUE(resized.ending && resized.ending->exit_code == 0) << resized.err;
    // A program that has died ends the wait early, and the check that it is running then reports
    // it.
    EXPECT_TRUE(test_support::eventually(
        [&] { return x().geometry(windows[0]).width == 640 || !running->running(); }, 5s));

    EXPECT_TRUE(still_animating());
    EXPECT_TRUE(running->running()) << running->standard_error();
    // The whole screen is counted, so whatever a smaller window leaves uncovered must be black or
    // red too.
    EXPECT_EQ(foreign_pixels(), 0);
    expect_escape_ends(*running, 10s);
}

TEST_F(Window, TheInstalledProgramRunsThroughItsLink) {
#ifdef __APPLE__
    GTEST_SKIP() << "macOS installs an app bundle instead";
#endif
    // Declared before the program, so it outlives the process started from it.
    test_support::TempDir prefix;
    const auto installed = test_support::run_to_end(
        {CMAKE_COMMAND, "--install", PLATTERFALL_BUILD_DIR, "--prefix", prefix.path().string()}, {},
        60s);
    ASSERT_TRUE(installed.ending);
    ASSERT_EQ(installed.ending->exit_code, 0) << installed.out << installed.err;
    const auto link = prefix.path() / "bin" / "platterfall";
    // This looks at the link itself and would hold for a dangling one; the start below shows that
    // it leads to the program.
    ASSERT_TRUE(std::filesystem::is_symlink(link));

    auto program = start_and_wait(link.string());
    expect_escape_ends(*program, 10s);
}

}  // namespace
