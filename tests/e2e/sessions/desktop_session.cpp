#include "e2e/sessions/desktop_session.hpp"

#include <sys/xattr.h>
#include <unistd.h>

#include <ostream>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A desktop that takes longer than this to come up is not one a person would wait for.
constexpr auto SETTLES_WITHIN = 30s;

// wlroots compositors refuse to run as root: there they run as nobody.
constexpr uid_t UNPRIVILEGED = 65534;

bool as_root() {
    return geteuid() == 0;
}

void hand_to_unprivileged(const fs::path& folder) {
    if (as_root() && chown(folder.c_str(), UNPRIVILEGED, UNPRIVILEGED) != 0) {
        throw std::runtime_error("could not hand " + folder.string() + " to nobody");
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
}

std::string hex_colour(const test_support::Rgba& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

}  // namespace

std::string runnable(const std::string& program, const fs::path& folder) {
    const auto found = test_support::find_program(program);
    if (!found || getxattr(found->c_str(), "security.capability", nullptr, 0) < 0) {
        return program;
    }
    const fs::path copy = folder / found->filename();
    fs::copy_file(*found, copy, fs::copy_options::overwrite_existing);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copy.string();
}

std::ostream& operator<<(std::ostream& out, const Desktop& desktop) {
    return out << desktop.name;
}

const std::vector<Desktop>& desktops() {
    static const std::vector<Desktop> all{
        {"twm", false, {"twm"}},
        {"fvwm", false, {"fvwm"}, "FvwmBanner"},
        {"fluxbox", false, {"fluxbox"}},
        {"i3", false, {"i3"}},
        {"xfwm4", false, {"xfwm4"}},
        {"mutter", false, {"mutter", "--x11", "--replace"}},
        {"kwin", false, {"kwin_x11", "--replace"}},
        {"ratpoison", false, {"ratpoison"}},
        // Its autostart starts a panel (dzen2, override-redirect, 16 rows over the top).
        {.name = "herbstluftwm", .wayland = false, .command = {"herbstluftwm"},
         .panel_class = "dzen"},
        {"sway", true, {"sway", "--config", "{config}"}},
        {"cage", true, {"cage", "--", "sleep", "infinity"}},
        // KDE Plasma's own compositor, drawing with QPainter in its windowed X11 mode.
        {"kwin_wayland",
         true,
         {"kwin_wayland", "--x11-display", "{display}", "--socket", "wayland-desktop", "--width",
          "{width}", "--height", "{height}", "--no-lockscreen", "--no-global-shortcuts"},
         nullptr,
         1,
         false,
         {{"KWIN_COMPOSE", "Q"}}},
    };
    return all;
}

const Desktop& desktop_named(std::string_view name) {
    for (const auto& desktop : desktops()) {
        if (desktop.name == name) {
            return desktop;
        }
    }
    throw std::logic_error("no desktop named " + std::string(name));
}

const Desktop& openbox() {
    static const Desktop desktop{"openbox", false, {"openbox", "--sm-disable"}};
    return desktop;
}

const Desktop& scaled_sway() {
    static const Desktop sway{
        "sway_at_scale_2", true, {"sway", "--config", "{config}"}, nullptr, 2};
    return sway;
}

std::optional<std::string> DesktopSession::missing_tools(const Desktop& desktop) {
    if (auto missing = XSession::missing_tools()) {
        return missing;
    }
    std::vector<std::string> tools{desktop.command.front(), "xsetroot"};
    if (desktop.wayland) {
        tools.emplace_back("setpriv");
    }
    for (const auto& tool : tools) {
        if (!test_support::find_program(tool)) {
            return tool + " is not installed";
        }
    }
    return std::nullopt;
}

DesktopSession::DesktopSession(const Desktop& desktop, int width, int height)
    : XSession(width, height, 0, Bus::desktop), desktop_(desktop) {
    // Whatever of the desktop shows through is seen: nothing the program draws has this colour.
    const auto painted = run({"xsetroot", "-solid", hex_colour(BACKGROUND)});
    if (!painted.ending || painted.ending->exit_code != 0) {
        throw std::runtime_error("xsetroot failed: " + painted.err);
    }
    if (desktop_.wayland) {
        start_compositor();
    } else {
        start_x11_desktop();
    }
}

DesktopSession::~DesktopSession() {
    if (running_) {
        running_->stop(5s);
    }
}

std::vector<std::string> DesktopSession::desktop_command() const {
    std::vector<std::string> command = desktop_.command;
    const std::map<std::string, std::string> stands_for{{"{config}", compositor_config().string()},
                                                        {"{display}", display()},
                                                        {"{width}", std::to_string(width())},
                                                        {"{height}", std::to_string(height())}};
    for (auto& word : command) {
        if (const auto found = stands_for.find(word); found != stands_for.end()) {
            word = found->second;
        }
    }
    command.front() = runnable(command.front(), copies_.path());
    return as_the_desktops_user(std::move(command));
}

std::vector<std::string> DesktopSession::as_the_desktops_user(
    std::vector<std::string> command) const {
    if (desktop_.wayland && desktop_.refuses_root && as_root()) {
        const std::string id = std::to_string(UNPRIVILEGED);
        command.insert(command.begin(), {"setpriv", "--reuid=" + id, "--regid=" + id,
                                         "--clear-groups"});
    }
    return command;
}

std::unique_ptr<test_support::ChildProcess> DesktopSession::start_desktop_client(
    std::vector<std::string> argv) const {
    auto options = client_options();
    options.set_environment["HOME"] = home_.path().string();
    if (desktop_.wayland) {
        options.set_environment.erase("DISPLAY");
        options.unset_environment = {"DISPLAY"};
        options.set_environment["WAYLAND_DISPLAY"] = wayland_socket_;
        options.set_environment["XDG_RUNTIME_DIR"] = compositor_runtime_.path().string();
        // sway's control socket, for swaymsg.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(compositor_runtime_.path(), error)) {
            if (entry.path().filename().string().starts_with("sway-ipc.")) {
                options.set_environment["SWAYSOCK"] = entry.path().string();
            }
        }
    }
    return std::make_unique<test_support::ChildProcess>(as_the_desktops_user(std::move(argv)),
                                                        options);
}

