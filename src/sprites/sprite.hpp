#pragma once

#include <SDL.h>

#include "media/image.hpp"

namespace platterfall {

// What a sprite group needs of each member: the picture to draw, where, and a per-pass update.
class Sprite {
  public:
    Sprite() = default;
    virtual ~Sprite() = default;
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    virtual void update() = 0;

    const Image* image = nullptr;  // never null once constructed; points into a shared image set
    SDL_Rect rect{};               // rect.y is the sprite's top edge
};

}  // namespace platterfall
