#include "e2e/sessions/desktop_session.hpp"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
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
        // Its fbsetbg sets the wallpaper with the first setter it finds; with none that it can
        // use, it puts up a message over the screen instead (xmessage).
        {.name = "fluxbox",
         .wayland = false,
         .command = {"fluxbox"},
         .needs = {{Desktop::Need::Kind::program, "feh", "wallpaper",
                    "with which its fbsetbg sets it"}}},
        // Its default configuration starts a bar on each output (i3bar, a dock window).
        {.name = "i3",
         .wayland = false,
         .command = {"i3"},
         .panel_class = "i3bar",
         .focus_tool = "i3-msg"},
        {"xfwm4", false, {"xfwm4"}},
        {"mutter", false, {"mutter", "--x11", "--replace"}},
        {"kwin", false, {"kwin_x11", "--replace"}},
        {"ratpoison", false, {"ratpoison"}},
        // Its default configuration shows a bar over the top (a window of its own, that it does
        // not manage).
        {"awesome", false, {"awesome"}},
        // Its autostart starts a panel (dzen2, override-redirect, 16 rows over the top).
        {.name = "herbstluftwm",
         .wayland = false,
         .command = {"herbstluftwm"},
         .panel_class = "dzen",
         .needs = {{Desktop::Need::Kind::program, "dzen2", "panel", "which its panel.sh runs"},
                   {Desktop::Need::Kind::font, "-*-fixed-medium-*-*-*-12-*-*-*-*-*-*-*", "panel",
                    "the font its panel.sh draws in (xfonts-base has it)"}}},
        {.name = "sway",
         .wayland = true,
         .command = {"sway", "--config", "{config}"},
         .outputs = Desktop::Outputs::sway,
         .focus_tool = "swaymsg"},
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

namespace {

// sway with its one output at `scale`.
Desktop sway_at(const char* name, double scale) {
    return Desktop{.name = name,
                   .wayland = true,
                   .command = {"sway", "--config", "{config}"},
                   .scale = scale,
                   .outputs = Desktop::Outputs::sway,
                   .focus_tool = "swaymsg"};
}

}  // namespace

const Desktop& scaled_sway() {
    static const Desktop sway = sway_at("sway_at_scale_2", 2);
    return sway;
}

const Desktop& fractionally_scaled_sway() {
    static const Desktop sway = sway_at("sway_at_scale_1_5", 1.5);
    return sway;
}

const Desktop& no_window_manager() {
    static const Desktop none{.name = "no_window_manager", .wayland = false, .command = {}};
    return none;
}

const Desktop& weston() {
    static const Desktop desktop{
        .name = "weston",
        .wayland = true,
        .command = {"weston", "--backend=x11-backend.so", "--use-pixman",
                    "--output-count={outputs}", "--config={config}", "--socket=wayland-desktop"},
        .refuses_root = false,
        .outputs = Desktop::Outputs::weston};
    return desktop;
}

std::optional<std::string> DesktopSession::missing_tools(const Desktop& desktop, int outputs) {
    if (auto missing = outputs > 1 && !desktop.wayland ? XSession::missing_for_outputs()
                                                       : XSession::missing_tools()) {
        return missing;
    }
    std::vector<std::string> tools{"xsetroot"};
    if (!desktop.command.empty()) {
        tools.push_back(desktop.command.front());
    }
    if (desktop.focus_tool != nullptr) {
        tools.emplace_back(desktop.focus_tool);
    }
    if (desktop.wayland) {
        tools.emplace_back("setpriv");
    }
    if (!desktop.needs.empty()) {
        tools.emplace_back("xlsfonts");  // that tells whether the fonts it needs are there
    }
    for (const auto& tool : tools) {
        if (!test_support::find_program(tool)) {
            return tool + " is not installed";
        }
    }
    return std::nullopt;
}

namespace {

// What the X server is made of: on X11 the outputs themselves; a Wayland compositor's outputs are
// windows on one screen, that holds them side by side, and those of `room` too.
std::vector<Output> server_outputs(const Desktop& desktop, const std::vector<Output>& outputs,
                                   const std::vector<Output>& room) {
    if (!desktop.wayland) {
        return outputs;
    }
    Output screen;
    for (const auto* each : {&outputs, &room}) {
        int width = 0;
        for (const Output& output : *each) {
            width += output.width;
            screen.height = std::max(screen.height, output.height);
        }
        screen.width = std::max(screen.width, width);
    }
    return {screen};
}

// The integer of `name` in the object of a JSON text from `at` on: "name": 12.
std::optional<int> json_number(const std::string& text, std::size_t at, const std::string& name) {
    const auto found = text.find("\"" + name + "\":", at);
    if (found == std::string::npos) {
        return std::nullopt;
    }
    return std::atoi(text.c_str() + found + name.size() + 3);
}

// The rectangle "name": {"x": ., "y": ., "width": ., "height": .} of the object from `at` on.
std::optional<Geometry> json_rect(const std::string& text, std::size_t at,
                                  const std::string& name) {
    const auto found = text.find("\"" + name + "\": {", at);
    if (found == std::string::npos) {
        return std::nullopt;
    }
    const auto x = json_number(text, found, "x");
    const auto y = json_number(text, found, "y");
    const auto width = json_number(text, found, "width");
    const auto height = json_number(text, found, "height");
    if (!x || !y || !width || !height) {
        return std::nullopt;
    }
    return Geometry{*x, *y, *width, *height};
}

}  // namespace

