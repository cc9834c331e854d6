#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/sessions/x_session.hpp"

namespace e2e {

// A desktop as people run it, started in a private Xvfb: an X11 window manager, or a Wayland
// compositor drawing in software (pixman) into a window of the Xvfb, where screenshots and
// xdotool reach it as on X11. Each has the session's bus, and a home of its own, so that it starts
// with its default configuration.
struct Desktop {
    const char* name;
    bool wayland;
    // "{config}" stands for the compositor's configuration file, "{display}" for the X display it
    // is nested in, "{width}" and "{height}" for the screen's size.
    std::vector<std::string> command;
    const char* passing_window =
        nullptr;               // shown for a while after the start (a banner): gone first
    double scale = 1;          // of a configured compositor's output
    bool refuses_root = true;  // a wlroots compositor's: as root it runs as nobody
    std::map<std::string, std::string> environment{};  // the compositor's own settings
    // The class of a window it starts for good a while after it has settled (a panel, from its
    // autostart): there first, as it is whenever a person starts a program.
    const char* panel_class = nullptr;
    // What the desktop needs beside itself to come up as its users have it, which may be missing
    // where it came without the packages it only recommends: a program, or a font of the X
    // server's (an XLFD pattern), for `part` of it (its panel, its wallpaper); `why` says what it
    // is to that part. A session whose desktop lacks one fails at once, saying so.
    struct Need {
        enum class Kind { program, font } kind;
        const char* name;
        const char* part;
        const char* why;
    };
    std::vector<Need> needs{};
    // How a Wayland compositor is told of its outputs (their modes, places and scales): in a
    // configuration file of sway's kind, or of weston's; cage and kwin take one output.
    enum class Outputs { one, sway, weston } outputs = Outputs::one;
    const char* focus_tool = nullptr;  // that moves the keyboard focus to an output ("i3-msg")
};

// No window manager at all, on a plain X server.
const Desktop& no_window_manager();

// weston, as a desktop of its own, with its panel left out.
const Desktop& weston();

// sway with its output at scale 2, where a program may draw more pixels than the output has
// logical units (SDL 3 does).
const Desktop& scaled_sway();

// sway with its output at 150 %, a scale that is not a whole number.
const Desktop& fractionally_scaled_sway();

// openbox as a desktop of its own (the lanes of the plain X server start it themselves).
const Desktop& openbox();

std::ostream& operator<<(std::ostream& out, const Desktop& desktop);

// twm, fvwm, fluxbox, i3, xfwm4, mutter, kwin, ratpoison, awesome and herbstluftwm on X11; sway,
// cage and kwin on Wayland.
const std::vector<Desktop>& desktops();

// The one of those named `name`.
const Desktop& desktop_named(std::string_view name);

// `program` itself, or, where it carries file capabilities (Debian gives slock and kwin_wayland
// some), a copy without them in `folder`, which anyone may run: a kernel may refuse such a file
// at exec (this machine's does), and they are not needed to run it in a test.
std::string runnable(const std::string& program, const std::filesystem::path& folder);

class DesktopSession final : public XSession {
  public:
    // The colour of the desktop's own background, where nothing else is drawn over it.
    static constexpr test_support::Rgba BACKGROUND{58, 110, 165, 255};

    // Returns once the desktop has settled: it holds the root window's redirection and has
    // managed a window (X11), or its output covers the Xvfb (Wayland).
    DesktopSession(const Desktop& desktop, int width, int height);
    // The same with several outputs, left to right: on X11 a real X server's RandR outputs, the
    // first the primary one; a Wayland compositor's outputs are windows side by side on the Xvfb,
    // which is large enough for `room` side by side as well, the outputs they may be set to later.
    DesktopSession(const Desktop& desktop, const std::vector<Output>& outputs,
                   const std::vector<Output>& room = {});
    ~DesktopSession() override;

    // Empty when everything the session and `desktop` need is there; otherwise what is missing.
    static std::optional<std::string> missing_tools(const Desktop& desktop, int outputs = 1);

    [[nodiscard]] bool on_wayland() const { return desktop_.wayland; }
    [[nodiscard]] const std::vector<Output>& outputs() const { return outputs_; }

    // Gives output `index` the keyboard focus, as a person does who looks at it: the pointer goes
    // there, and the desktop's own tool focuses it, where it has one. The output as it is now,
    // after change_outputs too.
    void focus_output(std::size_t index) const;

    // Sets the outputs to `now` while the desktop runs, as a person does who unplugs a monitor,
    // switches it off or sets its mode or scale: on X11 with RandR (set_outputs); on sway with its
    // own commands, an output that goes unplugged, and its output windows then moved to their
    // new places on the Xvfb. Returns where each lies then; nothing where the desktop cannot do
    // it (an output unplugged, before sway 1.8), and why in `why_not`.
    std::optional<std::vector<std::optional<Geometry>>> change_outputs(const OutputsNow& now,
                                                                       std::string& why_not);

    // sway's idea of the window of the process `owner`, in its logical units: its tree's rect, the
    // place and size it gives it, which for a floating full-screen window is the window's own
    // extent. Nothing where there is no such window, or the desktop is not sway.
    [[nodiscard]] std::optional<Geometry> compositor_window(pid_t owner) const;

    // For a failure's message: whether the desktop still runs, and what it wrote if it ended.
    [[nodiscard]] std::string state() const;

    [[nodiscard]] test_support::ChildProcess::Options program_options(
        const std::filesystem::path& working_directory) const override;

    // Starts a program of the desktop's own (a screen locker, say) as the desktop's user runs
    // it: an X client, or a Wayland client of the compositor, as the compositor's user.
    [[nodiscard]] std::unique_ptr<test_support::ChildProcess> start_desktop_client(
        std::vector<std::string> argv) const;

  private:
    void start_x11_desktop();
    [[nodiscard]] std::optional<std::string> missing_need() const;
    void start_compositor();
    void write_compositor_config() const;
    void arrange_output_windows() const;
    void place_output_windows(const std::vector<std::optional<Geometry>>& places) const;
    [[nodiscard]] test_support::Finished swaymsg(std::vector<std::string> arguments) const;
    [[nodiscard]] std::string output_name(std::size_t index) const;
    [[nodiscard]] std::vector<std::string> desktop_command() const;
    [[nodiscard]] std::vector<std::string> as_the_desktops_user(
        std::vector<std::string> command) const;
    [[nodiscard]] std::filesystem::path compositor_config() const {
        return home_.path() / "compositor.conf";
    }

    Desktop desktop_;
    std::vector<Output> outputs_;
    std::vector<std::optional<Geometry>> places_;  // of the outputs now
    test_support::TempDir home_;
    test_support::TempDir copies_;              // of programs that carry file capabilities
    test_support::TempDir compositor_runtime_;  // the compositor's own, as its user's
    std::string wayland_socket_;
    std::unique_ptr<test_support::ChildProcess> running_;
    std::unique_ptr<test_support::ChildProcess> probe_;  // stays connected: see start_x11_desktop
};

}  // namespace e2e
