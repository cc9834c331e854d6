#pragma once

#include <SDL.h>

namespace platterfall {

// The size of the output the window stands on, in the desktop's logical pixels: read once at
// start-up, before the pictures are converted and the sprites made, and changed only where that
// output changes size, or the window comes to stand on another, while the program runs. Sprites
// read these whenever they spawn or test for the edges.
inline int SCREEN_WIDTH = 0;
inline int SCREEN_HEIGHT = 0;

inline constexpr int FPS = 60;
inline constexpr SDL_Color BG_COLOR{0, 0, 0, SDL_ALPHA_OPAQUE};
inline constexpr int SUSHI_COUNT = 30;
inline constexpr const char* WINDOW_TITLE = "Platterfall";

}  // namespace platterfall
