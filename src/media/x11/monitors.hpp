#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "media/x11/cover.hpp"

namespace platterfall::x11 {

// The monitors of the display as RandR has them now, each a place on the root, the primary one
// first; the whole screen where the server tells of none.
std::vector<SDL_Rect> read_monitors(::Display* display);

// The monitor that a window at `placement` stands on: the one that shows the most of it; where
// none shows anything of it (its own monitor went), the first.
SDL_Rect monitor_under(const Placement& placement, const std::vector<SDL_Rect>& monitors);

// Asks for the events of `display`'s root that tell of a change of its monitors; RandR's first
// event number, or nothing where the server has no RandR.
std::optional<int> follow_monitors(::Display* display);

// Whether `event` is one of those; Xlib's idea of the screen's size is brought up to date by it.
bool tells_of_monitors(XEvent& event, int first_event);

}  // namespace platterfall::x11
