#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "e2e/output_pixels.hpp"
#include "e2e/program_copy.hpp"
#include "e2e/sent_pictures.hpp"
#include "e2e/sessions/desktop_session.hpp"

namespace {

using namespace std::chrono_literals;
using e2e::most_common;
using e2e::only_the_programs;
using e2e::part_of;
using test_support::Rgba;

constexpr Rgba RED{255, 0, 0, 255};
constexpr int PICTURE = 80;  // a picture's side, in the desktop's logical pixels

// A laptop's panel and an external monitor of another size, left to right.
const std::vector<e2e::Output> TWO{{1280, 720}, {1920, 1080}};
// The same, the external one at scale 2.
const std::vector<e2e::Output> TWO_SECOND_AT_2{{1280, 720}, {1920, 1080, 2}};

// Where the window must stand: on the first display, as the program asks (X11: the primary
// output); on the output the keyboard focus is on, where a client can have the keyboard only
// there (sway); wherever the compositor chooses, so long as it is one whole output (weston).
enum class Expected { first, focused, chosen };

struct Case {
    const char* name;
    const e2e::Desktop* desktop;
    const std::vector<e2e::Output>* outputs;
    std::size_t focused;  // the output with the pointer and the keyboard focus before the start
    Expected expected;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

// The program with five red pictures on a desktop of two outputs of different sizes, the pointer
// and the keyboard focus on one of them before it starts.
class TwoOutputs : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        const int count = static_cast<int>(GetParam().outputs->size());
        if (const auto missing = e2e::DesktopSession::missing_tools(*GetParam().desktop, count)) {
            GTEST_SKIP() << *missing;
        }
        session_ = std::make_unique<e2e::DesktopSession>(*GetParam().desktop, *GetParam().outputs);
        for (int number = 1; number <= 5; ++number) {
            test_support::write_solid_png(program_.picture(number), 8, 8, RED);
        }
    }

    [[nodiscard]] e2e::DesktopSession& session() const { return *session_; }

    e2e::ProgramCopy program_;
    test_support::TempDir elsewhere_;

  private:
    std::unique_ptr<e2e::DesktopSession> session_;
};

