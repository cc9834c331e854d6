#pragma once

#include <SDL.h>

#include <memory>

#include "media/framebuffer.hpp"

namespace platterfall {

// A framebuffer of the program's own for `window`, where SDL has none for its video driver but
// the window system lets a program show pixels it drew itself: shared-memory buffers on Wayland.
// Nothing (and no error) where there is none, or where the window system lacks what it needs.
std::unique_ptr<Framebuffer> open_own_framebuffer(SDL_Window& window);

}  // namespace platterfall
