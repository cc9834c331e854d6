#include "first_frame_yardsticks.hpp"

#include <SDL.h>

#include "app/frame_clock.hpp"
#include "app/frame_loop.hpp"
#include "app/program_values.hpp"
#include "media/sdl_error.hpp"
#include "media/sdl_handles.hpp"
#include "media/window_system_errors.hpp"

using namespace platterfall;

namespace {

// SDL's video and a desktop full-screen window at the desktop's size, shown at once, as the
// least program makes them. SDL is shut down when this goes, after the window.
class PlainStart {
  public:
    PlainStart() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            throw SdlError("SDL_Init(SDL_INIT_VIDEO)");
        }
        // The one mend of the program's that the yardsticks share: without it, SDL 3 can end
        // them with an X error as the window manager lets the window go, before their figures.
        tolerate_vanished_windows();
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
            throw SdlError("SDL_GetDesktopDisplayMode(0)");
        }
        window.reset(SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_UNDEFINED,
                                      SDL_WINDOWPOS_UNDEFINED, mode.w, mode.h,
                                      SDL_WINDOW_FULLSCREEN_DESKTOP));
        if (!window) {
            throw SdlError("SDL_CreateWindow");
        }
    }
    ~PlainStart() {
        window.reset();
        SDL_Quit();
    }
    PlainStart(const PlainStart&) = delete;
    PlainStart& operator=(const PlainStart&) = delete;

    SDL_DisplayMode mode{};
    WindowPtr window;
};

}  // namespace

void run_bare_variant(const std::function<void()>& on_present) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const PlainStart start;
    const SDL_DisplayMode& mode = start.mode;
    const WindowPtr& window = start.window;
    SDL_Surface* screen = SDL_GetWindowSurface(window.get());  // owned by the window
    if (screen == nullptr) {
        throw SdlError("SDL_GetWindowSurface");
    }
    const Uint32 black = SDL_MapRGB(screen->format, 0, 0, 0);
    const Uint32 lit = SDL_MapRGB(screen->format, 255, 128, 64);
    SDL_FillRect(screen, nullptr, black);
    SDL_UpdateWindowSurface(window.get());
    FrameClock clock;
    SDL_Rect falling{mode.w / 2, -80, 80, 80};
    for (bool running = true; running;) {
        on_present();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            running = running && !is_stop_event(event);
        }
        SDL_Rect changed{falling.x, falling.y, falling.w, falling.h + 3};
        SDL_FillRect(screen, &falling, black);
        falling.y = falling.y > mode.h ? -80 : falling.y + 3;
        SDL_FillRect(screen, &falling, lit);
        SDL_UpdateWindowSurfaceRects(window.get(), &changed, 1);
        clock.tick(FPS);
    }
}

void run_plain_variant(const std::function<void()>& on_present) {
    const PlainStart start;
    const WindowPtr& window = start.window;
    const RendererPtr renderer{SDL_CreateRenderer(window.get(), -1, 0)};
    if (!renderer) {
        throw SdlError("SDL_CreateRenderer");
    }
    FrameClock clock;
    for (bool running = true; running;) {
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
        SDL_RenderClear(renderer.get());
        SDL_RenderPresent(renderer.get());
        on_present();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            running = running && !is_stop_event(event);
        }
        clock.tick(FPS);
    }
}
