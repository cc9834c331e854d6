#pragma once

#include <SDL.h>

namespace platterfall {

// Copies the part `part` of `from` onto `to`, which is `scale` times as large, each pixel as
// scale × scale pixels of the same value: a picture in the desktop's logical pixels, made sharp
// for an output that has several pixels for each. Both are 32-bit surfaces; `part` is cut to
// `from`.
void scale_up(const SDL_Surface& from, SDL_Surface& to, int scale, SDL_Rect part);

}  // namespace platterfall
