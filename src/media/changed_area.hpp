#pragma once

#include <SDL.h>

#include <vector>

namespace platterfall {

// The rectangles that a present sends, made from what a pass erased and what it drew: two that
// together take no more pixels as one (a sprite's old and new place, a step apart; sprites that
// overlap) are sent as one, so no pixel is sent more often than before and most are sent once.
// Empty rectangles are left out; `sent` is cleared first.
void cover_changes(const std::vector<SDL_Rect>& erased, const std::vector<SDL_Rect>& drawn,
                   std::vector<SDL_Rect>& sent);

}  // namespace platterfall
