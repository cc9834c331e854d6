#include "app/frame_loop.hpp"

#include "app/program_values.hpp"
#include "app/sdl_error.hpp"

namespace platterfall {

namespace {

void fill(SDL_Renderer& screen, SDL_Color color) {
    if (SDL_SetRenderDrawColor(&screen, color.r, color.g, color.b, color.a) != 0 ||
        SDL_RenderClear(&screen) != 0) {
        throw SdlError("SDL_RenderClear");
    }
}

}  // namespace

bool is_stop_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return true;
        case SDL_KEYDOWN:
            return event.key.keysym.sym == SDLK_ESCAPE;
        case SDL_MOUSEBUTTONDOWN:
            return true;
        case SDL_MOUSEWHEEL:
            return event.wheel.y != 0;
        default:
            return false;
    }
}

bool take_events() {
    bool stop = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        stop = is_stop_event(event) || stop;
    }
    return stop;
}

void run_frame_loop(SDL_Renderer& screen, SpriteGroup& sushi_group, FrameClock& clock,
                    const FrameObserver& on_present) {
    bool running = true;
    while (running) {
        fill(screen, BG_COLOR);
        if (take_events()) {
            running = false;
        }
        sushi_group.update();
        sushi_group.draw(screen);
        SDL_RenderPresent(&screen);
        if (on_present) {
            on_present();
        }
        clock.tick(FPS);
    }
}

}  // namespace platterfall
