#include "media/screen_choice.hpp"

#include "media/own_framebuffer.hpp"
#include "media/renderer_screen.hpp"
#include "media/sdl_error.hpp"
#include "media/sdl_window_framebuffer.hpp"
#include "media/window_surface_screen.hpp"

namespace platterfall {

namespace {

// SDL's window surface has one pixel a point of the window: where the window has more (Windows
// at a scale above 100 %), it would cover only a part of the screen.
bool one_pixel_a_point(SDL_Window& window) {
    int width = 0;
    int height = 0;
    int pixels_wide = 0;
    int pixels_high = 0;
    SDL_GetWindowSize(&window, &width, &height);
    SDL_GetWindowSizeInPixels(&window, &pixels_wide, &pixels_high);
    return pixels_wide == width && pixels_high == height;
}

}  // namespace

std::unique_ptr<Screen> open_screen(SDL_Window& window) {
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced == nullptr || *forced == '\0') {
        // With framebuffer acceleration off (the media layer's hint), SDL gives the driver's own
        // framebuffer, or nothing, and no error, where the driver has none.
        if (one_pixel_a_point(window) && SDL_GetWindowSurface(&window) != nullptr) {
            return std::make_unique<WindowSurfaceScreen>(
                std::make_unique<SdlWindowFramebuffer>(window));
        }
        if (auto own = open_own_framebuffer(window)) {
            return std::make_unique<WindowSurfaceScreen>(std::move(own));
        }
    }
    // No vsync: the frame clock alone sets the pace, whatever the display's refresh rate.
    RendererPtr renderer{SDL_CreateRenderer(&window, -1, 0)};
    if (!renderer) {
        throw SdlError("SDL_CreateRenderer");
    }
    return std::make_unique<RendererScreen>(std::move(renderer));
}

}  // namespace platterfall
