#pragma once

#include <SDL.h>

#include <memory>
#include <string_view>

#include "media/screen.hpp"

namespace platterfall {

// True for the names under which GL drivers rasterise on the CPU (GL_RENDERER): Mesa's llvmpipe,
// softpipe and swrast, Apple's software renderer, Microsoft's GDI generic one.
bool names_software_rasteriser(std::string_view gl_renderer);

// The screen for `window`, chosen once: the renderer screen where SDL's renderer is
// hardware-accelerated, the window-surface screen where it would rasterise in software. When
// SDL_RENDER_DRIVER names a driver, that renderer is used with no detection. On a GPU the
// renderer made to find out is the one kept.
std::unique_ptr<Screen> open_screen(SDL_Window& window);

}  // namespace platterfall
