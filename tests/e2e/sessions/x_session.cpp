/*
 * Sets up a private X session for one test: an X server on its own display number, then a D-Bus
 * daemon and, where configured, openbox. Tests then start programs in it, look up their windows,
 * read the screen's pixels and send keys. The server has to come first, because client_options()
 * hands its display number to everything started later, and it adds the bus address only once
 * start_bus() has set it. Queries mostly go through run(), which starts a command line tool with a
 * time limit and leaves the caller to parse its output. The free functions choose the SDL to load,
 * place outputs side by side and count pixels in screenshots.
 */
#include "e2e/sessions/x_session.hpp"

#if defined(PLATTERFALL_SANITIZED) && defined(__linux__)
#include <link.h>
#define PLATTERFALL_PRELOAD_GL_DRIVER
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

#ifdef PLATTERFALL_PRELOAD_GL_DRIVER
// Gives the path of the first library loaded in this process whose path contains `part`, or an
// empty string. One string serves both ways through the callback's data pointer: it holds the part
// to look for until a match overwrites it with the full path, and returning 1 ends the walk. A
// string still equal to `part` afterwards therefore means that nothing matched.
std::string loaded_library(const std::string& part) {
    std::string found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& wanted = *static_cast<std::string*>(data);
            const std::string name = info->dlpi_name == nullptr ? "" : info->dlpi_name;
            if (name.find(wanted) != std::string::npos) {
                wanted = name;
                return 1;
            }
            return 0;
        },
        &(found = part));
    return found == part ? std::string{} : found;
}

// SDL unloads Mesa's software GL driver at shutdown, and the driver leaves a few blocks behind;
// unloaded, it can't be named in a suppression. Preloading keeps it mapped to the end, so the
// suppression file can match it. The sanitizer runtime has to stay first in the list.
std::string keep_gl_driver_loaded() {
    // Without a shared sanitizer runtime in this process there is nothing to put first in the
    // list, so nothing is preloaded.
    const std::string runtime = loaded_library("libasan.so");
    if (runtime.empty()) {
        return {};
    }
    std::error_code error;
    // Looks one level below /usr/lib, where multiarch systems keep a folder per architecture, and
    // takes the first driver found. With the error code passed in, an unreadable /usr/lib gives an
    // empty walk instead of an exception.
    for (const auto& folder : fs::directory_iterator("/usr/lib", error)) {
        const auto driver = folder.path() / "dri" / "swrast_dri.so";
        if (fs::exists(driver, error)) {
            return runtime + ":" + driver.string();
        }
    }
    return {};
}
#endif

// The prefix alone selects the lane; a NAME=VALUE after it is optional.
constexpr std::string_view COMPAT = "compat:";

}  // namespace

bool runs_on_compat() {
    const char* sdl = std::getenv("PLATTERFALL_E2E_SDL");
    return sdl != nullptr && std::string_view{sdl}.substr(0, COMPAT.size()) == COMPAT;
}

namespace {

// The compatibility lane's own setting, set before any test reads it.
[[maybe_unused]] const bool lane_set = [] {
    if (runs_on_compat()) {
        const std::string setting =
            std::string(std::getenv("PLATTERFALL_E2E_SDL")).substr(COMPAT.size());
        // Splits at the first '=' only, so "compat:A=b=c" sets A to "b=c", and a bare "compat:"
        // sets nothing. The last argument of setenv makes it replace a value that is already
        // there.
        if (const auto eq = setting.find('='); eq != std::string::npos) {
            setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
        }
    }
    return true;
}();

}  // namespace

// Outside the compatibility lane nothing can be missing. Inside it, the answer depends on the
// build: either SDL 2 is sdl2-compat already, or the library directory has to hold SDL 3.
std::optional<std::string> missing_sdl() {
    if (!runs_on_compat()) {
        return std::nullopt;
    }
#ifdef PLATTERFALL_SDL2_IS_COMPAT
    return std::nullopt;  // the SDL 2 the program was built against is sdl2-compat already
#else
    if (!fs::exists(fs::path(PLATTERFALL_COMPAT_LIBRARY_DIR) / "libSDL3.so.0")) {
        return std::string("no sdl2-compat over SDL 3: this SDL 2 is not one, and ") +
               PLATTERFALL_COMPAT_LIBRARY_DIR + " holds no build (scripts/build-sdl3-compat)";
    }
    return std::nullopt;
#endif
}