void DesktopSession::start_x11_desktop() {
    // i3 asks a user who has no configuration whether to write one: this user has the default.
    if (desktop_.name == std::string_view{"i3"}) {
        fs::create_directories(home_.path() / ".config" / "i3");
        fs::copy_file("/etc/i3/config", home_.path() / ".config" / "i3" / "config");
    }
    auto options = client_options();
    options.set_environment["HOME"] = home_.path().string();
    options.set_environment["XDG_RUNTIME_DIR"] = runtime_directory().string();
    options.unset_environment = {"WAYLAND_DISPLAY", "WAYLAND_SOCKET"};
    running_ = std::make_unique<test_support::ChildProcess>(desktop_command(), options);

    const auto probe =
        test_support::run_to_end({PLATTERFALL_WM_PROBE}, client_options(), SETTLES_WITHIN);
    if (!probe.ending || probe.ending->exit_code != 0 || !running_->running()) {
        throw std::runtime_error(std::string(desktop_.name) +
                                 " did not settle: " + running_->standard_error());
    }
    if (desktop_.panel_class != nullptr) {
        // A window mapped over the program's after it, as an override-redirect panel is, stays
        // over it: a person starts the program once the panel is there.
        const bool shown = test_support::eventually(
            [&] {
                return !run({"xdotool", "search", "--onlyvisible", "--class",
                             desktop_.panel_class})
                            .out.empty();
            },
            SETTLES_WITHIN);
        if (!shown) {
            throw std::runtime_error(std::string(desktop_.name) + "'s panel did not show");
        }
    }
    if (desktop_.passing_window != nullptr) {
        // It holds the focus while it is there: settled is once it has come and gone.
        const auto shown = [&] { return !windows_named(desktop_.passing_window).empty(); };
        test_support::eventually(shown, 10s);
        if (!test_support::eventually([&] { return !shown(); }, SETTLES_WITHIN)) {
            throw std::runtime_error(std::string(desktop_.passing_window) + " did not go");
        }
    }
}

