#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sstream>

#include "e2e/program_copy.hpp"
#include "e2e/sent_pictures.hpp"
#include "e2e/sessions/desktop_session.hpp"

namespace {

using namespace std::chrono_literals;
using test_support::Rgba;

constexpr int W = 1280;
constexpr int H = 720;
constexpr Rgba RED{255, 0, 0, 255};
constexpr Rgba BLACK{0, 0, 0, 255};

// A screen locker as a person starts one: it must get the keyboard and the pointer, show itself
// over everything, and take every input until it ends. Each ends, unlocked, with its own process
// (`unlocks`): slock and i3lock by a signal that ends them, swaylock on SIGUSR1, by which it
// unlocks.
struct ScreenLocker {
    const char* name;
    std::vector<std::string> command;
    Rgba shows;                // the colour it covers the display with
    const char* woken_by_key;  // a key it must be given first to show that colour, if any
    int unlocks;
};

const ScreenLocker SLOCK{"slock", {"slock"}, {0x00, 0x55, 0x77, 255}, "a", SIGTERM};
const ScreenLocker I3LOCK{
    "i3lock", {"i3lock", "--nofork", "--color=00ff00"}, {0, 255, 0, 255}, nullptr, SIGTERM};
const ScreenLocker SWAYLOCK{
    "swaylock", {"swaylock", "--color", "00ff00"}, {0, 255, 0, 255}, nullptr, SIGUSR1};

enum class Stop { escape, click, wheel };

std::ostream& operator<<(std::ostream& out, Stop stop) {
    return out << (stop == Stop::escape ? "escape" : stop == Stop::click ? "click" : "wheel");
}

const std::vector<std::string>& xdotool_for(Stop stop) {
    static const std::vector<std::string> escape{"xdotool", "key", "Escape"};
    static const std::vector<std::string> click{"xdotool", "click", "1"};
    static const std::vector<std::string> wheel{"xdotool", "click", "5"};
    return stop == Stop::escape ? escape : stop == Stop::click ? click : wheel;
}

// The desktops where the program's window might stand in a locker's way: the last resort's
// (ratpoison, and the suite's own window manager that honours nothing), an EWMH one (openbox),
// and a Wayland compositor.
const e2e::Desktop& unruly() {
    static const e2e::Desktop desktop{"unruly_wm", false, {PLATTERFALL_UNRULY_WM}};
    return desktop;
}
struct Case {
    const e2e::Desktop* desktop;
    const ScreenLocker* locker;
    Stop stop;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.desktop->name << "_" << c.locker->name << "_" << c.stop;
}

// Pixels that are not `colour`, or -1 where no screenshot could be taken.
int other_than(const std::vector<Rgba>& shot, Rgba colour) {
    int other = 0;
    for (const auto& p : shot) {
        other += p != colour ? 1 : 0;
    }
    return shot.empty() ? -1 : other;
}

// The program with five red pictures on a desktop; a screen locker is started over it, and ended
// again, as its unlock.
class Locker : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        const ScreenLocker* locker = GetParam().locker;
        if (std::string_view{PLATTERFALL_UNRULY_WM}.empty()) {
            GTEST_SKIP() << "the desktops of these tests are X11 ones, or sway";
        }
        if (const auto missing = e2e::DesktopSession::missing_tools(*GetParam().desktop)) {
            GTEST_SKIP() << *missing;
        }
        if (!test_support::find_program(locker->command.front())) {
            GTEST_SKIP() << locker->command.front() << " is not installed";
        }
        session_ = std::make_unique<e2e::DesktopSession>(*GetParam().desktop, W, H);
        for (int number = 1; number <= 5; ++number) {
            test_support::write_solid_png(program_.picture(number), 8, 8, RED);
        }
    }

    [[nodiscard]] e2e::DesktopSession& session() const { return *session_; }

    // Nothing but black and the pictures, with some picture shown.
    [[nodiscard]] bool program_covers() const {
        const auto shot = session().screenshot();
        int red = 0;
        for (const auto& p : shot) {
            if (p != BLACK && p != RED) {
                return false;
            }
            red += p == RED ? 1 : 0;
        }
        return red > 0;
    }

    e2e::ProgramCopy program_;
    test_support::TempDir elsewhere_;
    test_support::TempDir copies_;

  private:
    std::unique_ptr<e2e::DesktopSession> session_;
};

