/*
 * Opens a WaylandFramebuffer on SDL's own display and surface, or returns null where the window is
 * not a Wayland one.
 */
#include <SDL_syswm.h>

#include "media/own_framebuffer.hpp"
#include "media/wayland/framebuffer.hpp"

namespace platterfall {

std::unique_ptr<Framebuffer> open_own_framebuffer(SDL_Window& window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills in info.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
        info.info.wl.display == nullptr || info.info.wl.surface == nullptr) {
        return nullptr;
    }
    return WaylandFramebuffer::open(window, *info.info.wl.display, *info.info.wl.surface);
}

}  // namespace platterfall