void use_configured_sdl(test_support::ChildProcess::Options& options) {
#ifndef PLATTERFALL_SDL2_IS_COMPAT
    if (runs_on_compat()) {
        // The dynamic loader searches this directory before the system's own, so the program loads
        // the SDL found there without being rebuilt. The value replaces an LD_LIBRARY_PATH already
        // in the options; it does not extend it.
        options.set_environment["LD_LIBRARY_PATH"] = PLATTERFALL_COMPAT_LIBRARY_DIR;
    }
#else
    (void)options;
#endif
}

void make_wayland_client(test_support::ChildProcess::Options& options, const std::string& socket) {
    // DISPLAY has to go from both sides: erased here so that the options no longer set it, and
    // listed as unset below so that the test's own DISPLAY does not reach the program. With either
    // left, the program could still find an X server.
    options.set_environment.erase("DISPLAY");
    options.unset_environment.emplace_back("DISPLAY");
    // XSession::program_options() has put this name and WAYLAND_DISPLAY in unset_environment, so
    // they reach the program only if ChildProcess lets set_environment win over it.
    // SDL_RENDER_DRIVER depends on the same order.
    options.set_environment["SDL_VIDEODRIVER"] = "wayland";
    options.set_environment["WAYLAND_DISPLAY"] = socket;
#ifdef PLATTERFALL_SANITIZED
    // SDL 2.26's Wayland video and Mesa's EGL, unloaded before the end and so not nameable in a
    // suppression, leave a few blocks behind at exit. Leaks are looked for in the X runs, on the
    // same code of the program's own; here the rest of the sanitizers' checks run.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Appended rather than put in front, because the last setting of a flag wins: detect_leaks=0
    // holds even if the inherited options turn leak detection on, and their other flags stay.
    options.set_environment["ASAN_OPTIONS"] =
        std::string(asan == nullptr ? "" : asan) + ":detect_leaks=0";
#endif
}

// Counts the pixels that are not pure black, whatever their alpha. An empty shot gives -1, so that
// a failed screenshot is not mistaken for a black screen, which gives 0.
int lit_pixels(const std::vector<test_support::Rgba>& shot) {
    int lit = 0;
    for (const auto& p : shot) {
        lit += p.r != 0 || p.g != 0 || p.b != 0 ? 1 : 0;
    }
    return shot.empty() ? -1 : lit;
}

int foreign_pixels(const std::vector<test_support::Rgba>& shot, test_support::Rgba picture) {
    // Alpha is 255 because screenshot() gives every pixel that alpha.
    constexpr test_support::Rgba BLACK{0, 0, 0, 255};
    int foreign = 0;
    for (const auto& p : shot) {
        foreign += p != BLACK && p != picture ? 1 : 0;
    }
    return shot.empty() ? -1 : foreign;
}

// Counts the pixels inside `where` that differ from `colour`, or gives -1 for an empty shot.
// `shot_width` has to be the width the shot was taken at, since the height and every pixel's index
// are worked out from it.
int pixels_not(const std::vector<test_support::Rgba>& shot, int shot_width, const Geometry& where,
               test_support::Rgba colour) {
    if (shot.empty()) {
        return -1;
    }
    const int shot_height = static_cast<int>(shot.size()) / shot_width;
    int other = 0;
    // The rectangle is clipped to the shot: with x = -5 and width = 10, columns 0 to 4 are looked
    // at. A rectangle wholly outside gives 0, the same as a perfect match.
    for (int y = std::max(where.y, 0); y < std::min(where.y + where.height, shot_height); ++y) {
        for (int x = std::max(where.x, 0); x < std::min(where.x + where.width, shot_width); ++x) {
            other += shot[static_cast<std::size_t>(y * shot_width + x)] != colour ? 1 : 0;
        }
    }
    return other;
}

std::optional<std::string> XSession::missing_tools() {
    std::vector<const char*> tools{"Xvfb",   "dbus-daemon", "dbus-send", "xdotool",
                                   "import", "xmessage",    "xprop",     "xwininfo"};
    // Any value of the variable makes openbox necessary, even one that no session acts on.
    if (std::getenv("PLATTERFALL_E2E_WINDOW_MANAGER") != nullptr) {
        tools.push_back("openbox");
    }
    for (const char* tool : tools) {
        if (!test_support::find_program(tool)) {
            return std::string(tool) + " is not installed";
        }
    }
    return missing_sdl();
}

