#pragma once

#include <SDL.h>

namespace platterfall {

// The desktop's size in pixels, read once at start-up before the window opens. Sprites read
// these whenever they spawn or test for the bottom edge; nothing changes them during a run.
inline int SCREEN_WIDTH = 0;
inline int SCREEN_HEIGHT = 0;

inline constexpr int FPS = 60;
inline constexpr SDL_Color BG_COLOR{0, 0, 0, SDL_ALPHA_OPAQUE};
inline constexpr int SUSHI_COUNT = 30;
inline constexpr const char* WINDOW_TITLE = "Platterfall";

}  // namespace platterfall
