#pragma once

#include <SDL.h>

#include <memory>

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
};

// Shows the full-screen `window` and returns once the window system has shown it, with what
// still watches over it (nothing, where nothing needs to).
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
std::unique_ptr<WindowWatch> show_window(SDL_Window& window);

}  // namespace platterfall
