#pragma once

#include <SDL.h>

#include <functional>

#include "app/frame_clock.hpp"
#include "media/screen.hpp"
#include "sprites/sprite_group.hpp"

namespace platterfall {

// Called once per pass with the screen, right after the frame is presented (the benchmark counts
// with it).
using FrameObserver = std::function<void(const Screen&)>;

// A quit request, Escape pressed with any modifiers, any mouse button pressed, or the wheel
// rolled up or down. Everything else is ignored.
bool is_stop_event(const SDL_Event& event);

// Takes every pending event, leaving the queue empty, and tells `screen` of each window event;
// true if any of them was a stop event.
bool take_events(Screen& screen);

// Runs passes (fill, events, update, draw, present, tick) until a pass has seen a stop event;
// that pass is still completed.
void run_frame_loop(Screen& screen, SpriteGroup& sushi_group, FrameClock& clock,
                    const FrameObserver& on_present = {});

}  // namespace platterfall
