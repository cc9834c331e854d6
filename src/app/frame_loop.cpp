/*
 * Each pass of the loop clears the screen, drains SDL's event queue, applies a changed size, moves
 * the sprites, draws and presents them, then waits on the clock. Window events reach the screen,
 * sight and size objects before the size change is read. While sight reports unseen, drawing is
 * skipped but events, motion and pacing go on.
 */
#include "app/frame_loop.hpp"

#include "app/program_values.hpp"

namespace platterfall {

bool is_stop_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return true;
        case SDL_KEYDOWN:
            return event.key.keysym.sym == SDLK_ESCAPE;
        case SDL_MOUSEBUTTONDOWN:
            return true;
        case SDL_MOUSEWHEEL:
            // Whole steps or the precise amount: sdl2-compat may carry a roll in only one of them.
            return event.wheel.y != 0 || event.wheel.preciseY != 0.0F;
        default:
            return false;
    }
}

bool take_events(Screen& screen, Sight& sight, ScreenSize& size) {
    bool stop = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_WINDOWEVENT) {
            screen.notice(event.window);
            sight.notice(event.window);
            size.notice(event.window);
        }
        // A stop doesn't end the draining: window events queued behind it are still passed on.
        stop = is_stop_event(event) || stop;
    }
    return stop;
}

void follow_screen_size(Screen& screen, ScreenSize& size) {
    if (const auto now = size.changed()) {
        SCREEN_WIDTH = now->width;
        SCREEN_HEIGHT = now->height;
        screen.fit(*now);
    }
}

void run_frame_loop(Screen& screen, Sight& sight, ScreenSize& size, SpriteGroup& sushi_group,
                    FrameClock& clock, const FrameObserver& on_present) {
    bool running = true;
    while (running) {
        // Read once a pass, so an event taken midway can't split the fill from its draw and
        // present.
        const bool seen = sight.seen();
        if (seen) {
            screen.fill(BG_COLOR);
        }
        if (take_events(screen, sight, size)) {
            // No break here: the pass in hand still runs through to its tick.
            running = false;
        }
        follow_screen_size(screen, size);
        sushi_group.update();
        bool shown = false;
        if (seen) {
            sushi_group.draw(screen);
            shown = screen.present();
        }
        if (on_present) {
            on_present(screen, shown);
        }
        clock.tick(FPS);
    }
}

}  // namespace platterfall
