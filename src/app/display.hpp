#pragma once

#include "app/sdl_handles.hpp"

namespace platterfall {

struct Display {
    WindowPtr window;
    RendererPtr screen;  // everything is drawn through this renderer
};

// Refuses SDL's invisible stand-in drivers ("offscreen", "dummy") unless SDL_VIDEODRIVER asked for
// one by name: without a real display the program would otherwise run unseen for ever.
void require_real_display();

// Reads display 0's desktop mode into SCREEN_WIDTH and SCREEN_HEIGHT, then opens a full-screen
// window of exactly that size titled "Platterfall", with a renderer to draw it.
Display open_display();

}  // namespace platterfall