DesktopSession::DesktopSession(const Desktop& desktop, int width, int height)
    : DesktopSession(desktop, {Output{width, height, desktop.scale}}) {}

DesktopSession::DesktopSession(const Desktop& desktop, const std::vector<Output>& outputs,
                               const std::vector<Output>& room)
    : XSession(server_outputs(desktop, outputs, room), Bus::desktop),
      desktop_(desktop),
      outputs_(outputs),
      places_(places_of(OutputsNow(outputs.begin(), outputs.end()))) {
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

std::string DesktopSession::output_name(std::size_t index) const {
    if (!desktop_.wayland) {
        return "DUMMY" + std::to_string(index);  // the dummy driver's RandR outputs
    }
    const std::string number = std::to_string(index + 1);
    return desktop_.outputs == Desktop::Outputs::weston ? "X" + number : "X11-" + number;
}

void DesktopSession::focus_output(std::size_t index) const {
    const Geometry place = places_.at(index).value();
    run({"xdotool", "mousemove", std::to_string(place.x + place.width / 2),
         std::to_string(place.y + place.height / 2)});
    if (desktop_.focus_tool != nullptr) {
        auto tool =
            start_desktop_client({desktop_.focus_tool, "focus", "output", output_name(index)});
        const auto ending = tool->wait_for(10s);
        if (!ending || ending->exit_code != 0) {
            throw std::runtime_error(std::string(desktop_.focus_tool) + " did not focus " +
                                     output_name(index) + ": " + tool->standard_error());
        }
    }
}

std::vector<std::string> DesktopSession::desktop_command() const {
    std::vector<std::string> command = desktop_.command;
    const std::map<std::string, std::string> stands_for{
        {"{config}", compositor_config().string()},
        {"{display}", display()},
        {"{width}", std::to_string(width())},
        {"{height}", std::to_string(height())},
        {"{outputs}", std::to_string(outputs_.size())}};
    for (auto& word : command) {
        for (const auto& [name, value] : stands_for) {
            if (const auto at = word.find(name); at != std::string::npos) {
                word.replace(at, name.size(), value);
            }
        }
    }
    command.front() = runnable(command.front(), copies_.path());
    return as_the_desktops_user(std::move(command));
}

std::vector<std::string> DesktopSession::as_the_desktops_user(
    std::vector<std::string> command) const {
    if (desktop_.wayland && desktop_.refuses_root && as_root()) {
        const std::string id = std::to_string(UNPRIVILEGED);
        command.insert(command.begin(),
                       {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"});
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
    if (desktop_.command.empty()) {
        return;  // nothing but the X server
    }
    // i3 asks a user who has no configuration whether to write one: this user has the default,
    // less its start of the XDG autostart programs (dex), which are the machine's, not the
    // desktop's: in Debian 13 one is KDE's xwaylandvideobridge, whose window of an output's size
    // came up on the focused workspace a second or two after i3 started.
    if (desktop_.name == std::string_view{"i3"}) {
        fs::create_directories(home_.path() / ".config" / "i3");
        std::ifstream system_config("/etc/i3/config");
        std::ofstream user_config(home_.path() / ".config" / "i3" / "config");
        for (std::string line; std::getline(system_config, line);) {
            if (line.find("dex --autostart") == std::string::npos) {
                user_config << line << '\n';
            }
        }
    }
    auto options = client_options();
    options.set_environment["HOME"] = home_.path().string();
    options.set_environment["XDG_RUNTIME_DIR"] = runtime_directory().string();
    options.unset_environment = {"WAYLAND_DISPLAY", "WAYLAND_SOCKET"};
    running_ = std::make_unique<test_support::ChildProcess>(desktop_command(), options);

    // The probe stays connected for the session, so that no client of the test's gets the ids of
    // the probe's window while the window manager may still be letting it go.
    probe_ = std::make_unique<test_support::ChildProcess>(
        std::vector<std::string>{PLATTERFALL_WM_PROBE, "--stay"}, client_options());
    const bool settled = test_support::eventually(
        [&] {
            return !probe_->running() ||
                   probe_->standard_output().find("settled\n") != std::string::npos;
        },
        SETTLES_WITHIN);
    if (!settled || !probe_->running() || !running_->running()) {
        throw std::runtime_error(std::string(desktop_.name) +
                                 " did not settle: " + running_->standard_error());
    }
    if (const auto missing = missing_need()) {
        throw std::runtime_error(*missing);
    }
    if (desktop_.panel_class != nullptr) {
        // A window mapped over the program's after it, as an override-redirect panel is, stays
        // over it, and one mapped on another output changes what that shows: a person starts the
        // program once the panels are there, one on each output.
        const bool shown = test_support::eventually(
            [&] {
                const std::string found =
                    run({"xdotool", "search", "--onlyvisible", "--class", desktop_.panel_class})
                        .out;
                return static_cast<std::size_t>(std::count(found.begin(), found.end(), '\n')) >=
                       outputs_.size();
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

// Nothing where the desktop has all it needs; else what it lacks, in one line.
std::optional<std::string> DesktopSession::missing_need() const {
    for (const Desktop::Need& need : desktop_.needs) {
        const std::string part = std::string(desktop_.name) + "'s " + need.part + " did not show: ";
        if (need.kind == Desktop::Need::Kind::program && !test_support::find_program(need.name)) {
            return part + need.name + ", " + need.why + ", is not installed";
        }
        if (need.kind == Desktop::Need::Kind::font &&
            run({"xlsfonts", "-fn", need.name}).out.empty()) {
            return part + "the X server has no font " + need.name + ", " + need.why;
        }
    }
    return std::nullopt;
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
    write_compositor_config();
    auto options = client_options();
    options.set_environment["HOME"] = home_.path().string();
    options.set_environment["XDG_RUNTIME_DIR"] = compositor_runtime_.path().string();
    options.set_environment["WLR_BACKENDS"] = "x11";
    options.set_environment["WLR_RENDERER"] = "pixman";
    options.set_environment["WLR_X11_OUTPUTS"] = std::to_string(outputs_.size());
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
    const auto outputs_shown = [&] {
        arrange_output_windows();
        const auto shot = screenshot();
        if (shot.empty()) {
            return false;
        }
        for (const Geometry& place : places_of(outputs_)) {
            for (int y = place.y; y < place.y + place.height; ++y) {
                for (int x = place.x; x < place.x + place.width; ++x) {
                    if (shot[static_cast<std::size_t>(y * width() + x)] == BACKGROUND) {
                        return false;
                    }
                }
            }
        }
        return true;
    };
    if (!test_support::eventually(outputs_shown, SETTLES_WITHIN)) {
        throw std::runtime_error(std::string(desktop_.name) + "'s outputs did not show");
    }
    // weston fades its outputs in for about a second as it starts: settled once two screenshots
    // are alike.
    std::vector<test_support::Rgba> before;
    if (!test_support::eventually(
            [&] {
                auto shot = screenshot();
                const bool alike = !shot.empty() && shot == before;
                before = std::move(shot);
                return alike;
            },
            SETTLES_WITHIN)) {
        throw std::runtime_error(std::string(desktop_.name) + "'s outputs did not settle");
    }
}

// Each output's mode, place and scale, as the compositor reads them.
void DesktopSession::write_compositor_config() const {
    std::ostringstream config;
    const auto places = places_of(outputs_);
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        const Output& output = outputs_[i];
        const std::string mode = std::to_string(output.width) + "x" + std::to_string(output.height);
        if (desktop_.outputs == Desktop::Outputs::weston) {
            config << "[output]\nname=" << output_name(i) << "\nmode=" << mode
                   << "\nscale=" << output.scale << "\n";
        } else {
            config << "output " << (outputs_.size() == 1 ? "*" : output_name(i)) << " mode " << mode
                   << " position " << places[i].x << " 0 scale " << output.scale << "\n";
        }
    }
    if (desktop_.outputs == Desktop::Outputs::weston) {
        config << "[core]\nidle-time=0\n[shell]\npanel-position=none\n";
    } else {
        config << "xwayland disable\n";
    }
    test_support::write_file(compositor_config(), config.str());
}

// The compositor's outputs are windows of the X server, opened where the backend opens them and
// at its own size unless it is configured (cage has no configuration): each is made its output's
// size and moved to its place, as a real output is.
void DesktopSession::arrange_output_windows() const {
    const auto places = places_of(outputs_);
    std::vector<Geometry> windows;
    std::vector<std::string> ids;
    std::istringstream lines(run({"xwininfo", "-root", "-children"}).out);
    bool listed = false;  // past "1 child:", "2 children:"
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find("0x");
        if (listed && at != std::string::npos) {
            ids.push_back(line.substr(at, line.find(' ', at) - at));
            windows.push_back(geometry(ids.back()));
        }
        listed = listed || line.find(" child") != std::string::npos;
    }
    std::vector<bool> taken(windows.size());
    for (const Geometry& place : places) {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const bool fits = windows[i].width == place.width && windows[i].height == place.height;
            if (taken[i] || (!fits && places.size() > 1)) {
                continue;
            }
            taken[i] = true;
            if (!fits) {
                run({"xdotool", "windowsize", ids[i], std::to_string(place.width),
                     std::to_string(place.height)});
            }
            if (windows[i].x != place.x || windows[i].y != place.y) {
                run({"xdotool", "windowmove", ids[i], std::to_string(place.x),
                     std::to_string(place.y)});
            }
            break;
        }
    }
}

test_support::Finished DesktopSession::swaymsg(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "swaymsg");
    auto tool = start_desktop_client(std::move(arguments));
    const auto ending = tool->wait_for(10s);
    return test_support::Finished{ending, tool->standard_output(), tool->standard_error()};
}

std::optional<std::vector<std::optional<Geometry>>> DesktopSession::change_outputs(
    const OutputsNow& now, std::string& why_not) {
    const auto places = places_of(now);
    if (!desktop_.wayland) {
        set_outputs(now);
        places_ = places;
        return places;
    }
    if (desktop_.outputs != Desktop::Outputs::sway) {
        throw std::logic_error(std::string(desktop_.name) + "'s outputs are not changed here");
    }
    std::string commands;
    for (std::size_t i = 0; i < now.size(); ++i) {
        commands += commands.empty() ? "" : ", ";
        commands += "output " + output_name(i);
        if (!now[i]) {
            commands += " unplug";
            continue;
        }
        commands += " mode " + std::to_string(now[i]->width) + "x" +
                    std::to_string(now[i]->height) + " position " + std::to_string(places[i]->x) +
                    " 0 scale " + (std::ostringstream() << now[i]->scale).str();
    }
    const auto done = swaymsg({commands});
    if (done.out.find("Invalid output subcommand: unplug") != std::string::npos) {
        why_not = "this sway cannot unplug an output (sway 1.8 and later can)";
        return std::nullopt;
    }
    if (!done.ending || done.ending->exit_code != 0) {
        throw std::runtime_error("swaymsg " + commands + " failed: " + done.out + done.err);
    }
    place_output_windows(places);
    places_ = places;
    return places;
}

// The compositor made its output windows in the outputs' order, and the X server gave them ids
// in that order: each goes to the place of its output, at the size the compositor has made it.
void DesktopSession::place_output_windows(
    const std::vector<std::optional<Geometry>>& places) const {
    std::vector<unsigned long> ids;
    std::istringstream lines(run({"xwininfo", "-root", "-children"}).out);
    bool listed = false;  // past "1 child:", "2 children:"
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find("0x");
        if (listed && at != std::string::npos) {
            const std::string id = line.substr(at, line.find(' ', at) - at);
            // The backend's own windows that show nothing are not mapped.
            if (run({"xwininfo", "-id", id}).out.find("IsViewable") != std::string::npos) {
                ids.push_back(std::stoul(id, nullptr, 16));
            }
        }
        listed = listed || line.find(" child") != std::string::npos;
    }
    std::sort(ids.begin(), ids.end());
    std::size_t next = 0;
    for (const auto& place : places) {
        if (!place || next == ids.size()) {
            continue;  // unplugged: its window is gone
        }
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", ids[next++]);
        const bool placed = test_support::eventually(
            [&] {
                const Geometry now = geometry(id);
                if (now.width != place->width || now.height != place->height) {
                    return false;  // the compositor has not resized it yet
                }
                if (now.x != place->x || now.y != place->y) {
                    run({"xdotool", "windowmove", id, std::to_string(place->x),
                         std::to_string(place->y)});
                }
                return true;
            },
            10s);
        if (!placed) {
            throw std::runtime_error(std::string("the output window ") + id + " did not come to " +
                                     std::to_string(place->width) + " x " +
                                     std::to_string(place->height));
        }
    }
}

std::optional<Geometry> DesktopSession::compositor_window(pid_t owner) const {
    if (desktop_.outputs != Desktop::Outputs::sway) {
        return std::nullopt;
    }
    const std::string tree = swaymsg({"-t", "get_tree"}).out;
    const auto pid = tree.find("\"pid\": " + std::to_string(owner) + ",");
    if (pid == std::string::npos) {
        return std::nullopt;
    }
    // The view's own object, which holds "pid": back to the brace that opens it.
    int depth = 0;
    std::size_t start = pid;
    while (start > 0) {
        const char c = tree[--start];
        if (c == '}') {
            ++depth;
        } else if (c == '{' && depth-- == 0) {
            break;
        }
    }
    return json_rect(tree, start, "rect");
}

std::string DesktopSession::state() const {
    if (!running_) {
        return "no desktop";
    }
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
