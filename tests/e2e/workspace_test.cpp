#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <thread>
#include <vector>

#include "e2e/program_copy.hpp"
#include "e2e/sent_pictures.hpp"
#include "e2e/sessions/desktop_session.hpp"

namespace {

using namespace std::chrono_literals;
using test_support::Rgba;

constexpr int W = 1280;
constexpr int H = 720;
// A colour nothing of these desktops shows: i3's status bar writes in pure red.
constexpr Rgba PICTURE{201, 31, 137, 255};
constexpr Rgba BLACK{0, 0, 0, 255};
constexpr auto UNSEEN_FOR = 4s;
constexpr int REACH = H / 2;

// A tiling desktop with workspaces, and how its own tool switches between them.
struct WithWorkspaces {
    const char* name;
    const char* tool;  // i3-msg, swaymsg: "TOOL workspace NUMBER"
};

std::ostream& operator<<(std::ostream& out, const WithWorkspaces& desktop) {
    return out << desktop.name;
}

// The top-left corners of the pictures on a screenshot: a picture's pixel with nothing of a
// picture's to its left or above it (the screen's edge counts as nothing). A picture that lies
// partly over another may hide the other's; most show.
std::vector<SDL_Point> corners_in(const std::vector<Rgba>& shot, int width) {
    std::vector<SDL_Point> corners;
    const auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && shot[static_cast<std::size_t>(y * width + x)] == PICTURE;
    };
    const int height = static_cast<int>(shot.size()) / width;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (at(x, y) && !at(x - 1, y) && !at(x, y - 1)) {
                corners.push_back(SDL_Point{x, y});
            }
        }
    }
    return corners;
}

// Of the corners `before`, those that `after` still shows in their column, at most `reach` rows
// further down: the pictures that have not moved far. A picture falls straight down until it
// has passed the bottom, and comes back in a column picked at random.
long kept(const std::vector<SDL_Point>& before, const std::vector<SDL_Point>& after, int reach) {
    return std::count_if(before.begin(), before.end(), [&](SDL_Point was) {
        return std::any_of(after.begin(), after.end(), [&](SDL_Point is) {
            return is.x == was.x && is.y >= was.y && is.y <= was.y + reach;
        });
    });
}

// The program with five red pictures on its desktop's first workspace; the desktop is switched
// to an empty one and back.
class OnAnotherWorkspace : public ::testing::TestWithParam<WithWorkspaces> {
  protected:
    void SetUp() override {
        const e2e::Desktop& desktop = e2e::desktop_named(GetParam().name);
        if (const auto missing = e2e::DesktopSession::missing_tools(desktop)) {
            GTEST_SKIP() << *missing;
        }
        session_ = std::make_unique<e2e::DesktopSession>(desktop, W, H);
        for (int number = 1; number <= 5; ++number) {
            test_support::write_solid_png(program_.picture(number), 8, 8, PICTURE);
        }
    }

    [[nodiscard]] e2e::DesktopSession& session() const { return *session_; }

    void switch_to(int workspace) const {
        auto tool = session().start_desktop_client(
            {GetParam().tool, "workspace", std::to_string(workspace)});
        const auto ending = tool->wait_for(10s);
        ASSERT_TRUE(ending && ending->exit_code == 0)
            << GetParam().tool << ": " << tool->standard_output() << tool->standard_error();
    }

    // Nothing but black and the pictures, with some picture shown.
    [[nodiscard]] bool program_covers() const {
        const auto shot = session().screenshot();
        return !shot.empty() && std::all_of(shot.begin(), shot.end(), [](Rgba p) {
            return p == BLACK || p == PICTURE;
        }) && std::count(shot.begin(), shot.end(), PICTURE) > 0;
    }

    [[nodiscard]] bool nothing_of_the_program() const {
        const auto shot = session().screenshot();
        return !shot.empty() && std::count(shot.begin(), shot.end(), PICTURE) == 0;
    }

    e2e::ProgramCopy program_;
    test_support::TempDir elsewhere_;

  private:
    std::unique_ptr<e2e::DesktopSession> session_;
};

TEST_P(OnAnotherWorkspace, NothingIsDrawnThereAndItsPicturesFellOnAsIfSeen) {
    auto options = session().program_options(elsewhere_.path());
    if (session().on_wayland()) {
        options.set_environment["WAYLAND_DEBUG"] = "client";
    }
    test_support::ChildProcess program({program_.binary()}, options);
    ASSERT_TRUE(
        test_support::eventually([&] { return !program.running() || program_covers(); }, 20s))
        << session().state();
    ASSERT_TRUE(program.running()) << program.standard_error().substr(0, 2000);
    std::unique_ptr<test_support::ChildProcess> recorder;
    if (!session().on_wayland()) {
        const auto windows = session().windows_named("Platterfall", program.pid());
        ASSERT_EQ(windows.size(), 1U);
        recorder = session().start_client({PLATTERFALL_REQUEST_RECORDER, windows.front()});
        ASSERT_TRUE(test_support::eventually([&] { return e2e::recorded(*recorder).ready; }, 10s))
            << recorder->standard_error();
    }
    const auto sent = [&] {
        return recorder ? e2e::recorded(*recorder).pictures
                        : e2e::commits_in(program.standard_error());
    };

    // Unseen for four seconds: nothing is sent, yet the passes go on.
    // Once most pictures have come down into sight: they all start above the top.
    std::vector<SDL_Point> before;
    ASSERT_TRUE(test_support::eventually(
        [&] { return (before = corners_in(session().screenshot(), W)).size() >= 15; }, 10s))
        << "only " << before.size() << " pictures seen";
    switch_to(2);
    ASSERT_TRUE(test_support::eventually([&] { return nothing_of_the_program(); }, 10s));
    const long sent_when_hidden = sent();
    std::this_thread::sleep_for(UNSEEN_FOR);
    EXPECT_EQ(sent(), sent_when_hidden) << "pictures were sent that nobody could see";
    ASSERT_TRUE(program.running()) << program.standard_error().substr(0, 2000);

    // Seen again: the pictures are where the passes of those seconds have moved them. A
    // compositor shows the last picture it was given until the next pass's comes, within 50 ms.
    // At 2 to 4 rows a pass and 60 passes a second, each picture has fallen 480 rows or more in
    // those seconds, or passed the bottom and come back in a column picked anew: hardly one is
    // still in its column within REACH rows of where it was (at random places, about 1 in 100
    // would be). Had they stood still while unseen, moving only in the passes around the
    // switches (less than a second of them, under 240 rows), nearly all would be. Even at 30
    // passes a second while unseen, only the slowest third would be.
    switch_to(1);
    EXPECT_TRUE(test_support::eventually([&] { return program_covers(); }, 5s));
    std::this_thread::sleep_for(100ms);
    const auto after = corners_in(session().screenshot(), W);
    EXPECT_LT(kept(before, after, REACH) * 2, static_cast<long>(before.size()))
        << kept(before, after, REACH) << " of " << before.size()
        << " pictures near where they were: they stood still while they were unseen";

    // A quit request while it is unseen ends it.
    switch_to(2);
    ASSERT_TRUE(test_support::eventually([&] { return nothing_of_the_program(); }, 10s));
    program.send_signal(SIGTERM);
    const auto ending = program.wait_for(5s);
    ASSERT_TRUE(ending) << "SIGTERM did not end the unseen program";
    EXPECT_EQ(ending->exit_code, 0) << program.standard_error().substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(Each, OnAnotherWorkspace,
                         ::testing::Values(WithWorkspaces{"i3", "i3-msg"},
                                           WithWorkspaces{"sway", "swaymsg"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
