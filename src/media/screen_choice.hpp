#pragma once

#include <SDL.h>

#include <memory>

#include "media/screen.hpp"

namespace platterfall {

// The screen for `window`, chosen once from what the video driver offers: the window system's own
// framebuffer where SDL has one for this driver (X11, Windows), the renderer where it has none
// (Wayland, KMSDRM, macOS). When SDL_RENDER_DRIVER names a driver, that renderer is used. Nothing
// is loaded to decide: no GL driver is started unless the renderer is the screen.
std::unique_ptr<Screen> open_screen(SDL_Window& window);

}  // namespace platterfall