TEST_P(TwoOutputs, TheWindowCoversOneWholeOutputAtItsSizeAndEscapeEndsIt) {
    const auto places = e2e::places_of(session().outputs());
    session().focus_output(GetParam().focused);
    const auto screenshot = [&] { return session().screenshot(); };
    const auto before = screenshot();
    ASSERT_FALSE(before.empty());

    auto options = session().program_options(elsewhere_.path());
    if (session().on_wayland()) {
        options.set_environment["WAYLAND_DEBUG"] = "client";
    }
    test_support::ChildProcess program({program_.binary()}, options);

    // One whole output shows nothing but the program's, with its pictures.
    std::optional<std::size_t> covered;
    ASSERT_TRUE(test_support::eventually(
        [&] {
            const auto shot = screenshot();
            for (std::size_t i = 0; i < places.size(); ++i) {
                const auto pixels = part_of(shot, session().width(), places[i]);
                if (only_the_programs(pixels, places[i].width) &&
                    std::count(pixels.begin(), pixels.end(), RED) > 0) {
                    covered = i;
                }
            }
            return !program.running() || covered.has_value();
        },
        20s))
        << "no output shows the program alone; " << session().state();
    ASSERT_TRUE(program.running()) << program.standard_error().substr(0, 2000);
    switch (GetParam().expected) {
        case Expected::first:
            EXPECT_EQ(*covered, 0U) << "the window covers another output than the first";
            break;
        case Expected::focused:
            EXPECT_EQ(*covered, GetParam().focused)
                << "the window covers another output than the focused one";
            break;
        case Expected::chosen:
            break;
    }
    const e2e::Geometry& place = places[*covered];
    const e2e::Output& output = session().outputs()[*covered];
    const std::size_t other = 1 - *covered;

    // For as long as it runs: that output shows the program alone, its pictures at their size on
    // that output come everywhere on it (the program's screen is that output's size, not
    // smaller), and the other output still shows its background where it did.
    const auto background_before = part_of(before, session().width(), places[other]);
    const Rgba background = most_common(background_before);
    e2e::Pictures pictures;
    int foreign = 0;
    int overwritten = 0;
    const bool seen_everywhere = test_support::eventually(
        [&] {
            const auto shot = screenshot();
            const auto here = part_of(shot, session().width(), place);
            const auto there = part_of(shot, session().width(), places[other]);
            if (here.empty() || there.empty()) {
                return false;
            }
            foreign += only_the_programs(here, place.width) ? 0 : 1;
            for (std::size_t i = 0; i < there.size(); ++i) {
                overwritten += background_before[i] == background && there[i] != background ? 1 : 0;
            }
            pictures.add(here, place);
            return foreign > 0 || overwritten > 0 || pictures.everywhere();
        },
        20s);
    EXPECT_EQ(foreign, 0) << "something else than the program's showed on its output";
    EXPECT_EQ(overwritten, 0) << "pixels of the other output's background were drawn over";
    EXPECT_TRUE(seen_everywhere) << "pictures near the left " << pictures.left << ", the right "
                                 << pictures.right << ", the bottom " << pictures.bottom;
    EXPECT_EQ(pictures.side(), PICTURE * output.scale) << "the pictures' side on the screen";

    if (session().on_wayland()) {
        // It draws a picture of that output's size, in its pixels.
        const e2e::Picture drawn = e2e::last_picture_in(program.standard_error());
        EXPECT_EQ(drawn.size.x, output.width);
        EXPECT_EQ(drawn.size.y, output.height);
        EXPECT_EQ(drawn.scale, output.scale);
        if (const auto window = session().compositor_window(program.pid())) {
            // sway's idea of it: that output's place and size, in its logical units.
            EXPECT_TRUE(window->x == place.x && window->y == place.y &&
                        window->width * output.scale == output.width &&
                        window->height * output.scale == output.height)
                << "sway has the window at " << window->x << "," << window->y << ", "
                << window->width << " x " << window->height;
        }
    } else {
        const auto windows = session().one_window_named("Platterfall", program.pid());
        ASSERT_EQ(windows.size(), 1U);
        const e2e::Geometry where = session().geometry(windows.front());
        EXPECT_TRUE(where.x == place.x && where.y == place.y && where.width == place.width &&
                    where.height == place.height)
            << "the window is at " << where.x << "," << where.y << ", " << where.width << " x "
            << where.height;
    }

    // Escape reaches it from where the keyboard focus was: the pointer has not moved.
    session().key("Escape");
    const auto ending = program.wait_for(5s);
    ASSERT_TRUE(ending) << "Escape did not end the program";
    EXPECT_EQ(ending->exit_code, 0) << program.standard_error().substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(
    Each, TwoOutputs,
    ::testing::Values(
        Case{"no_window_manager_first", &e2e::no_window_manager(), &TWO, 0, Expected::first},
        Case{"no_window_manager_second", &e2e::no_window_manager(), &TWO, 1, Expected::first},
        Case{"openbox_first", &e2e::openbox(), &TWO, 0, Expected::first},
        Case{"openbox_second", &e2e::openbox(), &TWO, 1, Expected::first},
        Case{"i3_first", &e2e::desktop_named("i3"), &TWO, 0, Expected::first},
        Case{"i3_second", &e2e::desktop_named("i3"), &TWO, 1, Expected::first},
        Case{"sway_first", &e2e::desktop_named("sway"), &TWO, 0, Expected::focused},
        Case{"sway_second", &e2e::desktop_named("sway"), &TWO, 1, Expected::focused},
        Case{"weston_first", &e2e::weston(), &TWO, 0, Expected::chosen},
        Case{"weston_second", &e2e::weston(), &TWO, 1, Expected::chosen},
        Case{"sway_second_at_scale_2_first", &e2e::desktop_named("sway"), &TWO_SECOND_AT_2, 0,
             Expected::focused},
        Case{"sway_second_at_scale_2_second", &e2e::desktop_named("sway"), &TWO_SECOND_AT_2, 1,
             Expected::focused}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
