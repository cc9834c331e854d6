#include <gtest/gtest.h>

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
    EXPECT_TRUE(test_support::eventually(
        [&] {
            where = x().geometry(windows[0]);
            return where.width == 1280 && where.height == 720;
        },
        10s))
        << "window is " << where.width << " x " << where.height;
    EXPECT_EQ(where.x, 0);
    EXPECT_EQ(where.y, 0);

    x().key("Escape");
    const auto ending = program->wait_for(10s);
    ASSERT_TRUE(ending) << "Escape did not end the program";
    EXPECT_EQ(ending->exit_code, 0) << program->standard_error();
}

TEST_F(Window, TheInstalledProgramRunsThroughItsLink) {
#ifdef __APPLE__
    GTEST_SKIP() << "macOS installs an app bundle instead";
#endif
    test_support::TempDir prefix;
    const auto installed = test_support::run_to_end(
        {CMAKE_COMMAND, "--install", PLATTERFALL_BUILD_DIR, "--prefix", prefix.path().string()}, {},
        60s);
    ASSERT_TRUE(installed.ending);
    ASSERT_EQ(installed.ending->exit_code, 0) << installed.out << installed.err;
    const auto link = prefix.path() / "bin" / "platterfall";
    ASSERT_TRUE(std::filesystem::is_symlink(link));

    auto program = start_and_wait(link.string());
    x().key("Escape");
    const auto ending = program->wait_for(10s);
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->exit_code, 0) << program->standard_error();
}

}  // namespace
