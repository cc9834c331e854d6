#include "e2e/sessions/weston_session.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

int black_pixels(const std::vector<test_support::Rgba>& shot) {
    int black = 0;
    for (const auto& p : shot) {
        black += p.r == 0 && p.g == 0 && p.b == 0 ? 1 : 0;
    }
    return black;
}

}  // namespace

std::optional<std::string> WestonSession::missing_tools() {
    if (auto missing = XSession::missing_tools()) {
        return missing;
    }
    if (!test_support::find_program("weston")) {
        return std::string("weston is not installed");
    }
    return std::nullopt;
}

WestonSession::WestonSession(int width, int height) : XSession(width, height, SPARE_WIDTH) {
    const std::string awaited = start_weston(width, height);
    if (!awaited.empty()) {
        throw std::runtime_error(
            "weston did not start (" +
            (weston_->running() ? "still waiting for " + awaited : std::string("it ended")) +
            "): " + weston_->standard_error());
    }
}

// Starts weston and waits until it is ready; returns what it still waited for, if it never was.
std::string WestonSession::start_weston(int width, int height) {
    auto options = client_options();
    options.set_environment["XDG_RUNTIME_DIR"] = runtime_directory().string();
    options.unset_environment = {"WAYLAND_DISPLAY", "WAYLAND_SOCKET"};
    // A weston.ini of the session's own, not the user's. Its shell fades the output in from black
    // as it starts, under a curtain that takes every click until the fade has ended: the fade's
    // last stretch changes no pixel, so no screenshot tells when that is, and a click given in it
    // reaches no client. So the session's weston starts without the fade.
    const fs::path config = runtime_directory() / "weston.ini";
    if (!(std::ofstream(config) << "[shell]\nstartup-animation=none\n")) {
        throw std::runtime_error("could not write " + config.string());
    }
    // No fading to black either when the test leaves the input idle.
    weston_ = std::make_unique<test_support::ChildProcess>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman",
                                 "--width=" + std::to_string(width),
                                 "--height=" + std::to_string(height), "--socket=" + socket_,
                                 "--idle-time=0", "--config=" + config.string()},
        options);
    // Ready once its shell has drawn the background over the whole output, and two screenshots
    // are alike. Each screenshot has a bound of its own, so that one that does not end costs a
    // try, not the whole wait.
    std::vector<test_support::Rgba> before;
    std::string awaited = "its socket";
    const bool ready = test_support::eventually(
        [&] {
            if (!weston_->running()) {
                return true;
            }
            if (!fs::exists(runtime_directory() / socket_)) {
                return false;
            }
            auto shot = screenshot(5s);
            const int lit = lit_pixels(shot);
            if (lit < 0) {
                awaited = "a screenshot (import failed or did not end within 5 s)";
            } else if (lit <= width * height / 2) {
                awaited = "its background (" + std::to_string(lit) + " pixels lit)";
            } else if (shot != before) {
                awaited = "two screenshots alike";
            }
            const bool steady = lit > width * height / 2 && shot == before;
            before = std::move(shot);
            return steady;
        },
        20s);
    return ready && weston_->running() ? std::string{} : awaited;
}

WestonSession::~WestonSession() {
    weston_->stop(5s);
}

test_support::ChildProcess::Options WestonSession::program_options(
    const fs::path& working_directory) const {
    auto options = XSession::program_options(working_directory);
    make_wayland_client(options, socket_);
    return options;
}

bool WestonSession::shows_program() const {
    const auto shot = screenshot();
    return black_pixels(shot) > width() * height() / 4 && lit_pixels(shot) > 0;
}

}  // namespace e2e
