#include "media/media_layer.hpp"

#include <SDL_image.h>

#include <string>
#include <utility>

#include "media/lower_case.hpp"
#include "media/sdl_error.hpp"
#include "media/window_system_errors.hpp"

namespace platterfall {

MediaLayer::MediaLayer(Uint32 sdl_flags) {
    // A window surface is then the window system's own framebuffer (shared memory on X11) or
    // none, never one that SDL emulates through a renderer, which would start a GL driver. SDL
    // may settle this as its video starts, so it is set first. The software renderer, when it is
    // named, draws into a window surface, and needs SDL's emulated one where the window system
    // has none of its own (Wayland on SDL 3): then SDL decides.
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced == nullptr || lower_case(forced) != "software") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // A full-screen window has no decorations to draw: on Wayland, libdecor and its plugin are
    // not loaded (17 MiB, and a tenth of a second of start-up, on weston here).
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    // Every press of a button ends the program, the one that gives its window the focus too: SDL
    // otherwise drops a click that comes within 10 ms of the focus, as a window manager that
    // focuses on a click sends it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // On Windows at a scale above 100 %, sizes in the desktop's logical pixels, as on every other
    // system, and the high-density window's renderer in the screen's own.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
    const bool video = (sdl_flags & SDL_INIT_VIDEO) != 0;
    if (SDL_Init(sdl_flags) != 0) {
        if (video) {
            // No video driver could start: SDL 2 and SDL 3 word it differently.
            throw SdlError("SDL_Init(SDL_INIT_VIDEO)",
                           std::string("no display could be opened (") + SDL_GetError() + ")");
        }
        throw SdlError("SDL_Init");
    }
    if (video) {
        tolerate_vanished_windows();
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        const SdlError error("IMG_Init(IMG_INIT_PNG)");
        SDL_Quit();
        throw error;
    }
    owned_ = true;
}

MediaLayer::~MediaLayer() {
    shut_down();
}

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
