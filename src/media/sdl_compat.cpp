/*
 * Asks the library loaded at run time, not the headers: patch 49 gives false, 50 true.
 */
#include "media/sdl_compat.hpp"

#include <SDL.h>

namespace platterfall {

bool runs_on_sdl2_compat() {
    SDL_version running{};
    SDL_GetVersion(&running);
    return running.patch >= 50;
}

}  // namespace platterfall