// Puts the outputs in one row with their tops at y = 0: 800x600 and 640x480 land at x = 0 and x =
// 800.
std::vector<Geometry> places_of(const std::vector<Output>& outputs) {
    std::vector<Geometry> places;
    int x = 0;
    for (const Output& output : outputs) {
        places.push_back(Geometry{x, 0, output.width, output.height});
        x += output.width;
    }
    return places;
}

std::vector<std::optional<Geometry>> places_of(const OutputsNow& outputs) {
    std::vector<std::optional<Geometry>> places;
    int x = 0;
    for (const std::optional<Output>& output : outputs) {
        if (!output) {
            // An output that is off keeps its index in the result but takes up no width: with 800
            // wide, off, 640 wide, the third is at x = 800.
            places.emplace_back();
            continue;
        }
        places.emplace_back(Geometry{x, 0, output->width, output->height});
        x += output->width;
    }
    return places;
}

// Sessions with several outputs need all that a plain one does, and also Xorg with its dummy
// driver. The driver is a module, not a program, so it is looked for in the usual module
// directories.
std::optional<std::string> XSession::missing_for_outputs() {
    if (auto missing = missing_tools()) {
        return missing;
    }
    for (const char* tool : {"Xorg", "xrandr"}) {
        if (!test_support::find_program(tool)) {
            return std::string(tool) + " is not installed";
        }
    }
    for (const char* modules : {"/usr/lib/xorg/modules", "/usr/lib64/xorg/modules"}) {
        if (fs::exists(fs::path(modules) / "drivers" / "dummy_drv.so")) {
            return std::nullopt;
        }
    }
    return std::string("Xorg's dummy video driver is not installed");
}

// The X server takes the first display number that is free and writes it once it accepts
// clients: no other session's server is ever taken for this one's.
void XSession::start_server(std::vector<std::string> argv, const std::string& name) {
    // The display number goes to standard output, descriptor 1, where it is read back below.
    // Without -noreset the server would reset whenever its last client left, and the short-lived
    // tools that run() starts would be enough to cause that.
    argv.insert(argv.end(), {"-displayfd", "1", "-nolisten", "tcp", "-noreset"});
    server_ = std::make_unique<test_support::ChildProcess>(std::move(argv),
                                                           test_support::ChildProcess::Options{});
    const bool ready = test_support::eventually(
        [&] {
            // A server that has died also ends the wait, so that its error is reported at once and
            // not after 10 s. The newline shows that the number is complete: a "1" read early from
            // "12" is not taken for the display.
            return !server_->running() ||
                   server_->standard_output().find('\n') != std::string::npos;
        },
        10s);
    if (!ready || !server_->running()) {
        throw std::runtime_error("could not start " + name + ": " + server_->standard_error());
    }
    const std::string written = server_->standard_output();
    // "99\n" becomes ":99".
    display_ = ":" + written.substr(0, written.find('\n'));
    // Owner-only access is what XDG_RUNTIME_DIR calls for, and this directory is passed on as
    // that.
    fs::permissions(runtime_directory_.path(), fs::perms::owner_all, fs::perm_options::replace);
}

