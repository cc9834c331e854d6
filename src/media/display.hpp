#pragma once

#include <memory>

#include "media/screen.hpp"
#include "media/sdl_handles.hpp"

namespace platterfall {

struct Display {
    WindowPtr window;
    std::unique_ptr<Screen> screen;  // everything is drawn on this; it goes before the window
};

// Refuses SDL's invisible stand-in drivers ("offscreen", "dummy") unless SDL_VIDEODRIVER asked for
// one by name: without a real display the program would otherwise run unseen for ever.
void require_real_display();

// Reads display 0's desktop mode into SCREEN_WIDTH and SCREEN_HEIGHT.
void read_desktop_size();

// A full-screen window of exactly SCREEN_WIDTH x SCREEN_HEIGHT on display 0, titled "Platterfall",
// still hidden: what is set up for it before SDL_ShowWindow costs no visible round trips.
WindowPtr open_full_screen_window();

// Both of the above, with the screen chosen for the window (open_screen), and the window shown.
Display open_display();

}  // namespace platterfall
