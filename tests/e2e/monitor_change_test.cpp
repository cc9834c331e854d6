#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <thread>

#include "e2e/output_pixels.hpp"
#include "e2e/program_copy.hpp"
#include "e2e/sent_pictures.hpp"
#include "e2e/sessions/desktop_session.hpp"

namespace {

using namespace std::chrono_literals;
using e2e::OutputsNow;
using e2e::part_of;
using test_support::Rgba;

constexpr Rgba RED{255, 0, 0, 255};
constexpr int PICTURE = 80;  // a picture's side, in the desktop's logical pixels
constexpr int PICTURES = 30;

const e2e::Output PANEL{1280, 720};
const e2e::Output EXTERNAL{1920, 1080};
const e2e::Output EXTERNAL_AT_2{1920, 1080, 2};

// A laptop's panel beside an external monitor, and the other way round.
const std::vector<e2e::Output> PANEL_FIRST{PANEL, EXTERNAL};
const std::vector<e2e::Output> EXTERNAL_FIRST{EXTERNAL, PANEL};

// What happens to the monitors three seconds after the program covers the first one:
const OutputsNow PANEL_UNPLUGGED{std::nullopt, EXTERNAL};  // the external one takes its place
const OutputsNow PANEL_GROWN{EXTERNAL, std::nullopt};      // its mode set larger, the other off
const OutputsNow EXTERNAL_SHRUNK{PANEL, std::nullopt};     // its mode set smaller, the other off
const OutputsNow EXTERNAL_GONE{PANEL, std::nullopt};       // the other one switched off
// sway: the program's output set to another mode, or scale, or unplugged; the other one moved
// or set anew beside it.
const OutputsNow PANEL_GROWN_BESIDE{EXTERNAL, EXTERNAL};
const OutputsNow EXTERNAL_SHRUNK_BESIDE{PANEL, PANEL};
const OutputsNow EXTERNAL_AT_SCALE_2{PANEL, EXTERNAL_AT_2};
const OutputsNow OTHER_SHRUNK{PANEL, PANEL};

struct Case {
    const char* name;
    const e2e::Desktop* desktop;
    const std::vector<e2e::Output>* before;
    std::size_t focused;  // the output the program is shown on, with the pointer and the focus
    const OutputsNow* after;
    std::size_t lands_on;  // the output whose place and size the animation must take then
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

// The largest a session's outputs are set to in one of its cases, side by side.
std::vector<e2e::Output> room_for(const OutputsNow& after) {
    std::vector<e2e::Output> room;
    for (const auto& output : after) {
        if (output) {
            room.push_back(*output);
        }
    }
    return room;
}

bool same(const e2e::Geometry& a, const e2e::Geometry& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string text(const e2e::Geometry& g) {
    std::ostringstream out;
    out << g.x << "," << g.y << " " << g.width << " x " << g.height;
    return out.str();
}

// What a Wayland client's protocol log leaves on standard error, and what the program wrote.
std::string beside_the_log(const std::string& written) {
    std::istringstream lines(written);
    std::string others;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("[")) {
            others += line + "\n";
        }
    }
    return others;
}

// The program with five red pictures on a desktop of two outputs, which change under it.
class MonitorChange : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        const int count = static_cast<int>(GetParam().before->size());
        if (const auto missing = e2e::DesktopSession::missing_tools(*GetParam().desktop, count)) {
            GTEST_SKIP() << *missing;
        }
        session_ = std::make_unique<e2e::DesktopSession>(*GetParam().desktop, *GetParam().before,
                                                         room_for(*GetParam().after));
        for (int number = 1; number <= 5; ++number) {
            test_support::write_solid_png(program_.picture(number), 8, 8, RED);
        }
    }

    [[nodiscard]] e2e::DesktopSession& session() const { return *session_; }

    // The program's output shows only the program's, with its pictures.
    bool covered(const e2e::Geometry& place) const {
        const auto pixels = part_of(session().screenshot(), session().width(), place);
        return e2e::only_the_programs(pixels, place.width) &&
               std::count(pixels.begin(), pixels.end(), RED) > 0;
    }

    e2e::ProgramCopy program_;
    test_support::TempDir elsewhere_;

  private:
    std::unique_ptr<e2e::DesktopSession> session_;
};