// `width` and `height` are the area that tests see; the spare columns lie to its right and
// screenshot() cuts them off. With 800 and 64, the server's screen is 864 wide.
XSession::XSession(int width, int height, int spare_width, Bus bus)
    : width_(width), height_(height), spare_width_(spare_width) {
    start_server({"Xvfb", "-screen", "0",
                  std::to_string(width + spare_width) + "x" + std::to_string(height) + "x24"},
                 "Xvfb");
    start_bus(bus);
    if (const char* manager = std::getenv("PLATTERFALL_E2E_WINDOW_MANAGER")) {
        window_manager_kind_ = manager;
    }
    // Only "settled" starts openbox here. "starting" is left to start_program(), which needs
    // openbox to be still coming up when the program starts.
    if (window_manager_kind_ == "settled") {
        start_window_manager();
        // Settled: it has managed a window, and let it go again. While it is starting it
        // may lose the probe's map request too, so an unmanaged probe is made anew.
        std::unique_ptr<test_support::ChildProcess> probe;
        auto probe_started = std::chrono::steady_clock::now();
        const bool managed = test_support::eventually(
            [&] {
                const auto now = std::chrono::steady_clock::now();
                if (!probe || now - probe_started > 2s) {
                    probe = start_client({"xmessage", "-title", "probe", "probe"});
                    probe_started = now;
                }
                const auto list = run({"xprop", "-root", "_NET_CLIENT_LIST"});
                // The property lists the managed windows by their hexadecimal ids, so "0x" appears
                // once the probe is among them.
                return list.out.find("0x") != std::string::npos;
            },
            20s);
        probe.reset();
        if (!managed) {
            throw std::runtime_error("openbox managed no window");
        }
    }
}

XSession::XSession(const std::vector<Output>& outputs, Bus bus) : spare_width_(0) {
    width_ = 0;
    height_ = 0;
    for (const Output& output : outputs) {
        // The outputs stand side by side, so widths add up while the tallest sets the height:
        // 800x600 and 640x480 need 1440x600.
        width_ += output.width;
        height_ = std::max(height_, output.height);
    }
    // A single output needs no RandR layout, so Xvfb is enough and the Xorg dummy driver is not
    // needed.
    if (outputs.size() < 2) {
        start_server({"Xvfb", "-screen", "0",
                      std::to_string(width_) + "x" + std::to_string(height_) + "x24"},
                     "Xvfb");
        start_bus(bus);
        return;
    }
    // A screen large enough for every output side by side; no input device, no console.
    const fs::path config = runtime_directory_.path() / "xorg.conf";
    std::ostringstream text;
    // VideoRam is in KiB: four bytes for each pixel plus 4096 to spare. For 1440x600 that is 3375
    // + 4096 = 7471.
    text << "Section \"Device\"\n  Identifier \"dummy\"\n  Driver \"dummy\"\n"
         << "  VideoRam " << width_ * height_ * 4 / 1024 + 4096 << "\nEndSection\n"
         << "Section \"Monitor\"\n  Identifier \"monitor\"\n  HorizSync 5.0-1000.0\n"
         << "  VertRefresh 5.0-200.0\nEndSection\n"
         << "Section \"Screen\"\n  Identifier \"screen\"\n  Device \"dummy\"\n"
         << "  Monitor \"monitor\"\n  DefaultDepth 24\n  SubSection \"Display\"\n"
         << "    Depth 24\n    Virtual " << width_ << " " << height_
         << "\n  EndSubSection\nEndSection\n"
         << "Section \"ServerFlags\"\n  Option \"AutoAddDevices\" \"false\"\n"
         << "  Option \"AutoEnableDevices\" \"false\"\nEndSection\n";
    test_support::write_file(config, text.str());
    start_server({"Xorg", "-config", config.string(), "-logfile",
                  (runtime_directory_.path() / "xorg.log").string()},
                 "Xorg");
    // xrandr needs only the display, so it can run before the bus is there; client_options()
    // leaves the bus address out until then.
    lay_out_outputs(outputs);
    start_bus(bus);
}

// DUMMY0, DUMMY1, ... at the outputs' modes, left to right, the first the primary.
void XSession::lay_out_outputs(const std::vector<Output>& outputs) const {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::string name = "DUMMY" + std::to_string(i);
        const std::string mode =
            std::to_string(outputs[i].width) + "x" + std::to_string(outputs[i].height);
        std::vector<std::string> output{"xrandr", "--output", name, "--mode", mode};
        if (i == 0) {
            output.emplace_back("--primary");
        } else {
            output.insert(output.end(), {"--right-of", "DUMMY" + std::to_string(i - 1)});
            // The result is not looked at; the exit code of the --output call below decides
            // whether the mode could be set.
            run({"xrandr", "--addmode", name, mode});
        }
        const auto set = run(output);
        // No `ending` means that xrandr did not finish within the limit of run(), which counts as
        // a failure too.
        if (!set.ending || set.ending->exit_code != 0) {
            throw std::runtime_error("xrandr could not set " + name + " to " + mode + ": " +
                                     set.err);
        }
    }
    // screenshot() turns down an image of any size but width_ by height_, so the screen is set to
    // exactly that.
    run({"xrandr", "--fb", std::to_string(width_) + "x" + std::to_string(height_)});
}