TEST_P(Locker, LocksOverTheProgramWhichCoversTheDisplayAgainAfterTheUnlock) {
    const ScreenLocker* locker = GetParam().locker;
    const Stop stop = GetParam().stop;
    // On Wayland what it sends the compositor is in libwayland's log of its requests.
    auto options = session().program_options(elsewhere_.path());
    if (session().on_wayland()) {
        options.set_environment["WAYLAND_DEBUG"] = "client";
    }
    auto program = std::make_unique<test_support::ChildProcess>(
        std::vector<std::string>{program_.binary()}, options);
    ASSERT_TRUE(
        test_support::eventually([&] { return !program->running() || program_covers(); }, 20s))
        << session().state();
    ASSERT_TRUE(program->running()) << program->standard_error().substr(0, 2000);

    // What the program sends the X server for its window, counted by the server.
    std::unique_ptr<test_support::ChildProcess> recorder;
    if (!session().on_wayland()) {
        const auto windows = session().one_window_named("Platterfall", program->pid());
        ASSERT_EQ(windows.size(), 1U) << windows.size() << " windows of the program's";
        recorder = session().start_client({PLATTERFALL_REQUEST_RECORDER, windows.front()});
        ASSERT_TRUE(test_support::eventually([&] { return e2e::recorded(*recorder).ready; }, 10s))
            << recorder->standard_error();
    }

    // It locks: it keeps the keyboard and the pointer (a locker that cannot grab them ends), and
    // it is what the display shows, all of it.
    std::vector<std::string> command = locker->command;
    command.front() = e2e::runnable(command.front(), copies_.path());
    auto locked = session().start_desktop_client(command);
    int other = -1;
    const bool shows = test_support::eventually(
        [&] {
            if (!locked->running()) {
                return true;
            }
            if (locker->woken_by_key != nullptr) {
                session().key(locker->woken_by_key);
            }
            other = other_than(session().screenshot(), locker->shows);
            return other == 0;
        },
        20s);
    ASSERT_TRUE(locked->running()) << locker->name << " ended: " << locked->standard_error();
    ASSERT_TRUE(shows) << other << " pixels are not " << locker->name << "'s";

    // What would stop the program goes to the locker: a stop reaches the program, if it does, in
    // its next pass. And the locker stays on top: nothing of the program's shows for a second,
    // and in that second the program neither raises its window over all others nor draws into
    // it.
    const e2e::Recorded before = recorder ? e2e::recorded(*recorder) : e2e::Recorded{};
    const long commits_before = e2e::commits_in(program->standard_error());
    for (const Stop input : {Stop::escape, Stop::click, Stop::wheel}) {
        session().run(xdotool_for(input));
    }
    int pictures_seen = 0;
    const auto locked_at = std::chrono::steady_clock::now();
    while (program->running() && std::chrono::steady_clock::now() - locked_at < 1s) {
        const auto shot = session().screenshot();
        pictures_seen += static_cast<int>(std::count(shot.begin(), shot.end(), RED));
    }
    EXPECT_TRUE(program->running()) << "a stop reached the program under the locker";
    EXPECT_EQ(pictures_seen, 0) << "the program's pictures showed over " << locker->name;
    if (recorder) {
        const e2e::Recorded during = e2e::recorded(*recorder);
        EXPECT_EQ(during.raises, before.raises) << "the window was raised under the lock";
        EXPECT_EQ(during.pictures, before.pictures) << "pictures were drawn that nobody saw";
    }
    EXPECT_EQ(e2e::commits_in(program->standard_error()), commits_before)
        << "pictures were committed that nobody saw";
    ASSERT_TRUE(locked->running()) << locker->name << " ended: " << locked->standard_error();

    // Unlocked, the program covers the display again within a second, and a stop ends it. (sway
    // 1.10 gives the keyboard focus back to the workspace, not to the program's window that had
    // it: there a key goes nowhere until a click, and the stop of its case is a click.)
    locked->send_signal(locker->unlocks);
    ASSERT_TRUE(locked->wait_for(5s)) << locker->name << " did not end";
    EXPECT_TRUE(test_support::eventually([&] { return program_covers(); }, 1s))
        << "a second after the unlock, " << other_than(session().screenshot(), BLACK)
        << " pixels are not black";
    session().run(xdotool_for(stop));
    const auto ending = program->wait_for(5s);
    ASSERT_TRUE(ending) << stop << " did not end the program after the unlock";
    EXPECT_EQ(ending->exit_code, 0) << program->standard_error().substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(
    Each, Locker,
    ::testing::Values(Case{&e2e::desktop_named("ratpoison"), &SLOCK, Stop::escape},
                      Case{&e2e::desktop_named("ratpoison"), &I3LOCK, Stop::click},
                      Case{&unruly(), &SLOCK, Stop::wheel}, Case{&unruly(), &I3LOCK, Stop::escape},
                      Case{&e2e::openbox(), &SLOCK, Stop::click},
                      Case{&e2e::openbox(), &I3LOCK, Stop::wheel},
                      Case{&e2e::desktop_named("awesome"), &SLOCK, Stop::escape},
                      Case{&e2e::desktop_named("awesome"), &I3LOCK, Stop::click},
                      Case{&e2e::desktop_named("sway"), &SWAYLOCK, Stop::click}),
    [](const auto& test) {
        std::ostringstream name;
        name << test.param;
        return name.str();
    });

}  // namespace
