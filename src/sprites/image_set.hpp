#pragma once

#include <vector>

#include "media/image.hpp"

namespace platterfall {

// The ordered pictures that all sprites share. Move-only, so it can be handed on but never copied.
using ImageSet = std::vector<Image>;

}  // namespace platterfall