// Gathers the new state of every output into one xrandr call, so that modes, positions and screen
// size change together. Index i stands for DUMMYi, as in lay_out_outputs().
void XSession::set_outputs(const OutputsNow& now) {
    std::vector<std::string> change{"xrandr"};
    bool primary = false;
    int width = 0;
    int height = 0;
    const auto places = places_of(now);
    for (std::size_t i = 0; i < now.size(); ++i) {
        const std::string name = "DUMMY" + std::to_string(i);
        if (!now[i]) {
            change.insert(change.end(), {"--output", name, "--off"});
            continue;
        }
        const std::string mode =
            std::to_string(now[i]->width) + "x" + std::to_string(now[i]->height);
        run({"xrandr", "--addmode", name, mode});  // refused where the output has it already
        change.insert(change.end(), {"--output", name, "--mode", mode, "--pos",
                                     std::to_string(places[i]->x) + "x0"});
        // The first output that is on becomes the primary: DUMMY1 if DUMMY0 is off.
        if (!primary) {
            change.emplace_back("--primary");
            primary = true;
        }
        // Assigned, not added, because places_of() has already summed the widths to the left: 800
        // wide, off, 640 wide gives 800 and then 800 + 640 = 1440.
        width = places[i]->x + now[i]->width;
        height = std::max(height, now[i]->height);
    }
    change.insert(change.end(), {"--fb", std::to_string(width) + "x" + std::to_string(height)});
    const auto set = run(change);
    if (!set.ending || set.ending->exit_code != 0) {
        throw std::runtime_error("xrandr could not change the outputs: " + set.err);
    }
    // Updated only after xrandr has succeeded, as screenshot() works out the expected image size
    // from these.
    width_ = width;
    height_ = height;
}

// The session's bus, in its runtime directory; it ends with the session. No client of the
// session is started before it, so none finds the bus address missing.
void XSession::start_bus(Bus kind) {
    const fs::path socket = runtime_directory_.path() / "bus";
    const std::string address = "unix:path=" + socket.string();
    const std::string configuration =
        kind == Bus::bare ? std::string("--config-file=") + PLATTERFALL_BARE_BUS : "--session";
    // What the services it starts keep (the desktop portal's documents, mounted on the runtime
    // directory, and its permissions) is the session's own, not that of every session at once.
    auto options = client_options();
    const fs::path home = runtime_directory_.path() / "home";
    fs::create_directories(home);
    options.set_environment["HOME"] = home.string();
    options.set_environment["XDG_RUNTIME_DIR"] = runtime_directory_.path().string();
    bus_ = std::make_unique<test_support::ChildProcess>(
        std::vector<std::string>{"dbus-daemon", configuration, "--nofork", "--nopidfile",
                                 "--address=" + address},
        options);
    // The socket's appearance shows that the daemon is listening; a daemon that has ended stops
    // the wait early.
    if (!test_support::eventually([&] { return !bus_->running() || fs::exists(socket); }, 10s) ||
        !bus_->running()) {
        throw std::runtime_error("dbus-daemon did not start: " + bus_->standard_error());
    }
    // Set only once the daemon is up. From here on client_options() passes the address on, and the
    // dbus-send below relies on that.
    bus_address_ = address;
    if (kind == Bus::bare) {
        return;
    }
    // A login session has its desktop portal running before the user starts anything; on a
    // fresh bus, SDL 3 would start it and wait for it, up to D-Bus's 25 s on Wayland. Where no
    // portal is installed, this is refused at once.
    test_support::run_to_end(
        {"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.portal.Desktop",
         "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings.Read",
         "string:org.freedesktop.appearance", "string:color-scheme"},
        client_options(), 30s);
}

// The window that the running window manager has named in _NET_SUPPORTING_WM_CHECK, if any.
std::string XSession::window_manager_check() const {
    const auto check = run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
    // For "window id # 0x200003" this gives "0x200003" and the line's end, which does no harm as
    // the result is only compared. If the property is not set there is no "# ", and the result is
    // empty.
    const auto at = check.out.find("# ");
    return at == std::string::npos ? std::string{} : check.out.substr(at + 2);
}

