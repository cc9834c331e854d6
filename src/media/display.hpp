#pragma once

#include <memory>

#include "media/desktop_size.hpp"
#include "media/screen.hpp"
#include "media/sdl_handles.hpp"
#include "media/window_showing.hpp"

namespace platterfall {

struct Display {
    WindowPtr window;
    std::unique_ptr<Screen> screen;      // everything is drawn on this; it goes before the window
    std::unique_ptr<WindowWatch> watch;  // what sees to the shown window, if anything; goes first
    DesktopSize size;  // of the output the window stands on, which the screen is drawn at
};

// Refuses SDL's invisible stand-in drivers ("offscreen", "dummy") unless SDL_VIDEODRIVER asked for
// one by name: without a real display the program would otherwise run unseen for ever.
void require_real_display();

// Display 0's desktop mode, in the window system's units.
DesktopSize read_desktop_size();

// A window covering display 0 at its desktop size `size`, titled `title`, still hidden: what is
// set up for it before it is shown costs no visible round trips.
WindowPtr open_full_screen_window(const char* title, DesktopSize size);

// That window with the screen chosen for it (open_screen), then shown, and the screen fitted to
// the output it stands on: the one asked for, where the window system puts it there, else the
// one the window system chose (show_window).
Display open_display(const char* title, DesktopSize size);

}  // namespace platterfall
