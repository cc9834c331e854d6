#pragma once

#include <SDL.h>

namespace platterfall {

// Shows `window` and returns once the window system has shown it. On X11, SDL waits for the map
// with no bound, and a window manager that is just starting can lose the request: while SDL
// waits, the map is asked for again every half second, on a connection of its own.
void show_window(SDL_Window& window);

}  // namespace platterfall