// Starts openbox anew and returns as soon as it has announced itself, which it does well before
// it has settled.
void XSession::start_window_manager() const {
    if (window_manager_) {
        window_manager_->stop(5s);
    }
    // Read after the old openbox has stopped, since the property can go on naming its window. Only
    // a value that differs from this one counts as the new openbox announcing itself.
    const std::string before = window_manager_check();
    auto options = client_options();
    options.set_environment["HOME"] = runtime_directory_.path().string();  // no user's rc.xml
    window_manager_ = std::make_unique<test_support::ChildProcess>(
        std::vector<std::string>{"openbox", "--sm-disable"}, options);
    const bool announced = test_support::eventually(
        [&] {
            const auto now = window_manager_check();
            return !window_manager_->running() || (!now.empty() && now != before);
        },
        20s);
    if (!announced || !window_manager_->running()) {
        throw std::runtime_error("openbox did not start: " + window_manager_->standard_error());
    }
}

// Stops things in the reverse of the order they were started in, the server last because the
// others may still be using it. window_manager_ is empty unless openbox was started. A derived
// session's destructor runs before this one, so weston is stopped while its X server is still up.
XSession::~XSession() {
    if (window_manager_) {
        window_manager_->stop(5s);
    }
    if (bus_) {
        bus_->stop(5s);
    }
    if (server_) {
        server_->stop(5s);
    }
}

// Built anew for each call, so a client gets the display and bus address as they stand at that
// moment.
test_support::ChildProcess::Options XSession::client_options() const {
    test_support::ChildProcess::Options options;
    options.set_environment["DISPLAY"] = display_;
    if (!bus_address_.empty()) {
        options.set_environment["DBUS_SESSION_BUS_ADDRESS"] = bus_address_;
    }
    return options;
}

test_support::Finished XSession::run(std::vector<std::string> argv) const {
    return test_support::run_to_end(std::move(argv), client_options(), 20s);
}

std::unique_ptr<test_support::ChildProcess> XSession::start_program(
    std::vector<std::string> command, const fs::path& working_directory) const {
    // openbox is started anew right before the program, so that the program opens its window while
    // openbox may still be settling.
    if (window_manager_kind_ == "starting") {
        start_window_manager();
    }
    // program_options() is virtual: in a WestonSession this starts the program as a Wayland
    // client.
    return std::make_unique<test_support::ChildProcess>(std::move(command),
                                                        program_options(working_directory));
}

test_support::ChildProcess::Options XSession::program_options(
    const fs::path& working_directory) const {
    test_support::ChildProcess::Options options;
    options.working_directory = working_directory;
    options.set_environment["DISPLAY"] = display_;
    options.set_environment["XDG_RUNTIME_DIR"] = runtime_directory_.path().string();
    options.set_environment["DBUS_SESSION_BUS_ADDRESS"] = bus_address_;
    // Keeps the developer's own settings out of the program; the renderer is set again below if
    // the suite names one.
    options.unset_environment = {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "SDL_RENDER_DRIVER"};
    use_configured_sdl(options);
    // The suite runs once as the program chooses, and once more on a renderer named here.
    if (const char* driver = std::getenv("PLATTERFALL_E2E_RENDER_DRIVER"); driver != nullptr) {
        options.set_environment["SDL_RENDER_DRIVER"] = driver;
    }
#ifdef PLATTERFALL_PRELOAD_GL_DRIVER
    if (const auto preload = keep_gl_driver_loaded(); !preload.empty()) {
        options.set_environment["LD_PRELOAD"] = preload;
    }
#endif
    return options;
}

bool XSession::shows_program() const {
    // Needs both: a visible window may not have drawn yet, and lit pixels alone could come from
    // another client. A failed screenshot counts as -1 and so as not shown.
    return !windows_named("Platterfall").empty() && lit_pixels(screenshot()) > 0;
}

namespace {

// xdotool prints one window id per line and nothing if none matches, which gives an empty list.
std::vector<std::string> window_ids(const std::string& listed) {
    std::vector<std::string> ids;
    std::istringstream lines(listed);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            ids.push_back(line);
        }
    }
    return ids;
}

}  // namespace

