/*
 * Starts SDL, then SDL_image's PNG support, and shuts them down in reverse order through whichever
 * object has owned_ set.
 */
#include "app/media_layer.hpp"

#include <SDL_image.h>

#include <utility>

#include "app/sdl_error.hpp"

namespace platterfall {

MediaLayer::MediaLayer(Uint32 sdl_flags) {
    if (SDL_Init(sdl_flags) != 0) {
        throw SdlError("SDL_Init");
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        const SdlError error("IMG_Init(IMG_INIT_PNG)");
        // No destructor runs for an object whose constructor throws, so SDL is shut down here.
        SDL_Quit();
        throw error;
    }
    owned_ = true;
}

MediaLayer::~MediaLayer() {
    shut_down();
}

// The source gives up ownership, so its destructor shuts nothing down.
MediaLayer::MediaLayer(MediaLayer&& other) noexcept : owned_(std::exchange(other.owned_, false)) {}

MediaLayer& MediaLayer::operator=(MediaLayer&& other) noexcept {
    if (this != &other) {
        shut_down();
        owned_ = std::exchange(other.owned_, false);
    }
    return *this;
}

void MediaLayer::shut_down() noexcept {
    if (owned_) {
        IMG_Quit();
        SDL_Quit();
        owned_ = false;
    }
}

}  // namespace platterfall