TEST_P(MonitorChange, TheAnimationTakesTheSizeOfTheMonitorItStandsOnThen) {
    const Case& c = GetParam();
    const auto before = e2e::places_of(*c.before);
    session().focus_output(c.focused);
    auto options = session().program_options(elsewhere_.path());
    if (session().on_wayland()) {
        options.set_environment["WAYLAND_DEBUG"] = "client";
    }
    test_support::ChildProcess program({program_.binary()}, options);
    ASSERT_TRUE(test_support::eventually(
        [&] { return !program.running() || covered(before[c.focused]); }, 20s))
        << "the program did not cover its output; " << session().state();
    ASSERT_TRUE(program.running()) << program.standard_error().substr(0, 2000);
    std::this_thread::sleep_for(2s);  // it has run a while, as an animation left running has

    std::string why_not;
    const auto after = session().change_outputs(*c.after, why_not);
    if (!after) {
        GTEST_SKIP() << why_not;
    }
    const e2e::Geometry place = *(*after)[c.lands_on];
    const e2e::Output& output = *(*c.after)[c.lands_on];
    // A person looks at that monitor now, the pointer there. (sway's output windows on the Xvfb
    // that were moved to their new places took the keyboard focus with them.)
    session().focus_output(c.lands_on);

    // Once the window stands there, that output shows the program alone from then on, its
    // pictures at their size reach every edge of it, and a whole set of them is seen on it.
    ASSERT_TRUE(test_support::eventually(
        [&] { return !program.running() || covered(place); }, 20s))
        << "the output at " << text(place) << " does not show the program alone; "
        << session().state();
    e2e::Pictures pictures;
    int foreign = 0;
    int shots = 0;
    double lit = 0;
    const bool seen_everywhere = test_support::eventually(
        [&] {
            const auto here = part_of(session().screenshot(), session().width(), place);
            if (here.empty()) {
                return false;
            }
            foreign += e2e::only_the_programs(here, place.width) ? 0 : 1;
            pictures.add(here, place);
            lit += static_cast<double>(std::count(here.begin(), here.end(), RED)) /
                   static_cast<double>(here.size());
            ++shots;
            return foreign > 0 || (pictures.everywhere() && shots >= 60);
        },
        40s);
    EXPECT_EQ(foreign, 0) << "something else than the program's showed on its output";
    EXPECT_TRUE(seen_everywhere) << "pictures near the left " << pictures.left << ", the right "
                                 << pictures.right << ", the bottom " << pictures.bottom;
    EXPECT_EQ(pictures.side(), PICTURE * output.scale) << "the pictures' side on the screen";
    // A set of pictures spread over a larger screen than this falls partly beyond it: a third of
    // them in columns beyond its right edge, and each a while below its bottom. Measured over
    // 40 screenshots, 0.69 to 0.87 of what a whole set would light if none overlapped another or
    // stood above the top, and 0.30 to 0.46 with the size kept from the start.
    const double whole_set = PICTURES * PICTURE * PICTURE * output.scale * output.scale /
                             static_cast<double>(place.width * place.height);
    EXPECT_GT(lit / shots, 0.58 * whole_set)
        << lit / shots << " of the output lit on average over " << shots
        << " screenshots, where a whole set of pictures on it lights " << whole_set;

    if (session().on_wayland()) {
        // It draws a picture of that output's size, in its pixels, and the compositor gives the
        // window that output's place and size.
        const e2e::Picture drawn = e2e::last_picture_in(program.standard_error());
        EXPECT_EQ(drawn.size.x, output.width);
        EXPECT_EQ(drawn.size.y, output.height);
        EXPECT_EQ(drawn.scale, output.scale);
        const auto window = session().compositor_window(program.pid());
        ASSERT_TRUE(window.has_value()) << "sway has no window of the program's";
        EXPECT_TRUE(window->x == place.x && window->y == place.y &&
                    window->width * output.scale == output.width &&
                    window->height * output.scale == output.height)
            << "sway has the window at " << text(*window);
    } else {
        const auto windows = session().one_window_named("Platterfall", program.pid());
        ASSERT_EQ(windows.size(), 1U);
        const e2e::Geometry where = session().geometry(windows.front());
        EXPECT_TRUE(same(where, place)) << "the window is at " << text(where);
    }

    session().key("Escape");
    const auto ending = program.wait_for(5s);
    ASSERT_TRUE(ending) << "Escape did not end the program";
    EXPECT_EQ(ending->exit_code, 0) << program.standard_error().substr(0, 2000);
    EXPECT_EQ(beside_the_log(program.standard_error()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Each, MonitorChange,
    ::testing::Values(
        Case{"no_window_manager_unplugged", &e2e::no_window_manager(), &PANEL_FIRST, 0,
             &PANEL_UNPLUGGED, 1},
        Case{"no_window_manager_grown", &e2e::no_window_manager(), &PANEL_FIRST, 0, &PANEL_GROWN,
             0},
        Case{"no_window_manager_shrunk", &e2e::no_window_manager(), &EXTERNAL_FIRST, 0,
             &EXTERNAL_SHRUNK, 0},
        Case{"no_window_manager_other_gone", &e2e::no_window_manager(), &PANEL_FIRST, 0,
             &EXTERNAL_GONE, 0},
        Case{"openbox_unplugged", &e2e::openbox(), &PANEL_FIRST, 0, &PANEL_UNPLUGGED, 1},
        Case{"openbox_grown", &e2e::openbox(), &PANEL_FIRST, 0, &PANEL_GROWN, 0},
        Case{"openbox_shrunk", &e2e::openbox(), &EXTERNAL_FIRST, 0, &EXTERNAL_SHRUNK, 0},
        Case{"openbox_other_gone", &e2e::openbox(), &PANEL_FIRST, 0, &EXTERNAL_GONE, 0},
        Case{"i3_unplugged", &e2e::desktop_named("i3"), &PANEL_FIRST, 0, &PANEL_UNPLUGGED, 1},
        Case{"i3_grown", &e2e::desktop_named("i3"), &PANEL_FIRST, 0, &PANEL_GROWN, 0},
        Case{"i3_shrunk", &e2e::desktop_named("i3"), &EXTERNAL_FIRST, 0, &EXTERNAL_SHRUNK, 0},
        Case{"i3_other_gone", &e2e::desktop_named("i3"), &PANEL_FIRST, 0, &EXTERNAL_GONE, 0},
        Case{"sway_grown", &e2e::desktop_named("sway"), &PANEL_FIRST, 0, &PANEL_GROWN_BESIDE, 0},
        Case{"sway_shrunk", &e2e::desktop_named("sway"), &EXTERNAL_FIRST, 0,
             &EXTERNAL_SHRUNK_BESIDE, 0},
        Case{"sway_scale_2", &e2e::desktop_named("sway"), &PANEL_FIRST, 1, &EXTERNAL_AT_SCALE_2,
             1},
        Case{"sway_unplugged", &e2e::desktop_named("sway"), &PANEL_FIRST, 0, &PANEL_UNPLUGGED, 1},
        Case{"sway_other_shrunk", &e2e::desktop_named("sway"), &PANEL_FIRST, 0, &OTHER_SHRUNK,
             0}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
