#pragma once

#include <SDL.h>

#include <memory>
#include <optional>

#include "media/desktop_size.hpp"
#include "media/screen.hpp"

namespace platterfall {

// Goes on seeing to a window after show_window has shown it, for as long as it lives; it must go
// before the window does.
class WindowWatch {
  public:
    WindowWatch() = default;
    virtual ~WindowWatch() = default;
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // Whether the window system says that nobody can see the window now: other windows hide all
    // of it, or it is not shown at all (a window manager that shows another workspace hides the
    // frame around it, and may leave the window itself mapped).
    [[nodiscard]] virtual bool unseen() const = 0;

    // The size and scale of the output the window stands on now, in the desktop's logical pixels:
    // the one it was shown on, until the monitors change under it and it comes to stand on
    // another, or its own changes size or scale. It may take what the window system has told
    // since it was last asked.
    virtual DesktopSize output_size() = 0;
};

// The full-screen window as the window system has shown it: where it stands, the size of the
// output it covers, and what still watches over it (nothing, where nothing needs to).
struct ShownWindow {
    std::unique_ptr<WindowWatch> watch;
    DesktopSize size;
};

// Shows the full-screen `window`, which asked for `asked`, and returns once the window system has
// shown it, with `screen` where the window system shows a window only with a picture (a black one
// is presented then).
//
// On X11 a window manager decides where a window goes, and SDL leaves it to one:
// - SDL waits for the map with no bound, and a window manager that is just starting can lose the
//   request: while SDL waits, the map is asked for again every half second, on a connection of
//   its own;
// - the window asks for its place at the display's corner, as SDL 2 does and SDL 3 does not (twm
//   holds the server for the user to place by hand a window that asks for no place), and it is
//   not of a fixed size when it is mapped (fvwm does not make such a window full screen);
// - where the shown window does not cover the display, the watch makes it do so with what the
//   window manager honours: the full-screen state asked for again, then no decorations and the
//   display's place and size, and only where nothing else works a window that no window manager
//   manages, which then takes the keyboard focus itself;
// - once it covers the display, the keyboard focus is asked for where the window manager left it
//   with nobody, or with the window that had it before, but never taken from another client's
//   window shown since (a dialog); and the watch goes on telling whether other windows hide it.
// It stands on the first display, as SDL orders them (the primary output first).
//
// On Wayland the compositor chooses the output of a full-screen window asked for on none, as SDL 3
// asks and SDL 2 is made to: the one it would give the keyboard to (sway: the focused output,
// where alone a client can have the keyboard). It stands there once the compositor has shown it
// there, and the watch follows the outputs from then on.
//
// Elsewhere the window system shows it on the first display.
ShownWindow show_window(SDL_Window& window, Screen& screen, DesktopSize asked);

// The window systems' own ways, where the build has them; nothing where the window is not one of
// theirs.
std::optional<ShownWindow> show_on_x11(SDL_Window& window, DesktopSize asked);
std::optional<ShownWindow> show_on_wayland(SDL_Window& window, Screen& screen);

}  // namespace platterfall
