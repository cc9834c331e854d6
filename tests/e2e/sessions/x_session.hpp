#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/sdl_fixtures.hpp"

namespace e2e {

// Pixels of a screenshot that are not black; -1 if no screenshot could be taken.
int lit_pixels(const std::vector<test_support::Rgba>& shot);
// Pixels that are neither black nor `picture`, the one colour of a test's pictures: anything of
// a desktop, a frame or a border; -1 if no screenshot could be taken.
int foreign_pixels(const std::vector<test_support::Rgba>& shot, test_support::Rgba picture);

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// Pixels of `where` on a screenshot `shot_width` wide that are not `colour`, the one colour of a
// window's inside: what covers that window; -1 if no screenshot could be taken.
int pixels_not(const std::vector<test_support::Rgba>& shot, int shot_width, const Geometry& where,
               test_support::Rgba colour);

// A monitor of a session: its mode, and the desktop's scale on it (a Wayland compositor's). The
// monitors of a session stand left to right, along the top of the screen.
struct Output {
    int width = 0;
    int height = 0;
    double scale = 1;  // 1.5 where it is 150 %
};

// Where each of `outputs` lies on the screen.
std::vector<Geometry> places_of(const std::vector<Output>& outputs);

// The outputs of a session as they are set while it runs: each off (none) or at its mode, those
// that are on left to right in their order, the first of them the primary one.
using OutputsNow = std::vector<std::optional<Output>>;
// Where each of them lies on the screen then; none for an output that is off.
std::vector<std::optional<Geometry>> places_of(const OutputsNow& outputs);

// Which SDL the program runs on: the one it was built against, or sdl2-compat over SDL 3 when
// the test's own PLATTERFALL_E2E_SDL is "compat:" (the machine's SDL 2 if it is sdl2-compat, else
// the stack that scripts/build-sdl3-compat builds). What follows the colon, NAME=value, is set in
// the test's environment first: ctest gives a test's property one variable only. Empty when that
// SDL is there; else why not.
std::optional<std::string> missing_sdl();
bool runs_on_compat();

// Points a program's library path at that SDL.
void use_configured_sdl(test_support::ChildProcess::Options& options);

// Makes a program run with `options` a Wayland client of the compositor at `socket`, with no way
// back to the X server.
void make_wayland_client(test_support::ChildProcess::Options& options, const std::string& socket);

// A private Xvfb on a display number of its own, stopped when this goes, with a private
// XDG_RUNTIME_DIR and a session bus of its own (dbus-daemon): everything started in the session is
// given the bus, so that no D-Bus library starts one of its own (libdbus's autolaunch), which
// would outlive the session. A bare bus starts no service: what asks for one (SDL 3, for the
// desktop portal's settings) is told at once that there is none. A desktop's bus starts the
// services installed, as a login session's does, and has the desktop portal running. Its screen
// may be `spare_width` pixels wider than what screenshots show, a place to keep the pointer out of
// sight.
//
// When the test's own PLATTERFALL_E2E_WINDOW_MANAGER is "settled", openbox runs from the start
// and has managed a window before any program starts; when it is "starting", openbox is started
// anew just before each program, which starts as soon as openbox has announced itself.
class XSession {
  public:
    enum class Bus { bare, desktop };

    XSession(int width, int height, int spare_width = 0, Bus bus = Bus::bare);
    // With several `outputs`, a real X server (Xorg, with its dummy video driver) with a RandR
    // output for each, the first the primary one; with one, an Xvfb of its size.
    XSession(const std::vector<Output>& outputs, Bus bus);
    virtual ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Empty when Xvfb, D-Bus, xdotool, ImageMagick's import or xmessage is missing; otherwise why
    // not.
    static std::optional<std::string> missing_tools();
    // The same for the real X server, its dummy driver and xrandr.
    static std::optional<std::string> missing_for_outputs();

    [[nodiscard]] const std::string& display() const { return display_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

    // Runs an X client (xdotool, import, ...) against this display to its end.
    test_support::Finished run(std::vector<std::string> argv) const;

    // Starts the program on this display: `command` is its path (or what runs it) and arguments.
    std::unique_ptr<test_support::ChildProcess> start_program(
        std::vector<std::string> command, const std::filesystem::path& working_directory) const;

    // How the program is run on this display: as it chooses its screen, or, when the test's own
    // PLATTERFALL_E2E_RENDER_DRIVER names a driver, with SDL_RENDER_DRIVER set to it.
    [[nodiscard]] virtual test_support::ChildProcess::Options program_options(
        const std::filesystem::path& working_directory) const;

    // The program's window is up and has drawn something other than black.
    [[nodiscard]] virtual bool shows_program() const;

    // Visible windows whose title is exactly `title`.
    [[nodiscard]] std::vector<std::string> windows_named(const std::string& title) const;
    // Of those, the ones that the process `owner` made (its _NET_WM_PID): a window manager may
    // give a window of its own a client's title (mutter 48 does to its frames).
    [[nodiscard]] std::vector<std::string> windows_named(const std::string& title,
                                                         pid_t owner) const;
    // Those, once there is exactly one, polled for up to 10 s: a window that is mapped anew (the
    // last resort's) is not visible for a moment, and a window manager that is starting
    // (herbstluftwm) makes and drops windows of its own. What was last found if never one.
    [[nodiscard]] std::vector<std::string> one_window_named(const std::string& title,
                                                            pid_t owner) const;
    // Where `window`'s inside is on the screen, whatever frame holds it, and its size.
    [[nodiscard]] Geometry geometry(const std::string& window) const;
    [[nodiscard]] std::string title(const std::string& window) const;

    // The screen but for its spare columns, row by row; empty if none could be taken within
    // `limit`.
    [[nodiscard]] std::vector<test_support::Rgba> screenshot(
        std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

    void key(const std::string& keys) const;

    // Starts an X client (xmessage, ...) on this display, in the background.
    [[nodiscard]] std::unique_ptr<test_support::ChildProcess> start_client(
        std::vector<std::string> argv) const;

    // On the real X server of several outputs: sets them to `now` with RandR, in one change, as
    // a monitor is unplugged, switched off or set to another mode; the screen is then as large as
    // they are.
    void set_outputs(const OutputsNow& now);

  protected:
    // For a client of the session: its display and its bus.
    [[nodiscard]] test_support::ChildProcess::Options client_options() const;
    [[nodiscard]] const std::filesystem::path& runtime_directory() const {
        return runtime_directory_.path();
    }
    [[nodiscard]] const std::string& bus_address() const { return bus_address_; }

  private:
    void start_server(std::vector<std::string> argv, const std::string& name);
    void lay_out_outputs(const std::vector<Output>& outputs) const;
    void start_bus(Bus kind);
    void start_window_manager() const;
    [[nodiscard]] std::string window_manager_check() const;

    test_support::TempDir runtime_directory_;
    std::unique_ptr<test_support::ChildProcess> server_;
    std::unique_ptr<test_support::ChildProcess> bus_;
    std::string bus_address_;
    mutable std::unique_ptr<test_support::ChildProcess> window_manager_;
    std::string window_manager_kind_;
    std::string display_;
    int width_;
    int height_;
    int spare_width_;
};

}  // namespace e2e
