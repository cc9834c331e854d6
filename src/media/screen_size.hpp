#pragma once

#include <SDL.h>

#include <optional>

#include "media/desktop_size.hpp"
#include "media/window_showing.hpp"

namespace platterfall {

// The size of the output the window stands on, in the desktop's logical pixels, for as long as
// the program runs: a monitor may change size or go while it runs, and the window come to stand
// on another. The window system's watch tells it where there is one (X11: the monitor that the
// watch makes the window cover); elsewhere the window's own size does, which the window system
// makes that of the output a full-screen window stands on (a Wayland compositor, macOS, Windows).
class ScreenSize {
  public:
    // For `window`, shown at `shown`, and watched by `watch` (none, or the display's, which
    // outlives this).
    ScreenSize(SDL_Window& window, WindowWatch* watch, DesktopSize shown)
        : window_(window), watch_(watch), window_size_(shown), given_(shown) {}

    // Told of every window event, in the order they come.
    void notice(const SDL_WindowEvent& event);

    [[nodiscard]] DesktopSize now();

    // The size now where it is not the one this gave last (at first, the one it was shown at).
    std::optional<DesktopSize> changed();

  private:
    SDL_Window& window_;
    WindowWatch* watch_;
    DesktopSize window_size_;  // as SDL last said it changed
    DesktopSize given_;
};

}  // namespace platterfall
