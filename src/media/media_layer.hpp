#pragma once

#include <SDL.h>

namespace platterfall {

// Brings SDL (and, with it, SDL_image's PNG decoder) up on construction and shuts both down
// when the last owner goes. Move-only, so the shutdown happens exactly once.
class MediaLayer {
  public:
    explicit MediaLayer(Uint32 sdl_flags = SDL_INIT_VIDEO);
    ~MediaLayer();

    MediaLayer(MediaLayer&& other) noexcept;
    MediaLayer& operator=(MediaLayer&& other) noexcept;
    MediaLayer(const MediaLayer&) = delete;
    MediaLayer& operator=(const MediaLayer&) = delete;

  private:
    void shut_down() noexcept;

    bool owned_ = false;
};

}  // namespace platterfall
