#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/x_session.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

bool any_colour(const std::vector<test_support::Rgba>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(),
                       [](const auto& p) { return p.r != 0 || p.g != 0 || p.b != 0; });
}

TEST(ProgramInX, OpensAFullScreenWindowDrawsAndStopsOnEscape) {
    if (const auto missing = e2e::XSession::missing_tools()) {
        GTEST_SKIP() << *missing;
    }
    e2e::XSession x(1280, 720);
    test_support::TempDir elsewhere;
    auto program = x.start_program(PLATTERFALL_BINARY, elsewhere.path());

    std::vector<std::string> windows;
    ASSERT_TRUE(test_support::eventually(
        [&] {
            windows = x.windows_named("Platterfall");
            return !windows.empty() || !program->running();
        },
        20s))
        << "no window appeared";
    ASSERT_TRUE(program->running()) << program->standard_error();
    ASSERT_EQ(windows.size(), 1U);
    EXPECT_EQ(x.title(windows[0]), "Platterfall");

    e2e::Geometry where;
    ASSERT_TRUE(test_support::eventually(
        [&] {
            where = x.geometry(windows[0]);
            return where.width == 1280 && where.height == 720;
        },
        10s))
        << "window is " << where.width << " x " << where.height;
    EXPECT_EQ(where.x, 0);
    EXPECT_EQ(where.y, 0);

    EXPECT_TRUE(test_support::eventually([&] { return any_colour(x.screenshot()); }, 20s))
        << "nothing but black was drawn";

    x.key("Escape");
    const auto ending = program->wait_for(10s);
    ASSERT_TRUE(ending) << "Escape did not end the program";
    EXPECT_EQ(ending->exit_code, 0) << program->standard_error();
}

}  // namespace
