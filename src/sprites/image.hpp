#pragma once

#include <vector>

#include "app/sdl_handles.hpp"

namespace platterfall {

// A prepared picture: a texture in a 32-bit format with per-pixel alpha, drawn blended.
struct Image {
    TexturePtr texture;
    int width = 0;
    int height = 0;
};

// The ordered pictures that all sprites share. Move-only, so it can be handed on but never copied.
using ImageSet = std::vector<Image>;

}  // namespace platterfall
