#include "media/sdl_window_framebuffer.hpp"

#include "media/sdl_error.hpp"

namespace platterfall {

std::optional<Framebuffer::Target> SdlWindowFramebuffer::begin_pass() {
    SDL_Surface* current = SDL_GetWindowSurface(&window_);
    if (current == nullptr) {
        throw SdlError("SDL_GetWindowSurface");
    }
    const bool fresh = current != surface_ || stale_;
    surface_ = current;
    stale_ = false;
    return Target{surface_, 0, fresh};
}

bool SdlWindowFramebuffer::show(const std::vector<SDL_Rect>& changed, bool whole) {
    if (stale_) {
        return false;  // drawn on a surface that is gone: the next pass fills and sends the new one
    }
    if (whole || exposed_) {
        // The pixels are all right: what the covering window hid is sent again with the rest.
        if (SDL_UpdateWindowSurface(&window_) != 0) {
            throw SdlError("SDL_UpdateWindowSurface");
        }
        exposed_ = false;
    } else if (!changed.empty() &&
               SDL_UpdateWindowSurfaceRects(&window_, changed.data(),
                                            static_cast<int>(changed.size())) != 0) {
        throw SdlError("SDL_UpdateWindowSurfaceRects");
    }
    return true;
}

void SdlWindowFramebuffer::notice(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_EXPOSED) {
        exposed_ = true;
    } else if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        stale_ = true;
    }
}

}  // namespace platterfall
