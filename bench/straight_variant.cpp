#include "straight_variant.hpp"

#include <SDL.h>

#include <memory>
#include <vector>

#include "app/frame_loop.hpp"
#include "app/program_values.hpp"
#include "media/display.hpp"
#include "media/media_layer.hpp"
#include "media/sdl_error.hpp"
#include "media/sdl_handles.hpp"
#include "sprites/sushi.hpp"
#include "sprites/sushi_images.hpp"

using namespace platterfall;

void run_straight_variant(const std::function<void()>& on_present) {
    // SDL's own default for the window surface, as the obvious program leaves it (on X11 that is
    // a surface emulated through a GL renderer); the program's media layer asks for the native one.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1", SDL_HINT_OVERRIDE);
    const MediaLayer media_layer;
    const DesktopSize desktop = read_desktop_size();
    SCREEN_WIDTH = desktop.width;
    SCREEN_HEIGHT = desktop.height;
    const WindowPtr window = open_full_screen_window(WINDOW_TITLE, desktop);
    SDL_ShowWindow(window.get());
    SDL_Surface* screen = SDL_GetWindowSurface(window.get());  // owned by the window
    if (screen == nullptr) {
        throw SdlError("SDL_GetWindowSurface");
    }

    // The same prepared pictures, kept as surfaces; the motion reuses the program's
    // sprites, with an image set of the same sizes standing in for the textures.
    std::vector<SurfacePtr> pictures;
    ImageSet sizes;
    const auto folder = program_directory();
    for (int number = 1; number <= SUSHI_IMAGE_COUNT; ++number) {
        SurfacePtr scaled =
            load_scaled_surface(folder / sushi_file_name(number), SUSHI_SIZE, SUSHI_SIZE);
        if (SDL_SetSurfaceBlendMode(scaled.get(), SDL_BLENDMODE_BLEND) != 0) {
            throw SdlError("SDL_SetSurfaceBlendMode");
        }
        pictures.push_back(std::move(scaled));
        sizes.push_back(Image{nullptr, nullptr, SUSHI_SIZE, SUSHI_SIZE});
    }
    std::vector<std::unique_ptr<Sushi>> sprites;
    for (int i = 0; i < SUSHI_COUNT; ++i) {
        sprites.push_back(std::make_unique<Sushi>(sizes));
    }

    bool running = true;
    while (running) {
        const Uint32 started = SDL_GetTicks();
        SDL_FillRect(screen, nullptr,
                     SDL_MapRGB(screen->format, BG_COLOR.r, BG_COLOR.g, BG_COLOR.b));
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            running = running && !is_stop_event(event);
        }
        for (auto& sushi : sprites) {
            sushi->update();
            SDL_Rect where = sushi->rect;
            const auto index = static_cast<std::size_t>(sushi->image - sizes.data());
            SDL_BlitSurface(pictures[index].get(), nullptr, screen, &where);
        }
        SDL_UpdateWindowSurface(window.get());
        on_present();
        const auto elapsed = static_cast<int>(SDL_GetTicks() - started);
        if (elapsed < 1000 / FPS) {
            SDL_Delay(static_cast<Uint32>(1000 / FPS - elapsed));
        }
    }
}
