#pragma once

#include <SDL.h>

#include <functional>

#include "app/frame_clock.hpp"
#include "media/screen.hpp"
#include "media/screen_size.hpp"
#include "media/sight.hpp"
#include "sprites/sprite_group.hpp"

namespace platterfall {

// Called once per pass with the screen, right after the frame is presented, or where it would have
// been: `shown` if the pass showed a picture (the benchmark counts with it).
using FrameObserver = std::function<void(const Screen& screen, bool shown)>;

// A quit request, Escape pressed with any modifiers, any mouse button pressed, or the wheel
// rolled up or down. Everything else is ignored.
bool is_stop_event(const SDL_Event& event);

// Takes every pending event, leaving the queue empty, and tells `screen`, `sight` and `size` of
// each window event; true if any of them was a stop event.
bool take_events(Screen& screen, Sight& sight, ScreenSize& size);

// Where the output the window stands on has changed size or scale since the screen was last
// fitted, SCREEN_WIDTH x SCREEN_HEIGHT become its size and `screen` is drawn at it from now on:
// the sprites spawn across the new width and come back once past the new bottom.
void follow_screen_size(Screen& screen, ScreenSize& size);

// Runs passes (fill, events, update, draw, present, tick) until a pass has seen a stop event;
// that pass is still completed. The size the pass moves and draws at is the output's, as the
// pass's events left it (`size`). A pass that begins while nobody can see the window (`sight`)
// leaves out the fill, the drawing and the present, and nothing else: the sprites move, the
// events are taken and the clock ticks as ever, so the next pass that is seen shows the picture
// as it stands.
void run_frame_loop(Screen& screen, Sight& sight, ScreenSize& size, SpriteGroup& sushi_group,
                    FrameClock& clock, const FrameObserver& on_present = {});

}  // namespace platterfall