// Nested on its X11 backend: its output is a window of the Xvfb, whose keyboard is the seat's
// for the whole session, as a real one would be.
void DesktopSession::start_compositor() {
    if (desktop_.refuses_root) {
        hand_to_unprivileged(home_.path());
        hand_to_unprivileged(compositor_runtime_.path());
    } else {
        fs::permissions(compositor_runtime_.path(), fs::perms::owner_all,
                        fs::perm_options::replace);
    }
    std::ostringstream config;
    config << "xwayland disable\n"
           << "output * mode " << width() << "x" << height() << " position 0 0 scale "
           << desktop_.scale << "\n";
    test_support::write_file(compositor_config(), config.str());

    auto options = client_options();
    options.set_environment["HOME"] = home_.path().string();
    options.set_environment["XDG_RUNTIME_DIR"] = compositor_runtime_.path().string();
    options.set_environment["WLR_BACKENDS"] = "x11";
    options.set_environment["WLR_RENDERER"] = "pixman";
    options.set_environment["WLR_X11_OUTPUTS"] = "1";
    for (const auto& [name, value] : desktop_.environment) {
        options.set_environment[name] = value;
    }
    // The session's bus goes with the rest: as nobody, the compositor cannot use it, and no
    // D-Bus library of its own then starts one.
    options.unset_environment = {"WAYLAND_DISPLAY", "WAYLAND_SOCKET"};
    running_ = std::make_unique<test_support::ChildProcess>(desktop_command(), options);

    const auto find_socket = [&] {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(compositor_runtime_.path(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("wayland-") && !name.ends_with(".lock")) {
                wayland_socket_ = name;
                return true;
            }
        }
        return false;
    };
    if (!test_support::eventually([&] { return !running_->running() || find_socket(); },
                                  SETTLES_WITHIN) ||
        !running_->running()) {
        throw std::runtime_error(std::string(desktop_.name) +
                                 " did not start: " + running_->standard_error());
    }
    // Its output window opens at the backend's own size unless it is configured (cage has no
    // configuration): it is made the screen's size, as a real output is.
    const auto output_covers_screen = [&] {
        const auto children = run({"xwininfo", "-root", "-children"}).out;
        const auto listed = children.find(" child");  // "1 child:", "2 children:"
        const auto at = children.find("0x", listed);
        if (listed == std::string::npos || at == std::string::npos) {
            return false;
        }
        const std::string window = children.substr(at, children.find(' ', at) - at);
        const Geometry where = geometry(window);
        if (where.width != width() || where.height != height()) {
            run({"xdotool", "windowsize", window, std::to_string(width()),
                 std::to_string(height())});
            return false;
        }
        const auto shot = screenshot();
        return !shot.empty() && std::none_of(shot.begin(), shot.end(), [](const auto& p) {
            return p == BACKGROUND;
        });
    };
    if (!test_support::eventually(output_covers_screen, SETTLES_WITHIN)) {
        throw std::runtime_error(std::string(desktop_.name) + "'s output did not cover the screen");
    }
}

std::string DesktopSession::state() const {
    if (running_->running()) {
        return std::string(desktop_.name) + " is running";
    }
    return std::string(desktop_.name) + " has ended: " + running_->standard_error();
}

test_support::ChildProcess::Options DesktopSession::program_options(
    const fs::path& working_directory) const {
    auto options = XSession::program_options(working_directory);
    if (desktop_.wayland) {
        make_wayland_client(options, wayland_socket_);
        options.set_environment["XDG_RUNTIME_DIR"] = compositor_runtime_.path().string();
    }
    return options;
}

}  // namespace e2e
