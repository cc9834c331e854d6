#pragma once

#include "media/sdl_handles.hpp"

namespace platterfall {

// A picture made by a screen for drawing on that screen: 32-bit with per-pixel alpha, drawn
// blended. Only the screen that made it looks inside: the renderer screen keeps a texture, the
// window-surface screen a surface.
struct Image {
    TexturePtr texture;
    SurfacePtr surface;
    int width = 0;
    int height = 0;
    SDL_Rect visible{};  // the window-surface screen's: the part that is not wholly transparent
};

}  // namespace platterfall
