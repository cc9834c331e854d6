#include <gtest/gtest.h>

#include "e2e/program_in_x.hpp"

namespace {

using namespace std::chrono_literals;

// A screen narrower than one picture: every sprite sits in column 0.
class NarrowScreen : public e2e::ProgramInX<64, 480> {};

TEST_F(NarrowScreen, RunsAndStopsCleanly) {
    auto program = start_and_wait();
    EXPECT_TRUE(still_animating());
    x().key("Escape");
    const auto ending = program->wait_for(5s);
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->exit_code, 0) << program->standard_error();
}

TEST(NoDisplay, SaysSoAndExitsWithOneWithinASecond) {
#ifndef __linux__
    GTEST_SKIP() << "a display is always there on this system";
#endif
    test_support::TempDir elsewhere;
    test_support::ChildProcess::Options options;
    options.working_directory = elsewhere.path();
    options.unset_environment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    test_support::ChildProcess program({PLATTERFALL_BINARY}, options);

    const auto ending = program.wait_for(1s);
    ASSERT_TRUE(ending) << "still running without a display";
    EXPECT_EQ(ending->exit_code, 1);
    EXPECT_NE(program.standard_error().find("no display"), std::string::npos)
        << program.standard_error();
    EXPECT_EQ(program.standard_output(), "");
}

long resident_kib(pid_t pid) {
    const auto status = test_support::read_file("/proc/" + std::to_string(pid) + "/status");
    const auto at = status.find("VmRSS:");
    return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
}

class Soak : public e2e::ProgramInX<1920, 1080> {};

TEST_F(Soak, AMinuteAtFullHdKeepsMemoryFlatAndKeepsDrawing) {
#ifndef __linux__
    GTEST_SKIP() << "reads resident memory from /proc";
#endif
    auto program = start_and_wait();
    const auto start = std::chrono::steady_clock::now();
    // Let the first seconds settle (driver caches, glyphs of the window manager, ...).
    test_support::eventually([&] { return std::chrono::steady_clock::now() - start > 5s; }, 10s);
    const long settled = resident_kib(program->pid());
    long highest = settled;
    test_support::eventually(
        [&] {
            highest = std::max(highest, resident_kib(program->pid()));
            return !program->running() || std::chrono::steady_clock::now() - start > 60s;
        },
        70s);
    ASSERT_TRUE(program->running()) << program->standard_error();
    RecordProperty("settled_kib", static_cast<int>(settled));
    RecordProperty("highest_kib", static_cast<int>(highest));
#ifndef PLATTERFALL_SANITIZED
    // The sanitizer's allocator holds freed blocks back on purpose, so growth means nothing there.
    EXPECT_LT(highest - settled, 1024) << "resident memory grew from " << settled << " KiB";
#endif
    EXPECT_TRUE(still_animating());

    x().key("Escape");
    const auto ending = program->wait_for(10s);
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->exit_code, 0) << program->standard_error();
}

}  // namespace
