#pragma once

#include <functional>

// The obvious way to write the program, kept as a yardstick: SDL's window surface, SDL_FillRect,
// SDL_BlitSurface and SDL_UpdateWindowSurface, paced by SDL_Delay(1000 / 60 - elapsed ms).
void run_straight_variant(const std::function<void()>& on_present);
