#include "media/own_framebuffer.hpp"

namespace platterfall {

// Systems without Wayland: SDL has the window system's framebuffer where there is one.
std::unique_ptr<Framebuffer> open_own_framebuffer(SDL_Window&) {
    return nullptr;
}

}  // namespace platterfall