std::vector<std::string> XSession::windows_named(const std::string& title) const {
    // xdotool takes the name as a regular expression. The anchors make it match the whole title,
    // so "Platterfall" does not find "Platterfall 2"; special characters in `title` keep their
    // meaning as a pattern.
    return window_ids(run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}).out);
}

std::vector<std::string> XSession::windows_named(const std::string& title, pid_t owner) const {
    // Without --all, xdotool would accept windows that meet just one of the conditions, such as
    // another process's window of the same title.
    return window_ids(run({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                           std::to_string(owner), "--name", "^" + title + "$"})
                          .out);
}

// Waits up to 10 s for exactly one match, then returns the last list seen. After a timeout that
// list may be empty or hold several windows, so callers have to check its size.
std::vector<std::string> XSession::one_window_named(const std::string& title, pid_t owner) const {
    std::vector<std::string> windows;
    test_support::eventually([&] { return (windows = windows_named(title, owner)).size() == 1; },
                             10s);
    return windows;
}

Geometry XSession::geometry(const std::string& window) const {
    // Where it is on the screen, whatever frame holds it (xdotool adds the place in the frame).
    const auto info = run({"xwininfo", "-id", window});
    Geometry result;
    // Kept aside until all lines are read, so the order in which xwininfo prints them does not
    // matter. A corner at 100 with a border of 2 gives x = 102.
    int border = 0;
    std::istringstream lines(info.out);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        // Drops the indent and compares from the start of the name, so that "Border width" is not
        // taken for "Width".
        const std::string name = line.substr(line.find_first_not_of(' '), colon);
        const int value = std::atoi(line.c_str() + colon + 1);
        if (name.starts_with("Absolute upper-left X"))
            result.x = value;
        if (name.starts_with("Absolute upper-left Y"))
            result.y = value;
        if (name.starts_with("Width"))
            result.width = value;
        if (name.starts_with("Height"))
            result.height = value;
        if (name.starts_with("Border width"))
            border = value;
    }
    // xwininfo's corner is the border's: the window's inside starts that much further in.
    result.x += border;
    result.y += border;
    return result;
}

std::string XSession::title(const std::string& window) const {
    auto name = run({"xdotool", "getwindowname", window}).out;
    while (!name.empty() && name.back() == '\n') {
        name.pop_back();
    }
    return name;
}

// Reads the whole root window as raw RGB, three bytes a pixel, and returns the session's own area
// row by row, without the spare columns. The result is empty if the image could not be had in
// time.
std::vector<test_support::Rgba> XSession::screenshot(std::chrono::milliseconds limit) const {
    const auto shot = test_support::run_to_end(
        {"import", "-window", "root", "-depth", "8", "rgb:-"}, client_options(), limit);
    std::vector<test_support::Rgba> pixels;
    const auto& raw = shot.out;
    const auto row_bytes = static_cast<std::size_t>((width_ + spare_width_) * 3);
    // A failed, cut off or wrongly sized image shows here as a wrong byte count. For 800x600 with
    // 64 spare columns, 864 * 3 * 600 = 1555200 bytes are expected.
    if (raw.size() != row_bytes * static_cast<std::size_t>(height_)) {
        return pixels;
    }
    pixels.reserve(static_cast<std::size_t>(width_ * height_));
    for (std::size_t row = 0; row < raw.size(); row += row_bytes) {
        // Stops before the spare columns: with those sizes, 2400 of each row's 2592 bytes are
        // used.
        for (std::size_t i = row; i < row + static_cast<std::size_t>(width_ * 3); i += 3) {
            pixels.push_back({static_cast<Uint8>(raw[i]), static_cast<Uint8>(raw[i + 1]),
                              static_cast<Uint8>(raw[i + 2]), 255});
        }
    }
    return pixels;
}

void XSession::key(const std::string& keys) const {
    // With no window named, xdotool sends the keys as if typed, so they go to whatever has the
    // focus.
    run({"xdotool", "key", keys});
}

// For helper clients rather than the program under test: they get only the display and the bus
// address, none of the SDL settings of program_options(). The caller owns the process.
std::unique_ptr<test_support::ChildProcess> XSession::start_client(
    std::vector<std::string> argv) const {
    return std::make_unique<test_support::ChildProcess>(std::move(argv), client_options());
}

}  // namespace e2e
