#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <thread>

#include "e2e/sessions/desktop_session.hpp"
#include "e2e/program_copy.hpp"
#include "e2e/sent_pictures.hpp"

namespace {

using namespace std::chrono_literals;
using test_support::Rgba;

constexpr int W = 1280;
constexpr int H = 720;
// A colour nothing of these desktops shows: i3's status bar writes in pure red.
constexpr Rgba PICTURE{201, 31, 137, 255};
constexpr Rgba BLACK{0, 0, 0, 255};

// A tiling desktop with workspaces, and how its own tool switches between them.
struct WithWorkspaces {
    const char* name;
    const char* tool;  // i3-msg, swaymsg: "TOOL workspace NUMBER"
};

std::ostream& operator<<(std::ostream& out, const WithWorkspaces& desktop) {
    return out << desktop.name;
}

// Where each of a screenshot's pixels is a picture's.
std::vector<bool> pictures_in(const std::vector<Rgba>& shot) {
    std::vector<bool> red(shot.size());
    std::transform(shot.begin(), shot.end(), red.begin(), [](Rgba p) { return p == PICTURE; });
    return red;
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

    // Unseen for two seconds: nothing is sent, yet the passes go on.
    const auto before = pictures_in(session().screenshot());
    switch_to(2);
    ASSERT_TRUE(test_support::eventually([&] { return nothing_of_the_program(); }, 10s));
    const long sent_when_hidden = sent();
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(sent(), sent_when_hidden) << "pictures were sent that nobody could see";
    ASSERT_TRUE(program.running()) << program.standard_error().substr(0, 2000);

    // Seen again: the pictures are where the passes of those seconds have moved them. A
    // compositor shows the last picture it was given until the next pass's comes, within 50 ms.
    // At two rows a pass or more, those passes move each picture by several times its height:
    // little of them is where it was before. Had they stood still, and moved only in the passes
    // around the switches, half of them would be.
    switch_to(1);
    EXPECT_TRUE(test_support::eventually([&] { return program_covers(); }, 5s));
    std::this_thread::sleep_for(100ms);
    const auto after = pictures_in(session().screenshot());
    long were = 0;
    long still = 0;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        were += before[i] ? 1 : 0;
        still += before[i] && after[i] ? 1 : 0;
    }
    EXPECT_GT(were, 0);
    EXPECT_LT(still * 4, were) << "the pictures stood still while they were unseen";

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
