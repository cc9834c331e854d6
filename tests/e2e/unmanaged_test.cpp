#include <gtest/gtest.h>

#include "e2e/program_copy.hpp"
#include "e2e/program_in_x.hpp"
#include "support/case_name.hpp"

namespace {

using namespace std::chrono_literals;
using test_support::Rgba;

constexpr int W = 1280;
constexpr int H = 720;
constexpr Rgba RED{255, 0, 0, 255};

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
class LastResort : public e2e::ProgramInX<W, H>, public ::testing::WithParamInterface<Stop> {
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

}  // namespace
